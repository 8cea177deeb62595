#pragma once
// The main scene's manager: opens the main panel once the configuration is ready, wires
// the SDK's advertisement events, and gives every panel the two ad wrappers.
#include <functional>
#include <string>

#include "app/core/ASceneManager.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Handle.h"
#include "sdk/facade/AdTypes.h"

namespace Nubra {

class AUIManager;
class MainSceneUIManager;
class MainPanel;

using RewardedVideoEvent = Mireo::VidavIzudid::AdsManagement::RewardedVideoEvent;

class MainSceneManager : public ASceneManager {
 public:
  MainSceneManager() : ASceneManager(Platform::Steps::Frame) {}

  Platform::Ref<AUIManager> m_uiManager;
  Platform::Ref<Platform::SceneObject> gameManager;  // nothing reads it
  bool rewardedShown = false;                        // nothing reads it

  // The scene's UI manager when it is the main scene's, else null.
  MainSceneUIManager* UI() const;

  // False (and nothing happens) when the ad rules refuse.
  bool ShowInterstitial(const std::string& placement);
  // False (and the callback is never called) when the ad rules refuse; otherwise the
  // callback later gets exactly one Rewarded or Failed.
  bool ShowRewardedVideo(std::function<void(RewardedVideoEvent)> adEvent, const std::string& placement);
  void CloseActivePopup(bool force);
  void OnQuit() override;
  bool hasPendingRewardedCallback() const { return bool(m_rewardedAdCallback); }

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override;

 protected:
  void BindUIManager() override;

 private:
  void InitMainPanel();
  void OnInterstitialClosed();
  void OnRewardedOutcome(RewardedVideoEvent outcome);

  std::function<void(RewardedVideoEvent)> m_rewardedAdCallback;
  MainPanel* MainMenu() const;
  Platform::ScopedSubscription m_configInitialized, m_nameChanged;
  Platform::ScopedSubscription m_interstitialClose, m_interstitialFail, m_videoSuccess, m_videoFail, m_videoCancel;
  bool m_mainPanelOpened = false;
};

}  // namespace Nubra
