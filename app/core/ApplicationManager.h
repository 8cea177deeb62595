#pragma once
// The application root: the one object that lives for the whole run. It owns the
// configuration, the catalogue and the saved data, boots the game (saved data, SDK,
// configuration, settings, launch bookkeeping), keeps the deferred save, the currency
// events, the UTC bookkeeping and the counters of the ad rules.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "app/core/ASceneManager.h"
#include "app/core/GameAssets.h"
#include "app/core/GameConfig.h"
#include "app/core/GameDatas.h"
#include "app/utility/Culture.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Routine.h"

namespace Platform {
class SceneObject;
}

namespace Nubra {

class ApplicationManager : public Platform::Component {
 public:
  ApplicationManager() : Component(Platform::Steps::Frame) {}

  // --- Designer-set --------------------------------------------------------------------
  GameConfig m_gameConfig;
  GameAssets m_gameAssets;
  GameDatas m_gameDatas;
  Platform::Ref<Platform::SceneObject> m_mainCamera;
  bool lastRewardedVideoAvailable = false;

  // --- Process-wide state --------------------------------------------------------------
  static inline Platform::Ref<ApplicationManager> singleton;
  static inline Platform::Ref<ASceneManager> currentSceneManager;
  static inline float m_timeBeforeSave = 0;
  static inline int interstitialCounter = 0;
  static inline float timeSinceLastInterstitial = 0;
  static inline bool rewardedSkipNextInterstitial = false;
  static inline const Culture* currentCulture = nullptr;
  static inline bool utcInitialized = false;
  static inline uint32_t utcLaunchTime = 0;
  // Haptic feedback switch, applied from the saved setting at boot.
  static inline bool hapticsEnabled = true;
  static inline Platform::Event<uint64_t> onSoftChange;
  static inline Platform::Event<uint64_t> onHardChange;
  static inline Platform::Event<bool> onRewardedVideoAvailabilityChange;

  // --- Derived values --------------------------------------------------------------------
  static bool isInitialized() { return singleton.get() != nullptr; }
  static GameConfig& config();
  static GameDatas& datas();
  static GameAssets& assets();
  static Platform::SceneObject* mainCamera();
  static const std::string& applicationVersion() { return config().application.version; }
  static std::string currentScene();
  static bool networkReachable();
  // utcLaunchTime plus the whole seconds of real time since the start.
  static uint32_t utcTime();
  static std::chrono::sys_seconds ConvertTimeStampToDateTime(uint32_t seconds);
  // Day of the year (1-366) of a UTC time.
  static int DayOfYear(uint32_t seconds);

  // --- Operations ------------------------------------------------------------------------
  // Saves one second from now; calls within that second restart the countdown.
  static void SaveGameDatas() { m_timeBeforeSave = 1.0f; }
  static void AddSoftCurrency(uint64_t value);
  static void RemoveSoftCurrency(uint64_t value);  // never below zero
  static void AddHardCurrency(uint64_t value);
  static void RemoveHardCurrency(uint64_t value);  // never below zero
  static void LoadScene(ASceneManager::Scene scene);
  static void LoadScene(const std::string& name);
  static void SetCurrentSceneManager(ASceneManager* manager) { currentSceneManager = manager; }
  static void MuteSound();
  static void UnMuteSound();
  static void ShowRatebox();
  static void Quit();

  // --- Ad rules ----------------------------------------------------------------------------
  static bool isAdsEnabled();
  static bool ShouldShowBannerAd();
  static bool CanWatchRewardedVideo(const std::string& placement);
  static bool CanWatchInterstitial(const std::string& placement);
  static void ResetInterstitialTimers();
  static constexpr const char* kAvailabilityPlacement = "RV_WinPanel_GaugeMultiplyReward";

  // The designer's configuration and catalogue, copied by each new root at creation.
  static void SetDesignerData(const GameConfigData& config, const GameAssets& assets);
  // Process-wide state as at process start (tests that boot several times).
  static void ResetStaticState();

  // --- Lifecycle -----------------------------------------------------------------------------
  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  void CheckAppLaunchTimes();
  void CheckAppFocusTimes();
  bool loadSequenceDone() const { return m_loadSequenceDone; }

 private:
  bool IsRoot() const { return singleton.get() == this; }
  void LoadDatas();
  void OnGameDatasLoaded();
  void StartLoadSequence();
  Platform::Routine LoadSequence();
  Platform::Routine CheckRewardedVideoAvailability();
  void RecordQuitTime();
  // Saves dirty data now; a failed write arms the retry countdown.
  void SaveNow();
  // Stores a new balance, requests the deferred save and tells the listeners.
  static void SetCurrency(bool hard, uint64_t balance);

  Platform::ScopedSubscription m_sceneLoaded;
  Platform::ScopedSubscription m_sceneReady;
  Platform::ScopedSubscription m_loadComplete;
  Platform::ScopedSubscription m_sdkInitialization;
  bool m_loadSequenceStarted = false;
  bool m_loadSequenceDone = false;
};

}  // namespace Nubra
