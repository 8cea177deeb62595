#pragma once
// The remote-configuration module of the SDK. It lives on the child object
// "FirebaseRemoteConfig" of the SDK object; its back end is the platform's
// remote-configuration service (on the desktop, the stand-in driven by --remote-config).
// A successful fetch sets both flags before raising its event; a failed one only
// firebaseConfigFetched.
#include <map>
#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"

namespace Mireo::VidavIzudid {

class FirebaseRemoteConfig : public Platform::Component {
 public:
  static constexpr const char* kObjectName = "FirebaseRemoteConfig";
  static constexpr int kMinimumFetchIntervalSeconds = 3600;

  // Process-wide state.
  static inline bool FirebaseConfigInitialized = false;  // initialisation requested
  static inline bool firebaseConfigReady = false;        // a fetch succeeded
  static inline bool firebaseConfigFetched = false;      // a fetch finished, either way
  static inline Platform::Ref<FirebaseRemoteConfig> instance;

  static inline Platform::Event<> FirebaseRemoteConfigInitializedSuccessfulEvent;
  static inline Platform::Event<> FirebaseRemoteConfigInitializedFailEvent;  // never raised
  static inline Platform::Event<> FirebaseRemoteConfigFetchedSuccessfulEvent;
  static inline Platform::Event<> FirebaseRemoteConfigForceFetchedSuccessfulEvent;
  static inline Platform::Event<> FirebaseRemoteConfigFetchedFailEvent;

  // Requires the module's object to exist (created by the SDK's start).
  static void Initialize();
  static void TestMode();
  static void FetchFirebaseRemoteConfig();
  // The fetched text value, or the empty string.
  static std::string GetValueForKey(const std::string& key);

  // Answers of the back end.
  void ConfigInitialized(const std::string& message);
  void OnInitializeSucceeded();
  void ConfigLoadFailed(const std::string& message);
  void OnInitializeFailed();
  void OnFetchFailed();
  void OnFetchSucceeded(const std::map<std::string, std::string>& values);
  void OnForceFetchSucceeded(const std::map<std::string, std::string>& values);
  // A JSON object text replaces the values (each in its text form); then, empty or not,
  // the fetch-succeeded path.
  void ConfigJsonReceiver(const std::string& json);

  void OnCreate() override;
  void OnDestroy() override;

  const std::map<std::string, std::string>& remoteConfigs() const { return m_remoteConfigs; }
  int minimumFetchIntervalSeconds() const { return m_minimumFetchInterval; }

  // Flags and subscribers as at process start (tests that boot several times).
  static void ResetStaticState();

 private:
  void InitializeInstance(int minimumFetchInterval);
  void Fetch();
  void FetchSucceededPath(bool forced);
  Platform::Routine DeliverAnswer(double delaySeconds, int outcome, std::map<std::string, std::string> values);

  std::map<std::string, std::string> m_remoteConfigs;
  int m_minimumFetchInterval = kMinimumFetchIntervalSeconds;
  bool m_initialized = false;
};

}  // namespace Mireo::VidavIzudid
