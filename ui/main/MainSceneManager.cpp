/*
 * Starts the menu scene and carries ad requests from its panels to the SDK and the answers back.
 * OnStart opens the main panel, at once or when the configuration becomes ready, and subscribes to
 * the SDK's events. An ad request checks the rules, opens a processing popup and hands over to the
 * SDK; the answer comes later through those subscriptions, which close the popup. A rewarded
 * request keeps its callback in a single member until an outcome takes it.
 */
#include <nlohmann/json.hpp>

#include "ui/main/MainSceneManager.h"

#include "app/core/ApplicationManager.h"
#include "platform/host/EventsFile.h"
#include "platform/input/Input.h"
#include "sdk/facade/QZSDK.h"
#include "ui/main/MainPanel.h"
#include "ui/main/MainSceneUIManager.h"
#include "ui/settings/RatingPopup.h"
#include "ui/settings/SettingsPopup.h"

namespace Nubra {

using namespace Platform;
using Mireo::VidavIzudid::QZSDK;

namespace {
const char* kLoadingAd = "Loading ad";
}

// HasPanel is asked first, so a UI without a main panel gives null instead of a GetPanel call.
MainPanel* MainSceneManager::MainMenu() const {
  AUIManager* ui = m_uiManager.get();
  return ui && ui->HasPanel(typeid(MainPanel)) ? ui->GetPanel<MainPanel>() : nullptr;
}

MainSceneUIManager* MainSceneManager::UI() const { return dynamic_cast<MainSceneUIManager*>(m_uiManager.get()); }

void MainSceneManager::BindUIManager() {
  if (AUIManager* ui = m_uiManager.get()) ui->SetSceneManager(this);
}

void MainSceneManager::OnCreate() { ASceneManager::OnCreate(); }

void MainSceneManager::OnStart() {
  // On a redirect nothing below runs: no panel, no subscriptions and no SetSceneReady.
  if (redirectedToBoot()) return;
  GameConfig& config = ApplicationManager::config();
  if (config.isInitialized)
    InitMainPanel();
  else
    m_configInitialized = Listen(config.onInitialized, [this] { InitMainPanel(); });
  if (AUIManager* ui = m_uiManager.get(); ui && ui->HasPopup(typeid(RatingPopup)))
    Platform::RatePrompt::SetAlertAdapter(ui->GetPopup<RatingPopup>());
  m_interstitialClose = Listen(QZSDK::InterstitialCloseEvent, [this] { OnInterstitialClosed(); });
  // A failed interstitial ends like a closed one: the popup is closed and the interstitial timers
  // are reset.
  m_interstitialFail = Listen(QZSDK::InterstitialFailEvent, [this] { OnInterstitialClosed(); });
  m_videoSuccess = Listen(QZSDK::VideoSuccessEvent, [this] { OnRewardedOutcome(RewardedVideoEvent::Rewarded); });
  m_videoFail = Listen(QZSDK::VideoFailEvent, [this] { OnRewardedOutcome(RewardedVideoEvent::Failed); });
  // The requester hears of a cancelled video as Failed, so it has two outcomes to handle, not
  // three.
  m_videoCancel = Listen(QZSDK::VideoCancelEvent, [this] { OnRewardedOutcome(RewardedVideoEvent::Failed); });
  // A new name from the settings shows on the menu at once, as typed (never read as markup).
  if (MainPanel* menu = MainMenu())
    if (Platform::Text* t = menu->m_playerNameText.get()) t->m_richText = false;
  m_nameChanged = Listen(SettingsPopup::onPlayerNameChanged, [this](const std::string&) {
    if (MainPanel* menu = MainMenu()) menu->UpdatePlayerInfos();
  });
  SetSceneReady();
}

void MainSceneManager::OnDestroy() {
  // Every subscription to the SDK's static events goes with the scene.
  m_configInitialized.Reset();
  m_interstitialClose.Reset();
  m_interstitialFail.Reset();
  m_videoSuccess.Reset();
  m_videoFail.Reset();
  m_videoCancel.Reset();
  m_nameChanged.Reset();
  // The adapter is cleared only if it is still this scene's popup; one set by other code since
  // OnStart stays.
  if (AUIManager* ui = m_uiManager.get(); ui && ui->HasPopup(typeid(RatingPopup)))
    if (Platform::RatePrompt::alertAdapter() == ui->GetPopup<RatingPopup>())
      Platform::RatePrompt::SetAlertAdapter(nullptr);
}

void MainSceneManager::OnFrame() {
  // Development shortcut.
  if (Input::GetKeyDown("R")) ApplicationManager::ShowRatebox();
}

void MainSceneManager::InitMainPanel() {
  if (m_mainPanelOpened) return;
  AUIManager* ui = m_uiManager.get();
  // The flag below is set only after this check, so a call that finds no panel leaves a later one
  // free to open it.
  if (!ui || !ui->HasPanel(typeid(MainPanel))) return;
  m_mainPanelOpened = true;
  ui->OpenPanel<MainPanel>(0, false, true, false, false, true);
  if (ApplicationManager::ShouldShowBannerAd()) QZSDK::ShowBanner();
  Platform::RatePrompt::Initialize(RatingPopup::SettingsFrom(ApplicationManager::config().ratebox));
}

bool MainSceneManager::ShowInterstitial(const std::string& placement) {
  if (!ApplicationManager::CanWatchInterstitial(placement)) return false;
  // The popup opens before the SDK call, so an event raised during that call already finds it to
  // close.
  if (AUIManager* ui = m_uiManager.get()) ui->OpenProcessingPopup(kLoadingAd);
  EventsFile::Write("ad_request", {{"kind", "interstitial"}, {"placement", placement}});
  QZSDK::ShowInterstitial(placement);
  return true;
}

bool MainSceneManager::ShowRewardedVideo(std::function<void(RewardedVideoEvent)> adEvent,
                                         const std::string& placement) {
  if (!ApplicationManager::CanWatchRewardedVideo(placement)) return false;
  ApplicationManager::rewardedSkipNextInterstitial = true;
  // A request replaced by a newer one is answered now, so its screen is never left blocked.
  if (auto replaced = std::exchange(m_rewardedAdCallback, std::move(adEvent))) replaced(RewardedVideoEvent::Failed);
  if (AUIManager* ui = m_uiManager.get()) ui->OpenProcessingPopup(kLoadingAd);
  EventsFile::Write("ad_request", {{"kind", "rewarded"}, {"placement", placement}});
  QZSDK::ShowRewarded(placement);
  return true;
}

void MainSceneManager::OnInterstitialClosed() {
  if (AUIManager* ui = m_uiManager.get()) ui->CloseProcessingPopup();
  ApplicationManager::ResetInterstitialTimers();
}

void MainSceneManager::OnRewardedOutcome(RewardedVideoEvent outcome) {
  if (AUIManager* ui = m_uiManager.get()) ui->CloseProcessingPopup();
  // The callback is taken out of the member before it is called. If it asks for another video, the
  // new callback lands in an empty member and the old one is not answered a second time. An
  // outcome with no request pending finds null here and is logged with "answered" false.
  auto callback = std::exchange(m_rewardedAdCallback, nullptr);
  EventsFile::Write("ad_outcome", {{"kind", "rewarded"},
                                   {"outcome", outcome == RewardedVideoEvent::Rewarded ? "rewarded" : "failed"},
                                   {"answered", bool(callback)}});
  if (callback) callback(outcome);
  // With the setting on, the timers are reset after Failed as well as after Rewarded.
  if (ApplicationManager::config().ads.rewardedResetsInterTimers) ApplicationManager::ResetInterstitialTimers();
}

void MainSceneManager::CloseActivePopup(bool force) {
  if (AUIManager* ui = m_uiManager.get()) ui->CloseActivePopup(force);
}

void MainSceneManager::OnQuit() { ApplicationManager::Quit(); }

}  // namespace Nubra
