#pragma once
// The remote-configuration module of the SDK. It lives on the child object
// "FirebaseRemoteConfig" of the SDK object and talks to the publisher's Java class of the
// remote-configuration library over the Java bridge, which answers with native messages
// to that object (on the desktop, the stand-in driven by --remote-config). A successful
// fetch sets both flags before raising its event; a failed one only firebaseConfigFetched.
// On a device without Google services nothing is called.
#include <map>
#include <string>

#include "platform/bridge/JavaBridge.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"

namespace Mireo::VidavIzudid {

class FirebaseRemoteConfig : public Platform::Component, public Platform::NativeMessageReceiver {
 public:
  static constexpr const char* kObjectName = "FirebaseRemoteConfig";
  static constexpr int kMinimumFetchIntervalSeconds = 3600;
  static constexpr const char* kJavaClass = "com.mireo.sdk.firebaseremoteconfig.NativeFirebaseRemoteConfig";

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
  // Copy the library's values, then the (forced) fetch-succeeded path.
  void OnFetchSucceeded();
  void OnForceFetchSucceeded();
  // A JSON object text replaces the values (each in its text form), then the
  // fetch-succeeded path; an empty text keeps the values and succeeds too. A text that
  // is not a JSON object is a failed fetch: the values stay as they were.
  void ConfigJsonReceiver(const std::string& json);
  void OnNativeMessage(const std::string& method, const std::string& argument) override;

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
  void CopyRemoteConfigs();

  Platform::JavaObject m_remoteConfigJava;
  std::map<std::string, std::string> m_remoteConfigs;
  int m_minimumFetchInterval = kMinimumFetchIntervalSeconds;
  bool m_initialized = false;
};

}  // namespace Mireo::VidavIzudid
