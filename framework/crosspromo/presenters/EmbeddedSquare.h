#pragma once
// The embedded square: an ad the game draws itself, playing the ad's video into a texture
// the caller provides, on a video player it adds to the caller's host object. When a clip
// ends it moves on to the placement's next ready video (or hides when there is none).
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "framework/crosspromo/presenters/IAd.h"
#include "platform/runtime/Handle.h"

namespace Platform {
class SceneObject;
class VideoPlayer;
struct VideoTexture;
}  // namespace Platform

namespace Vantor::CrossPromo {

class EmbeddedSquare : public IAd, public std::enable_shared_from_this<EmbeddedSquare> {
 public:
  using HideHandler = std::function<void(EmbeddedSquare&)>;

  EmbeddedSquare(std::string assetUrl, bool isVideo, DisplayedAdInfo info);
  ~EmbeddedSquare() override;

  // Plays into `targetTexture` on a player added to `host`. Throws AdDisposedError when
  // destroyed, std::invalid_argument naming "hideElementDisplayingAdHandler", "host" or
  // "targetTexture" when one is missing. Runs on the main thread.
  void Show(Platform::VideoTexture* targetTexture, Platform::SceneObject* host,
            HideHandler hideElementDisplayingAdHandler);
  // Not supported: this presenter needs the three-argument Show.
  Task<Unit> Show() override;
  void Click() override;
  void Hide() override;
  void Destroy() override { Hide(); }
  void Impress() override;
  void Next();
  AdUnit PresentedUnit() const override { return AdUnit::EmbeddedSquare; }
  const DisplayedAdInfo& AdInfo() const override { return m_info; }
  bool IsDestroyed() const override { return m_isDestroyed; }

  const std::string& assetUrl() const { return m_assetUrl; }
  bool isVideo() const { return m_isVideo; }
  bool clickInProgress() const { return m_currentClickTask.has_value(); }
  Platform::VideoPlayer* videoPlayer() const;

  bool AutoExecuteImpression = true;
  bool AutoDisplayNextCreation = true;
  bool LoopCreationInManualMode = true;

 private:
  void CanBeUsed() const;
  void ShowOnMainThread();
  void OnClipEnded();

  std::string m_assetUrl;
  bool m_isVideo = true;
  DisplayedAdInfo m_info;
  bool m_isDestroyed = false;
  Platform::Ref<Platform::VideoPlayer> m_videoPlayer;
  Platform::Ref<Platform::SceneObject> m_host;
  Platform::VideoTexture* m_targetTexture = nullptr;
  HideHandler m_hideElementDisplayingAd;
  std::optional<Task<Unit>> m_currentClickTask;
  uint64_t m_endSubscription = 0;
};

}  // namespace Vantor::CrossPromo
