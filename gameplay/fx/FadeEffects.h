#pragma once
// Screen fades: FadeManager forwards to an exchangeable effect. The base effect completes
// every fade at once; ImageFadeEffect animates the alpha of a full-screen image.
#include <functional>

#include "app/utility/Singleton.h"
#include "platform/effects/FadeImage.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/SceneObject.h"

namespace Nubra {

class BaseFadeEffect : public Platform::Component {
 public:
  Platform::Ref<Platform::SceneObject> m_blockModal;

  virtual void ShowBlackScreen() {}
  virtual void FadeIn(float fadeTime, std::function<void()> onComplete, bool blockRaycast);
  virtual void FadeOut(float fadeTime, std::function<void()> onComplete, bool blockRaycast);
};

// Fade in: the image appears (alpha 0 to 1); fade out: it disappears (1 to 0).
class ImageFadeEffect : public BaseFadeEffect {
 public:
  Platform::Ref<Platform::FadeImage> m_image;

  void ShowBlackScreen() override;
  void FadeIn(float fadeTime, std::function<void()> onComplete, bool blockRaycast) override;
  void FadeOut(float fadeTime, std::function<void()> onComplete, bool blockRaycast) override;

 private:
  void Run(float from, float to, float fadeTime, std::function<void()> onComplete, bool blockRaycast);
  Platform::Routine Animate(float from, float to, float fadeTime, std::function<void()> onComplete);
  Platform::RoutineHandle m_running;
};

// One per game: a second one destroys its own scene object at creation.
class FadeManager : public Singleton<FadeManager> {
 public:
  Platform::Ref<BaseFadeEffect> m_fadeEffect;

  static FadeManager* instance() { return Instance(); }
  // Without a manager or an effect the fade completes at once, so callbacks still run.
  static void FadeIn(float fadeTime, std::function<void()> onComplete, bool blockRaycast);
  static void FadeOut(float fadeTime, std::function<void()> onComplete, bool blockRaycast);
  static void ShowBlackScreen();
};

}  // namespace Nubra
