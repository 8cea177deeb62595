/*
 * Offers the SDK to the game as static calls over one component created on first use. Calls
 * typically obtain it from Instance, pass the request to the attached bridge, mechanism, provider
 * or callback, and do nothing or return a neutral default when that part is absent. Once the
 * component is destroyed, wasDestroyed blocks a restart until ResetStaticState clears it.
 * Parameters prefer the remote configuration to the local one, and analytics calls are also
 * written to the events file.
 */
#include "sdk/facade/QZSDK.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "framework/core/Core.h"
#include "platform/host/EventsFile.h"
#include "platform/runtime/Console.h"
#include "platform/runtime/ProcessServices.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"
#include "sdk/analytics/AndroidUtils.h"
#include "sdk/analytics/FirebaseCrashlyticsService.h"
#include "sdk/analytics/FirebaseManager.h"
#include "sdk/facade/AdvertisingIdentifierGate.h"
#include "sdk/facade/FirebaseRemoteConfig.h"

namespace Mireo::VidavIzudid {

namespace {
std::string Upper(std::string s) {
  // The lambda takes unsigned char because std::toupper is undefined for negative values, which a
  // plain char can hold for non-ASCII bytes.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

// Keeps the value with its own type; anything else (or an empty value) is left out.
bool ToJson(const std::any& value, nlohmann::json& out) {
  if (!value.has_value()) return false;
  // any_cast matches the exact type and never converts, so an unsigned int or a std::string_view
  // falls through to the final false. Supporting another type needs its own line here.
  if (auto* s = std::any_cast<std::string>(&value)) return out = *s, true;
  // A null pointer is left out, since building a std::string from one is undefined.
  if (auto* c = std::any_cast<const char*>(&value)) return *c ? (out = std::string(*c), true) : false;
  if (auto* b = std::any_cast<bool>(&value)) return out = *b, true;
  if (auto* i = std::any_cast<int32_t>(&value)) return out = *i, true;
  if (auto* l = std::any_cast<int64_t>(&value)) return out = *l, true;
  // Where int64_t is long, long long is a distinct type that the line above doesn't match.
  if (auto* ll = std::any_cast<long long>(&value)) return out = static_cast<int64_t>(*ll), true;
  if (auto* f = std::any_cast<float>(&value)) return out = *f, true;
  if (auto* d = std::any_cast<double>(&value)) return out = *d, true;
  return false;
}
}  // namespace

// --- Instance and start ------------------------------------------------------------------

QZSDK* QZSDK::Live() { return wasDestroyed ? nullptr : s_instance.get(); }

// May create the component as a side effect. It returns null after destruction or when no world is
// running, so every caller has to check.
QZSDK* QZSDK::Instance() {
  if (wasDestroyed) return nullptr;
  if (!s_instance) StartQZSDK();
  return s_instance.get();
}

void QZSDK::StartQZSDK() {
  if (wasDestroyed || s_instance) return;
  Platform::World* world = Platform::World::CurrentOrNull();
  if (!world) {
    Platform::Console::Warning("QZSDK - cannot start without a running world");
    return;
  }
  Platform::SceneObject* object = world->CreateObject(kObjectName);
  // Without this a scene change could destroy the object, and OnDestroy would then block the SDK
  // from restarting.
  world->KeepAcrossScenes(object);
  Platform::ProcessServices::AddReset("QZSDK", &QZSDK::ResetStaticState);
  // Assigned before the start sequence runs, so static calls made during it find this instance
  // instead of starting another.
  s_instance = object->AddComponent<QZSDK>();
  s_instance->RunStartSequence();
}

void QZSDK::OnDestroy() {
  // Set first, so calls arriving during teardown get null from Instance and can't start a new SDK.
  wasDestroyed = true;
  // The attribution provider goes with this object: leave its event first.
  UnsubscribeConversionData();
  UnsubscribeConsent();
  if (s_instance.get() == this) s_instance.reset();
}

void QZSDK::OnApplicationPause(bool paused) {
  // Raised only on the change from paused to running; a second false in a row raises nothing.
  // Handlers run while isPaused is still true.
  if (isPaused && !paused) BackFromBackgroundEvent.Invoke();
  isPaused = paused;
}

void QZSDK::ResetStaticState() {
  wasDestroyed = false;
  initializationComplete = false;
  s_instance.reset();
  // A static event added to the class belongs in this list too; otherwise its subscribers survive
  // into the next start within the same process.
  for (Event* e :
       {&InitializationStartEvent, &InterstitialDisplayEvent, &InterstitialClickEvent, &InterstitialCloseEvent,
        &InterstitialFailEvent, &VideoDisplayEvent, &VideoClickEvent, &VideoSuccessEvent, &VideoCancelEvent,
        &VideoFailEvent, &BannerDisplayEvent, &BackFromBackgroundEvent, &FbInitComplete, &LoginInGCSuccessfullEvent,
        &LoginInGCFailEvent, &LoggedOutGC})
    e->Clear();
  FirebaseRemoteConfig::ResetStaticState();
  FirebaseManager::ResetStaticState();
  AndroidUtils::ResetCache();
  AdvertisingIdentifierGate::Reset();
}

// --- Parameters --------------------------------------------------------------------------

std::string QZSDK::GetParameter(const std::string& key) {
  std::string remote = GetRemoteParameter(key);
  // An empty remote value counts as absent: with remote "" and local "5" the result is "5", so the
  // remote side can't blank a local setting.
  return remote.empty() ? GetLocalParameter(key) : remote;
}

std::string QZSDK::GetLocalParameter(const std::string& key) {
  // Looking up a local value can start the SDK, whereas the remote lookup doesn't. GetParameter
  // therefore starts it only when the remote value is empty.
  QZSDK* sdk = Instance();
  if (!sdk || !sdk->configuration) return {};
  auto it = sdk->configuration->find(key);
  return it == sdk->configuration->end() ? std::string() : it->second;
}

std::string QZSDK::GetRemoteParameter(const std::string& key) {
  if (wasDestroyed) return {};
  return FirebaseRemoteConfig::GetValueForKey(key);
}

// --- Analytics ---------------------------------------------------------------------------

void QZSDK::SendEvent(const std::string& name) { SendEvent(name, {}); }

void QZSDK::SendEvent(const std::string& name, const Parameters& parameters) {
  QZSDK* sdk = Instance();
  if (!sdk) return;
  Parameters kept;
  nlohmann::json fields = nlohmann::json::object();
  for (auto& [key, value] : parameters) {
    nlohmann::json j;
    // An unsupported value drops that one parameter, not the event. With level = 3 and an unsigned
    // count = 7, both the file and the bridge receive only level.
    if (!ToJson(value, j)) continue;
    fields[key] = std::move(j);
    kept.emplace(key, value);
  }
  // Written whether or not a bridge is attached, so the file also shows events that went no
  // further.
  Platform::EventsFile::Write("analytics", {{"name", name}, {"parameters", fields}});
  if (sdk->analyticsBridge) sdk->analyticsBridge->LogEvent(name, kept);
}

void QZSDK::SetProperty(const std::string& propertyName, const std::string& propertyValue) {
  QZSDK* sdk = Instance();
  if (!sdk) return;
  Platform::EventsFile::Write("analytics_property", {{"name", propertyName}, {"value", propertyValue}});
  if (sdk->analyticsBridge) sdk->analyticsBridge->SetUserProperty(propertyName, propertyValue);
}

void QZSDK::RegisterNotification() {
  QZSDK* sdk = Instance();
  if (sdk && sdk->analyticsBridge) sdk->analyticsBridge->RegisterForNotifications();
}

// --- Ads ---------------------------------------------------------------------------------

bool QZSDK::IsInterstitialReady(const std::string& placement) {
  QZSDK* sdk = Instance();
  return sdk && sdk->interstitialMechanism && sdk->interstitialMechanism->IsInterstitialReady(placement);
}

bool QZSDK::IsRewardedReady(const std::string& placement) {
  QZSDK* sdk = Instance();
  return sdk && sdk->rewardedMechanism && sdk->rewardedMechanism->IsRewardedReady(placement);
}

bool QZSDK::IsRewardedShowed() {
  QZSDK* sdk = Instance();
  // The answer is the provider's, but it is false when no rewarded mechanism is attached.
  return sdk && sdk->rewardedMechanism && sdk->adsProvider && sdk->adsProvider->IsRewardedShowed();
}

// After initialisation every show request ends with an outcome: with no mechanism to
// serve it, a failure one frame later. Before initialisation nothing is raised.
Platform::Routine QZSDK::FailShowNextFrame(bool rewarded) {
  // The wait lets the show call return before failure handlers run, so they don't execute inside
  // the caller's own call.
  co_await Platform::Wait::NextFrame();
  (rewarded ? VideoFailEvent : InterstitialFailEvent).Invoke();
}

void QZSDK::ShowInterstitial(const std::string& placement) {
  QZSDK* sdk = Instance();
  if (!sdk) return;
  if (!sdk->interstitialMechanism) {
    if (initializationComplete) sdk->StartRoutine(sdk->FailShowNextFrame(false));
    return;
  }
  // The banner is told before the ad appears, and only if one is ready. The show request goes on
  // either way, leaving the mechanism to deal with a placement that isn't ready.
  if (sdk->interstitialMechanism->IsInterstitialReady(placement) && sdk->bannerMechanism)
    sdk->bannerMechanism->OnFullScreenAdWillShow();
  sdk->interstitialMechanism->ShowInterstitial(placement);
}

void QZSDK::ShowRewarded(const std::string& placement) {
  QZSDK* sdk = Instance();
  if (!sdk) return;
  if (!sdk->rewardedMechanism) {
    if (initializationComplete) sdk->StartRoutine(sdk->FailShowNextFrame(true));
    return;
  }
  // With an adapter, readiness is the adapter's alone, but a cross-promotion fallback is
  // full-screen too: the banner is covered for whatever the request will show.
  if (sdk->rewardedMechanism->WillShowRewarded(placement) && sdk->bannerMechanism)
    sdk->bannerMechanism->OnFullScreenAdWillShow();
  sdk->rewardedMechanism->ShowRewarded(placement);
}

void QZSDK::ShowBanner() {
  QZSDK* sdk = Instance();
  if (sdk && sdk->bannerMechanism) sdk->bannerMechanism->ShowBanner();
}

void QZSDK::HideBanner() {
  QZSDK* sdk = Instance();
  if (sdk && sdk->bannerMechanism) sdk->bannerMechanism->HideBanner();
}

void QZSDK::StartCachingInterstitial() {
  QZSDK* sdk = Instance();
  if (sdk && sdk->adsProvider) sdk->adsProvider->StartCachingInterstitial();
}

void QZSDK::TrackNoRewardedVideo(const std::string& placement) {
  QZSDK* sdk = Instance();
  if (sdk && sdk->analyticsTracker) sdk->analyticsTracker->TrackNoRewardedVideo(placement);
}

// --- Device and consent ------------------------------------------------------------------

std::string QZSDK::GetAppId() { return GetLocalParameter("appId"); }

std::string QZSDK::GetDeviceRegion() {
  QZSDK* sdk = Instance();
  if (sdk && sdk->deviceRegion) {
    std::string region = sdk->deviceRegion();
    // An empty answer is treated like a missing callback, and both give "US".
    if (!region.empty()) return region;
  }
  return "US";
}

void QZSDK::SetReviewMode(bool reviewMode) {
  QZSDK* sdk = Instance();
  // Passing false does nothing; it does not re-arm a prompt that has already been used.
  if (!sdk || !reviewMode || sdk->reviewPopupShowed) return;
  // Any casing of "false" suppresses the prompt, while a missing parameter allows it. The flag
  // below is not set in that case, so a later call can still prompt if the parameter changes.
  if (Upper(GetParameter("QZSDK_SHOW_IDFA_POPUP")) == "FALSE") return;
  // Set before the callback, so a nested call from inside the prompt can't open it twice.
  sdk->reviewPopupShowed = true;
  if (sdk->reviewModePrompt) sdk->reviewModePrompt();
}

std::shared_future<void> QZSDK::ShowConsent() {
  QZSDK* sdk = Instance();
  if (sdk && sdk->consentRequest) return sdk->consentRequest(1 | 2);
  // With nobody to ask, the caller gets a future that is already complete, so waiting on it
  // returns at once. The shared state outlives the local promise.
  std::promise<void> done;
  done.set_value();
  return done.get_future().share();
}

void QZSDK::ShowWifiSettings() {
  if (!Instance()) return;
  Platform::EventsFile::Write("intent", {{"action", "android.settings.WIFI_SETTINGS"}});
}

// --- Crash reporting ---------------------------------------------------------------------

namespace {
std::shared_ptr<Vantor::Native::IFirebaseCrashlyticsService> CrashReporting() {
  // Going through Instance means that a first crash-reporting call starts the SDK before the
  // service is looked up. After destruction, or with no service found, the result is null and the
  // wrappers below drop the call.
  if (!QZSDK::Instance()) return nullptr;
  return Vantor::Core::GetService<Vantor::Native::IFirebaseCrashlyticsService>();
}
}  // namespace

// The overloads repeat the service's own set, so each value reaches the Java side with its type
// kept instead of being turned into text.
void QZSDK::CrashlyticsSetCustomKey(const std::string& key, const std::string& value) {
  if (auto c = CrashReporting()) c->SetCustomKey(key, value);
}
void QZSDK::CrashlyticsSetCustomKey(const std::string& key, int value) {
  if (auto c = CrashReporting()) c->SetCustomKey(key, value);
}
void QZSDK::CrashlyticsSetCustomKey(const std::string& key, float value) {
  if (auto c = CrashReporting()) c->SetCustomKey(key, value);
}
void QZSDK::CrashlyticsSetCustomKey(const std::string& key, bool value) {
  if (auto c = CrashReporting()) c->SetCustomKey(key, value);
}
void QZSDK::CrashlyticsLogMessage(const std::string& message) {
  if (auto c = CrashReporting()) c->LogMessage(message);
}
void QZSDK::CrashlyticsSetUserId(const std::string& identifier) {
  if (auto c = CrashReporting()) c->SetUserId(identifier);
}
void QZSDK::CrashlyticsLogException(const std::string& description) {
  if (auto c = CrashReporting()) c->LogException(description);
}
void QZSDK::SetCrashlyticsCollectionEnabled(bool enabled) {
  // The choice is not remembered here: if no service is found, the setting is dropped and has to
  // be sent again later.
  if (auto c = CrashReporting()) c->SetCrashlyticsCollectionEnabled(enabled);
}

}  // namespace Mireo::VidavIzudid
