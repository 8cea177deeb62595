#pragma once
// The screen transition in the shape of the logo: a cover with a logo-shaped window whose
// size animates between 0 (the screen fully covered) and a size large enough to show the
// whole screen through it. It makes itself the fade manager's effect at creation.
#include <functional>

#include "gameplay/fx/FadeEffects.h"
#include "platform/runtime/Handle.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"

namespace Nubra {

class LogoFade : public BaseFadeEffect {
 public:
  Platform::Ref<Platform::RectTransform> m_verticalRectTransform;
  Platform::Ref<Platform::LayoutElement> m_midHorizontalLayoutElement;
  Platform::Ref<Platform::LayoutElement> m_logoLayoutElement;

  void ShowBlackScreen() override;
  void FadeIn(float fadeTime, std::function<void()> onComplete, bool blockRaycast) override;
  void FadeOut(float fadeTime, std::function<void()> onComplete, bool blockRaycast) override;
  // The window's size (0: fully covered).
  void SetIconSize(float size);
  float iconSize() const { return m_size; }
  // fadeScaleRatio × the larger side of the screen in pixels.
  float GetTargetScale() const;

  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override { m_tween.Kill(); }

 private:
  void Prepare(bool blockRaycast);
  Platform::Tween m_tween;
  float m_size = 0;
  bool m_prepared = false;
};

// The cover over the main scene until its level has loaded; then the logo opens onto it.
class LaunchGameFade : public Platform::Component {
 public:
  Platform::Ref<Platform::Image> m_img;
  float m_duration = 0.5f;  // nothing reads it
  float m_delay = 0.15f;    // nothing reads it

  void OnCreate() override;
  void OnDestroy() override { m_levelLoaded.Reset(); }

 private:
  void OnLevelLoaded();
  Platform::ScopedSubscription m_levelLoaded;
};

}  // namespace Nubra
