/*
 * Starts the attribution SDK, listens for its answers and turns conversion data into analytics
 * properties and a stored ad source. Success, failure and the timeout all end in Received, which
 * sets the flag and raises the event. The uninstall token takes a second path: it is read from the
 * messaging service at once or awaited through a subscription. OnDestroy undoes both
 * registrations.
 */
#include "sdk/attribution/AppsFlyerProvider.h"

#include <nlohmann/json.hpp>

#include "framework/core/Core.h"
#include "platform/prefs/Preferences.h"
#include "platform/runtime/Console.h"
#include "sdk/analytics/FirebaseBinding.h"
#include "sdk/analytics/FirebaseMessagingService.h"

namespace Mireo::VidavIzudid {

using Platform::StandIns::AttributionSdk;

void AppsFlyerProvider::Initialize(const std::string& appId, const std::string& devKey) {
  Platform::Console::Info("START APPS FLYER INITIALIZE ");
  AttributionSdk::InitSDK(devKey, appId, this);
  std::string appInstanceId = FirebaseBinding::GetAppInstanceId();
  // Set between InitSDK and StartSDK so that the id is in place when the SDK starts; an empty id
  // is not passed on.
  if (!appInstanceId.empty()) AttributionSdk::SetCustomerUserId(appInstanceId);
  AttributionSdk::StartSDK();
  StartRoutine(ConversionTimeout());
  SetUpUninstallMeasurement();
  Platform::Console::Info("END APPS FLYER INITIALIZE ");
}

void AppsFlyerProvider::SetUpUninstallMeasurement() {
  auto messaging = Vantor::Core::GetService<Vantor::Native::IFirebaseMessagingService>();
  if (!messaging) return;
  // A token that has already arrived is used directly, because its event has passed and a new
  // subscriber would not hear it.
  if (auto token = messaging->PushToken()) {
    AttributionSdk::UpdateServerUninstallToken(*token);
    return;
  }
  // Held weakly, so this provider does not keep the service alive just to unsubscribe later.
  m_messaging = messaging;
  m_tokenSubscription = messaging->TokenReceived.Subscribe(
      [](const std::string& token) { AttributionSdk::UpdateServerUninstallToken(token); });
}

Platform::Routine AppsFlyerProvider::ConversionTimeout() {
  co_await Platform::Wait::RealSeconds(kConversionTimeoutSeconds);
  // The timeout counts as an answer. Data arriving later is still processed and raises
  // ReceivedConversionData again, so handlers must tolerate a second call.
  if (!HasConversionData) onConversionDataFail("conversion data timed out");
}

void AppsFlyerProvider::onConversionDataSuccess(const std::string& conversionData) {
  try {
    auto data = nlohmann::json::parse(conversionData);
    if (!data.is_object()) throw std::runtime_error("conversion data is not an object");
    // Indexing a mutable JSON object inserts null for an absent key, which would read as "null",
    // so callers check contains first. Strings come back without quotes and other values as JSON
    // text, such as 12 as "12".
    auto text = [&](const char* key) {
      const auto& v = data[key];
      return v.is_string() ? v.get<std::string>() : v.dump();
    };
    if (data.contains("af_status")) {
      // Stays "organic" unless the status is exactly "Non-organic" and a media source is present.
      std::string source = "organic";
      if (text("af_status") == "Non-organic" && data.contains("media_source")) source = text("media_source");
      FirebaseBinding::SetProperty("ad_network", source);
      Platform::Preferences::SetString(kAdSourceKey, source);
    }
    if (data.contains("campaign")) FirebaseBinding::SetProperty("campaign", text("campaign"));
  } catch (const std::exception& e) {
    Platform::Console::Warning(std::string("AppsFlyerProvider :: onConversionDataSuccess :: ") + e.what());
  }
  // Outside the try block, so unreadable data also ends the wait.
  Received();
}

void AppsFlyerProvider::onConversionDataFail(const std::string&) {
  // Only the analytics property changes; the preference under kAdSourceKey keeps its earlier
  // value.
  FirebaseBinding::SetProperty("ad_network", "unknown");
  Received();
}

void AppsFlyerProvider::Received() {
  HasConversionData = true;
  ReceivedConversionData.Invoke();
}

void AppsFlyerProvider::onAppOpenAttribution(const std::string& data) {
  Platform::Console::Info("onAppOpenAttribution: " + data);
}
void AppsFlyerProvider::onAppOpenAttributionFailure(const std::string& error) {
  Platform::Console::Info("onAppOpenAttributionFailure: " + error);
}
void AppsFlyerProvider::onInviteLinkGenerated(const std::string& link) {
  Platform::Console::Info("onInviteLinkGenerated: " + link);
}
void AppsFlyerProvider::onInviteLinkGeneratedFailure(const std::string& error) {
  Platform::Console::Info("onInviteLinkGeneratedFailure: " + error);
}
void AppsFlyerProvider::onOpenStoreLinkGenerated(const std::string& link) {
  Platform::Console::Info("onOpenStoreLinkGenerated: " + link);
}

void AppsFlyerProvider::AttributeAndOpenStore(const std::string& appId, const std::string& campaign,
                                              const std::map<std::string, std::string>& parameters) {
  AttributionSdk::AttributeAndOpenStore(appId, campaign, parameters);
}

void AppsFlyerProvider::SetAdditionalData(const std::map<std::string, std::string>& data) {
  AttributionSdk::SetAdditionalData(data);
}

std::string AppsFlyerProvider::GetDeviceId() { return AttributionSdk::GetAppsFlyerId(); }

void AppsFlyerProvider::OnDestroy() {
  AttributionSdk::RemoveListener(this);
  if (auto messaging = m_messaging.lock()) messaging->TokenReceived.Unsubscribe(m_tokenSubscription);
}

}  // namespace Mireo::VidavIzudid
