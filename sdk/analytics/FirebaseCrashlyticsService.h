/*
 * Splits crash reporting into an abstract interface for callers and an Android class that
 * implements it on top of the framework's service base. Code that looks the service up by
 * interface can report but can't subscribe to the lifecycle events, which belong to the concrete
 * class.
 */
#pragma once
// The crash-reporting service: a framework service (found through the service host)
// whose operations go to the publisher's Java crash-reporting class.
#include <string>

#include "framework/core/Core.h"
#include "platform/runtime/Event.h"

namespace Vantor::Native {

class IFirebaseCrashlyticsService {
 public:
  virtual ~IFirebaseCrashlyticsService() = default;
  // The static type of the value picks the overload. A double such as 1.5 does not compile, since
  // int, float and bool are equally good conversions, while 1.5f does.
  virtual void SetCustomKey(const std::string& key, const std::string& value) = 0;
  virtual void SetCustomKey(const std::string& key, int value) = 0;
  virtual void SetCustomKey(const std::string& key, float value) = 0;
  virtual void SetCustomKey(const std::string& key, bool value) = 0;
  virtual void LogMessage(const std::string& message) = 0;
  virtual void SetUserId(const std::string& identifier) = 0;
  virtual void LogException(const std::string& description) = 0;
  virtual void SetCrashlyticsCollectionEnabled(bool enabled) = 0;
  virtual void CrashlyticsCrash() = 0;
};

}  // namespace Vantor::Native

namespace VQSDK::FirebaseCrashlytics::Android {

class AndroidFirebaseCrashlyticsService : public Vantor::CoreService,
                                          public Vantor::Native::IFirebaseCrashlyticsService {
 public:
  static constexpr const char* TypeName = "VQSDK.FirebaseCrashlytics.Android.AndroidFirebaseCrashlyticsService";
  // The bridge is given this class name as text, so the compiler can't catch a mismatch: renaming
  // the Java class means changing this string too.
  static constexpr const char* FirebaseCrashlyticsJavaClass = "com.mireo.sdk.firebase.FCrashlytics";

  // Raised around the change of the initialised flag; a repeated Initialize or Deinitialize that
  // is turned down with a warning raises none of them.
  Platform::Event<> WillInitialize, InitializationSucceeded, InitializationFailed, WillDeinitialize, Deinitialized;

  void Initialize() override;
  void Deinitialize() override;

  void SetCustomKey(const std::string& key, const std::string& value) override;
  void SetCustomKey(const std::string& key, int value) override;
  void SetCustomKey(const std::string& key, float value) override;
  void SetCustomKey(const std::string& key, bool value) override;
  void LogMessage(const std::string& message) override;
  void SetUserId(const std::string& identifier) override;
  void LogException(const std::string& description) override;
  void SetCrashlyticsCollectionEnabled(bool enabled) override;
  void CrashlyticsCrash() override;
};

}  // namespace VQSDK::FirebaseCrashlytics::Android
