#pragma once
// The SDK's analytics bridge: static calls into the publisher's Java analytics class.
// On a device without Google services events, user properties and consent are dropped.
#include <any>
#include <map>
#include <string>

namespace Mireo::VidavIzudid {

class FirebaseBinding {
 public:
  static constexpr const char* FirebaseAnalyticsJavaClass = "com.mireo.sdk.firebase.core.Analytics";
  using Parameters = std::map<std::string, std::any>;

  static void LogEvent(const std::string& eventName);
  static void LogEvent(const std::string& eventName, const Parameters& parameters);
  // Once per installation: guarded by the integer preference "event_" + name + "_tracked".
  static void LogEventOnce(const std::string& eventName);
  static void SetProperty(const std::string& propertyName, const std::string& propertyValue);
  static void SetConsent(bool hasConsent);
  static void RequestAppInstanceId();
  static std::string GetAppInstanceId();
  static void FirebaseInstallationAuthToken();
  // No effect on this platform.
  static void InitializeConfig(int minimumFetchInterval);
  static void FetchConfig();
  static void ManualRegisterNotification();
};

}  // namespace Mireo::VidavIzudid

#include "sdk/facade/SdkParts.h"

namespace Mireo::VidavIzudid {

// The facade's analytics back end: the analytics bridge above.
class FirebaseAnalyticsBridge : public IAnalyticsBridge {
 public:
  void LogEvent(const std::string& name, const std::map<std::string, std::any>& parameters) override {
    FirebaseBinding::LogEvent(name, parameters);
  }
  void SetUserProperty(const std::string& name, const std::string& value) override {
    FirebaseBinding::SetProperty(name, value);
  }
  void RegisterForNotifications() override { FirebaseBinding::ManualRegisterNotification(); }
  static FirebaseAnalyticsBridge& Shared() {
    static FirebaseAnalyticsBridge bridge;
    return bridge;
  }
};

}  // namespace Mireo::VidavIzudid
