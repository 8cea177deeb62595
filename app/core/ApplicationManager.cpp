/*
 * Runs the game's root object and the static services that go through it. Boot is a chain:
 * OnCreate claims the singleton and copies the designer data, OnStart loads the saved data, its
 * completion starts the SDK, and the SDK's readiness starts LoadSequence, whose final flag
 * releases the boot scene. After that OnFrame drives two timers, the deferred save and the time
 * since the last interstitial. Changes to the saved data only arm the save countdown, while pause,
 * quit and destruction write at once.
 */
#include "app/core/ApplicationManager.h"

#include "platform/rating/RatePrompt.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "app/utility/DeviceLanguage.h"
#include "platform/audio/AudioMixer.h"
#include "platform/clock/UtcClock.h"
#include "platform/host/EventsFile.h"
#include "platform/network/Reachability.h"
#include "platform/runtime/Console.h"
#include "platform/runtime/ProcessServices.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"
#include "sdk/facade/QZSDK.h"

namespace Nubra {

using Mireo::VidavIzudid::QZSDK;

namespace {
struct DesignerDefaults {
  GameConfigData config;
  GameAssets assets;
};
// Null until SetDesignerData is called; a root created before that keeps its default configuration
// and catalogue.
std::unique_ptr<DesignerDefaults>& Designer() {
  static std::unique_ptr<DesignerDefaults> d;
  return d;
}
// What the static accessors answer while no root exists.
struct Fallback {
  GameConfig config;
  GameAssets assets;
  GameDatas datas;
};
// Writes made through datas() without a root land in this object, and a root created later does
// not take them over.
Fallback& NoRoot() {
  static Fallback f;
  return f;
}
constexpr float kSaveRetrySeconds = 5.0f;
}  // namespace

// --- Derived values ----------------------------------------------------------------------

GameConfig& ApplicationManager::config() {
  auto* root = singleton.get();
  return root ? root->m_gameConfig : NoRoot().config;
}
GameDatas& ApplicationManager::datas() {
  auto* root = singleton.get();
  return root ? root->m_gameDatas : NoRoot().datas;
}
GameAssets& ApplicationManager::assets() {
  auto* root = singleton.get();
  return root ? root->m_gameAssets : NoRoot().assets;
}
Platform::SceneObject* ApplicationManager::mainCamera() {
  auto* root = singleton.get();
  return root ? root->m_mainCamera.get() : nullptr;
}

std::string ApplicationManager::currentScene() {
  Platform::World* w = Platform::World::CurrentOrNull();
  return w ? w->activeScene().name() : std::string();
}

bool ApplicationManager::networkReachable() { return Platform::Network::isReachable(); }

uint32_t ApplicationManager::utcTime() {
  Platform::World* w = Platform::World::CurrentOrNull();
  double real = w ? w->clock().realtimeSinceStartup : 0.0;
  // Added in 64 bits so the sum cannot wrap, then capped at the 32-bit maximum. A launch time of
  // 1000 and 12.9 seconds of running give 1012.
  uint64_t t = static_cast<uint64_t>(utcLaunchTime) + static_cast<uint64_t>(std::floor(std::max(0.0, real)));
  return t > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max() : static_cast<uint32_t>(t);
}

std::chrono::sys_seconds ApplicationManager::ConvertTimeStampToDateTime(uint32_t seconds) {
  return std::chrono::sys_seconds{std::chrono::seconds{seconds}};
}

int ApplicationManager::DayOfYear(uint32_t seconds) {
  using namespace std::chrono;
  sys_days day = floor<days>(ConvertTimeStampToDateTime(seconds));
  year_month_day ymd{day};
  // The distance from 1 January is zero-based, hence the 1 added: 2678400 seconds is 1 February
  // 1970, 31 days after 1 January, so the result is 32.
  return static_cast<int>((day - sys_days{ymd.year() / January / 1}).count()) + 1;
}

// --- Currencies --------------------------------------------------------------------------

namespace {
// Balances saturate: adding never wraps past the top, removing never goes below zero.
uint64_t SaturatingAdd(uint64_t a, uint64_t b) { return a + b < a ? std::numeric_limits<uint64_t>::max() : a + b; }
uint64_t SaturatingSub(uint64_t a, uint64_t b) { return b > a ? 0 : a - b; }
}  // namespace

void ApplicationManager::SetCurrency(bool hard, uint64_t balance) {
  GameDatas& d = datas();
  // Read before the setter runs, since the reported change is the difference between the two
  // balances.
  uint64_t before = hard ? d.hardCurrency() : d.softCurrency();
  if (hard)
    d.SetHardCurrency(balance);
  else
    d.SetSoftCurrency(balance);
  SaveGameDatas();
  // The smaller balance is subtracted from the larger and the sign added afterwards, because
  // unsigned subtraction would wrap. The event reports what really changed: removing 50 from a
  // balance of 30 gives balance 0 and change -30.
  int64_t change = balance >= before ? static_cast<int64_t>(balance - before) : -static_cast<int64_t>(before - balance);
  Platform::EventsFile::Write("currency",
                              {{"currency", hard ? "hard" : "soft"}, {"change", change}, {"balance", balance}});
  (hard ? onHardChange : onSoftChange).Invoke(balance);
}

void ApplicationManager::AddSoftCurrency(uint64_t value) {
  SetCurrency(false, SaturatingAdd(datas().softCurrency(), value));
}
void ApplicationManager::RemoveSoftCurrency(uint64_t value) {
  SetCurrency(false, SaturatingSub(datas().softCurrency(), value));
}
void ApplicationManager::AddHardCurrency(uint64_t value) {
  SetCurrency(true, SaturatingAdd(datas().hardCurrency(), value));
}
void ApplicationManager::RemoveHardCurrency(uint64_t value) {
  SetCurrency(true, SaturatingSub(datas().hardCurrency(), value));
}

// --- Scenes, sound, application -------------------------------------------------------------

void ApplicationManager::LoadScene(ASceneManager::Scene scene) { LoadScene(ASceneManager::SceneName(scene)); }

void ApplicationManager::LoadScene(const std::string& name) {
  // This only arms the countdown. The root is kept across scenes, so its OnFrame can still perform
  // the save after the switch.
  SaveGameDatas();
  if (Platform::World* w = Platform::World::CurrentOrNull()) w->LoadSceneAsync(name);
}

void ApplicationManager::MuteSound() {
  Platform::AudioMixer::Main().SetFloat("Master", Platform::AudioMixer::kSilentDecibels);
}

void ApplicationManager::UnMuteSound() {
  // Lifting a mute must not override the player's own setting: with sound switched off there, the
  // mixer stays silent.
  Platform::AudioMixer::Main().SetFloat("Master",
                                        datas().isSoundActive() ? 0.0f : Platform::AudioMixer::kSilentDecibels);
}

void ApplicationManager::ShowRatebox() {
  // With the rate box switched off, neither the event nor the prompt appears.
  if (!config().ratebox.useRatebox) return;
  Platform::EventsFile::Write("ratebox", {{"prompt", true}});
  Platform::RatePrompt::ShowPrompt();
}

void ApplicationManager::Quit() {
  if (Platform::World* w = Platform::World::CurrentOrNull()) w->RequestQuit();
}

// --- Designer data and process state -------------------------------------------------------

void ApplicationManager::SetDesignerData(const GameConfigData& config, const GameAssets& assets) {
  // Replaces earlier data as a whole. A root that already exists keeps the copy it made.
  Designer() = std::make_unique<DesignerDefaults>(DesignerDefaults{config, assets});
}

// Registered by OnCreate as a process reset. The designer data is not cleared, so a root created
// afterwards can still copy it.
void ApplicationManager::ResetStaticState() {
  singleton.reset();
  currentSceneManager.reset();
  m_timeBeforeSave = 0;
  interstitialCounter = 0;
  timeSinceLastInterstitial = 0;
  rewardedSkipNextInterstitial = false;
  currentCulture = nullptr;
  utcInitialized = false;
  utcLaunchTime = 0;
  hapticsEnabled = true;
  onSoftChange.Clear();
  onHardChange.Clear();
  onRewardedVideoAvailabilityChange.Clear();
}

// --- Boot ----------------------------------------------------------------------------------

void ApplicationManager::OnCreate() {
  // A second root removes its own object and returns before touching shared state, so the first
  // one keeps its data and timers.
  if (auto* live = singleton.get(); live && live != this) {
    Platform::Destroy(&sceneObject());
    return;
  }
  singleton = this;
  Platform::ProcessServices::AddReset("ApplicationManager", &ApplicationManager::ResetStaticState);
  world().KeepAcrossScenes(&sceneObject());
  if (auto& d = Designer()) {
    // The cast limits the assignment to the GameConfigData part; whatever GameConfig adds to it is
    // left alone.
    static_cast<GameConfigData&>(m_gameConfig) = d->config;
    m_gameAssets = d->assets;
  }
  // Passes the root's own copies, not the designer's, and does so before OnStart begins loading.
  m_gameDatas.Bind(&m_gameConfig, &m_gameAssets);
  currentCulture = &Cultures::ForLanguage(DeviceLanguageName());
  // Nothing to do on these yet; screens hook in through their own subscriptions.
  m_sceneLoaded = Platform::Listen(world().onSceneLoaded, [](Platform::Scene&) {});
  m_sceneReady = Platform::Listen(ASceneManager::onSceneReady, [] {});
}

void ApplicationManager::OnStart() {
  if (IsRoot()) LoadDatas();
}

void ApplicationManager::LoadDatas() {
  Platform::Ref<ApplicationManager> self(this);
  // Subscribed before the load is started, so a completion raised during the call itself is not
  // missed. The callback holds a Ref and tests it, in case the root is gone by then.
  m_loadComplete = Platform::Listen(GameDatas::onLoadComplete, [self] {
    if (auto* root = self.get()) root->OnGameDatasLoaded();
  });
  m_gameDatas.LoadDatas();
}

void ApplicationManager::OnGameDatasLoaded() {
  // Loading completes once per boot; without this a later completion event would run the boot
  // steps again.
  m_loadComplete.Reset();
  QZSDK::StartQZSDK();
  // Covers an SDK that is already initialized when the call returns, where waiting for the event
  // could leave the boot hanging.
  if (QZSDK::initializationComplete) {
    StartLoadSequence();
    return;
  }
  Platform::Ref<ApplicationManager> self(this);
  m_sdkInitialization = Platform::Listen(QZSDK::InitializationStartEvent, [self] {
    if (auto* root = self.get()) root->StartLoadSequence();
  });
}

void ApplicationManager::StartLoadSequence() {
  // The event can reach this more than once. A second run would count another session and start a
  // second availability loop.
  if (m_loadSequenceStarted) return;
  m_loadSequenceStarted = true;
  StartRoutine(LoadSequence());
}

Platform::Routine ApplicationManager::LoadSequence() {
  m_gameConfig.Inititialize();
  StartRoutine(CheckRewardedVideoAvailability());
  // Read from the saved data, which is loaded by now, because the sequence starts only after the
  // load has completed.
  hapticsEnabled = m_gameDatas.isVibrationActive();
  Platform::EventsFile::Write("haptics", {{"enabled", hapticsEnabled}});
  co_await Platform::Wait::NextFrame();

  for (auto& info : m_gameAssets.unlockableContentInfoArray)
    for (auto& content : info.unlockableContentArray) content.unlockableContentType = info.unlockableContentType;
  m_gameDatas.SetSessionCount(m_gameDatas.sessionCount() + 1);
  m_gameDatas.LoadSettings();

  Platform::Time::SetTargetFrameRate(m_gameConfig.application.targetFrameRate);
  // Read back rather than taken from the configuration, so the step follows the rate in force. A
  // rate of 60 gives a fixed step of about 0.0167 seconds; zero or less leaves the step alone and
  // avoids a division by zero.
  int rate = Platform::Time::targetFrameRate();
  if (rate > 0) Platform::Time::SetFixedDeltaTime(1.0f / static_cast<float>(rate));
  Platform::EventsFile::Write("display", {{"targetFrameRate", rate}, {"vSyncCount", 1}});
  CheckAppLaunchTimes();
  // Set last, because BootSceneFlow leaves the boot scene as soon as it sees this flag.
  m_loadSequenceDone = true;
}

Platform::Routine ApplicationManager::CheckRewardedVideoAvailability() {
  const std::string placement = kAvailabilityPlacement;  // made once: the check runs every second
  for (;;) {
    bool available = CanWatchRewardedVideo(placement);
    // Listeners hear changes only. With the flag at false, a first answer of false raises no
    // event, and a change can be noticed up to about a second late.
    if (available != lastRewardedVideoAvailable) {
      lastRewardedVideoAvailable = available;
      onRewardedVideoAvailabilityChange.Invoke(available);
    }
    co_await Platform::Wait::Seconds(1.0);
  }
}

// --- Launch bookkeeping ------------------------------------------------------------------------

void ApplicationManager::CheckAppLaunchTimes() {
  uint32_t now = Platform::UtcClock::NowSeconds();
  // Zero stands for "not recorded yet", so later launches keep the first time.
  if (m_gameDatas.firstApplicationLaunchTime() == 0) m_gameDatas.SetFirstApplicationLaunchTime(now);
  utcLaunchTime = now;
  // Day numbers of the year only: 31 December to 1 January counts as no later day.
  int d = DayOfYear(now) - DayOfYear(m_gameDatas.lastApplicationLaunchTime());
  // Day 45 after day 44 extends the streak and day 47 after day 44 restarts it at 1. A second
  // launch on the same day gives 0 and changes nothing.
  if (d == 1) m_gameDatas.SetConsecutiveDaysLaunches(m_gameDatas.consecutiveDaysLaunches() + 1);
  if (d > 1) m_gameDatas.SetConsecutiveDaysLaunches(1);
  // From here on utcTime() has a base, and RecordQuitTime may use it.
  utcInitialized = true;
}

void ApplicationManager::CheckAppFocusTimes() {
  m_gameDatas.SetLastApplicationLaunchTime(Platform::UtcClock::NowSeconds());
}

// --- Frame, pause, quit, destruction ------------------------------------------------------------

void ApplicationManager::OnFrame() {
  float dt = Platform::Time::unscaledDeltaTime();
  // Zero or less means that no save is waiting. Unscaled time keeps the countdown running when
  // game time is slowed or stopped. From 1.0 with frames of 0.4 seconds it goes 0.6, 0.2, -0.2,
  // and the third frame saves.
  if (m_timeBeforeSave > 0) {
    m_timeBeforeSave -= dt;
    if (m_timeBeforeSave <= 0) SaveNow();
  }
  timeSinceLastInterstitial += dt;
}

void ApplicationManager::SaveNow() {
  // A failed write keeps the data dirty; try again a little later, whichever save failed
  // (a pause save that met a full disk too).
  if (!m_gameDatas.SaveDatas()) m_timeBeforeSave = kSaveRetrySeconds;
}

void ApplicationManager::RecordQuitTime() {
  // Before the launch time is known, utcTime() would count from zero and store a meaningless quit
  // time.
  if (!utcInitialized) return;
  m_gameDatas.SetLastApplicationQuitTime(utcTime());
  SaveNow();
}

void ApplicationManager::OnApplicationPause(bool paused) {
  if (!IsRoot()) return;
  Platform::Console::Info(std::string("ApplicationManager - OnApplicationPause: ") + (paused ? "True" : "False"));
  if (paused) {
    RecordQuitTime();
    // RecordQuitTime saves only when UTC is initialized; this call covers a pause that comes
    // earlier in the boot.
    SaveNow();
  } else if (utcInitialized) {
    CheckAppFocusTimes();
  } else {
    CheckAppLaunchTimes();
  }
}

void ApplicationManager::OnApplicationQuit() {
  if (!IsRoot()) return;
  RecordQuitTime();
  SaveNow();
}

void ApplicationManager::OnDestroy() {
  // A duplicate root never loaded its saved data, so it must not write it out.
  if (!IsRoot()) return;
  // Saves directly instead of through SaveNow, since this root has no later frame in which to
  // retry.
  m_gameDatas.SaveDatas();
}

}  // namespace Nubra
