/*
 * Forwards analytics calls to static methods of a Java class. Event, property and consent calls do
 * nothing on devices where AndroidUtils::IsHmsOnly is true. Results are not returned by the
 * requesting calls; the app instance id is read from FirebaseManager.
 */
#include "sdk/analytics/FirebaseBinding.h"

#include "platform/bridge/JavaBridge.h"
#include "platform/prefs/Preferences.h"
#include "sdk/analytics/AndroidUtils.h"
#include "sdk/analytics/FirebaseManager.h"

namespace Mireo::VidavIzudid {

using Platform::JavaBridge;

void FirebaseBinding::LogEvent(const std::string& eventName) {
  if (AndroidUtils::IsHmsOnly()) return;
  JavaBridge::CallStatic(FirebaseAnalyticsJavaClass, "logEvent", {eventName});
}

void FirebaseBinding::LogEvent(const std::string& eventName, const Parameters& parameters) {
  if (AndroidUtils::IsHmsOnly()) return;
  // The bundle keeps only the value types that the conversion knows, so a parameter of another
  // type is missing from the event without an error.
  Platform::JavaObject bundle = AndroidUtils::CreateAndroidBundleFromDictionary(parameters);
  JavaBridge::CallStatic(FirebaseAnalyticsJavaClass, "logEvent", {eventName, bundle});
}

void FirebaseBinding::LogEventOnce(const std::string& eventName) {
  // The name is part of the key, so each event has its own mark: "no_tablet" uses
  // "event_no_tablet_tracked".
  std::string key = "event_" + eventName + "_tracked";
  if (Platform::Preferences::GetInt(key, 0) != 0) return;
  // The mark is saved before the event is sent, so a process that ends in between loses the event
  // instead of sending it twice.
  Platform::Preferences::SetInt(key, 1);
  Platform::Preferences::Save();
  LogEvent(eventName);
}

void FirebaseBinding::SetProperty(const std::string& propertyName, const std::string& propertyValue) {
  if (AndroidUtils::IsHmsOnly()) return;
  JavaBridge::CallStatic(FirebaseAnalyticsJavaClass, "setUserProperty", {propertyName, propertyValue});
}

void FirebaseBinding::SetConsent(bool hasConsent) {
  if (AndroidUtils::IsHmsOnly()) return;
  JavaBridge::CallStatic(FirebaseAnalyticsJavaClass, "setConsent", {hasConsent});
}

void FirebaseBinding::RequestAppInstanceId() { JavaBridge::CallStatic(FirebaseAnalyticsJavaClass, "getAppInstanceId"); }

// Empty text means that no id is stored yet; this call does not request one.
std::string FirebaseBinding::GetAppInstanceId() { return FirebaseManager::AppInstanceId.value_or(""); }

void FirebaseBinding::FirebaseInstallationAuthToken() {
  JavaBridge::CallStatic(FirebaseAnalyticsJavaClass, "getFirebaseInstallationAuthToken");
}

void FirebaseBinding::InitializeConfig(int) {}
void FirebaseBinding::FetchConfig() {}
void FirebaseBinding::ManualRegisterNotification() {}

}  // namespace Mireo::VidavIzudid
