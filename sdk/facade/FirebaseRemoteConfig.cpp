/*
 * Sends remote-configuration requests to a Java object and keeps the answers in a map of strings.
 * The static entry points forward to the one registered instance and do nothing without it, while
 * replies return through OnNativeMessage, which dispatches them by name. Initialisation has to
 * obtain the Java object before a fetch can go out. Fetch outcomes end in FetchSucceededPath or
 * ConfigLoadFailed, which set flags, write a record and notify subscribers.
 */
#include "sdk/facade/FirebaseRemoteConfig.h"

#include <nlohmann/json.hpp>

#include "platform/host/EventsFile.h"
#include "platform/runtime/Console.h"
#include "sdk/analytics/AndroidUtils.h"

namespace Mireo::VidavIzudid {

using Platform::JavaBridge;

void FirebaseRemoteConfig::OnCreate() { instance = this; }

void FirebaseRemoteConfig::OnDestroy() {
  // Clears the reference only if it still points here, so destroying an older component can't
  // unregister a newer one.
  if (instance.get() == this) instance.reset();
}

void FirebaseRemoteConfig::Initialize() {
  FirebaseConfigInitialized = true;
  if (auto* i = instance.get()) i->InitializeInstance(kMinimumFetchIntervalSeconds);
}

void FirebaseRemoteConfig::TestMode() {
  // Uses an interval of 0 instead of 3600 seconds. If the Java object already exists it is reused
  // and told to initialise again.
  if (auto* i = instance.get()) i->InitializeInstance(0);
}

void FirebaseRemoteConfig::FetchFirebaseRemoteConfig() {
  if (auto* i = instance.get()) i->Fetch();
}

std::string FirebaseRemoteConfig::GetValueForKey(const std::string& key) {
  auto* i = instance.get();
  if (!i) return {};
  auto it = i->m_remoteConfigs.find(key);
  return it == i->m_remoteConfigs.end() ? std::string() : it->second;
}

void FirebaseRemoteConfig::InitializeInstance(int minimumFetchInterval) {
  m_minimumFetchInterval = minimumFetchInterval;
  if (AndroidUtils::IsHmsOnly()) return;
  // The Java object is obtained once. If the call returns no object, m_initialized keeps its value
  // and a later initialisation tries again.
  if (!m_remoteConfigJava) {
    auto made = JavaBridge::CallStatic(kJavaClass, "getInstance");
    if (auto* o = std::get_if<Platform::JavaObject>(&made)) m_remoteConfigJava = *o;
  }
  if (!m_remoteConfigJava) return;
  m_initialized = true;
  JavaBridge::Call(m_remoteConfigJava, "initialize", {static_cast<int64_t>(minimumFetchInterval)});
}

void FirebaseRemoteConfig::Fetch() {
  if (!m_initialized || AndroidUtils::IsHmsOnly()) return;
  JavaBridge::Call(m_remoteConfigJava, "fetch");
}

void FirebaseRemoteConfig::OnNativeMessage(const std::string& method, const std::string& argument) {
  // These names are a contract with the sender; an unknown name is ignored.
  if (method == "ConfigInitialized")
    ConfigInitialized(argument);
  else if (method == "OnInitializeSucceeded")
    OnInitializeSucceeded();
  else if (method == "ConfigLoadFailed")
    ConfigLoadFailed(argument);
  else if (method == "OnInitializeFailed")
    OnInitializeFailed();
  else if (method == "OnFetchFailed")
    OnFetchFailed();
  else if (method == "OnFetchSucceeded")
    OnFetchSucceeded();
  else if (method == "OnForceFetchSucceeded")
    OnForceFetchSucceeded();
  else if (method == "ConfigJsonReceiver")
    ConfigJsonReceiver(argument);
}

void FirebaseRemoteConfig::CopyRemoteConfigs() {
  // Cleared first so that keys no longer in the configuration disappear. If the list then can't be
  // read, the map stays empty.
  m_remoteConfigs.clear();
  if (!m_remoteConfigJava) return;
  auto list = JavaBridge::Call(m_remoteConfigJava, "getRemoteConfigs");
  auto* listObject = std::get_if<Platform::JavaObject>(&list);
  if (!listObject) return;
  auto size = JavaBridge::Call(*listObject, "size");
  // A size that is not a 64-bit integer counts as 0, so nothing is copied.
  int64_t count = std::holds_alternative<int64_t>(size) ? std::get<int64_t>(size) : 0;
  for (int64_t i = 0; i < count; ++i) {
    auto element = JavaBridge::Call(*listObject, "get", {i});
    auto* e = std::get_if<Platform::JavaObject>(&element);
    if (!e) continue;
    auto key = JavaBridge::Call(*e, "key");
    auto value = JavaBridge::Call(*e, "value");
    auto* k = std::get_if<std::string>(&key);
    auto* v = std::get_if<std::string>(&value);
    // An entry with a text key but no text value is kept as an empty string, which GetValueForKey
    // callers can't tell from a missing key.
    if (k) m_remoteConfigs[*k] = v ? *v : std::string();
  }
}

void FirebaseRemoteConfig::ConfigInitialized(const std::string&) {
  if (!FirebaseRemoteConfigInitializedSuccessfulEvent.Empty()) FirebaseRemoteConfigInitializedSuccessfulEvent.Invoke();
}
void FirebaseRemoteConfig::OnInitializeSucceeded() { ConfigInitialized({}); }

void FirebaseRemoteConfig::ConfigLoadFailed(const std::string&) {
  // Failed initialisation lands here too, so code waiting for the fetch to finish is released.
  // firebaseConfigReady is left alone: after an earlier success it stays true and the old values
  // remain readable.
  firebaseConfigFetched = true;
  Platform::EventsFile::Write("remote_config", {{"outcome", "failure"}});
  if (!FirebaseRemoteConfigFetchedFailEvent.Empty()) FirebaseRemoteConfigFetchedFailEvent.Invoke();
}
void FirebaseRemoteConfig::OnInitializeFailed() { ConfigLoadFailed({}); }
void FirebaseRemoteConfig::OnFetchFailed() { ConfigLoadFailed({}); }

void FirebaseRemoteConfig::OnFetchSucceeded() {
  CopyRemoteConfigs();
  FetchSucceededPath(false);
}

void FirebaseRemoteConfig::OnForceFetchSucceeded() {
  CopyRemoteConfigs();
  FetchSucceededPath(true);
}

void FirebaseRemoteConfig::ConfigJsonReceiver(const std::string& json) {
  if (!json.empty()) {
    // With exceptions turned off, malformed text gives a discarded value that is not an object, so
    // the check below catches both broken JSON and valid JSON such as [1].
    auto doc = nlohmann::json::parse(json, nullptr, false);
    if (!doc.is_object()) {
      Platform::Console::Warning("FirebaseRemoteConfig - the received configuration is not a JSON object");
      ConfigLoadFailed("malformed configuration");
      return;
    }
    m_remoteConfigs.clear();
    // For {"a":"x","b":5,"c":true} the map holds x, 5 and true, the string without its quotes.
    for (auto& [k, v] : doc.items()) m_remoteConfigs[k] = v.is_string() ? v.get<std::string>() : v.dump();
  }
  FetchSucceededPath(false);
}

void FirebaseRemoteConfig::FetchSucceededPath(bool forced) {
  firebaseConfigReady = true;
  firebaseConfigFetched = true;
  nlohmann::json keys = nlohmann::json::array();
  for (auto& [k, v] : m_remoteConfigs) keys.push_back(k);
  // Records the key names but not their values.
  Platform::EventsFile::Write("remote_config", {{"outcome", "success"}, {"forced", forced}, {"keys", keys}});
  // Exactly one of the two events is chosen, so a subscriber to the ordinary event does not hear
  // of a forced fetch.
  auto& e = forced ? FirebaseRemoteConfigForceFetchedSuccessfulEvent : FirebaseRemoteConfigFetchedSuccessfulEvent;
  if (!e.Empty()) e.Invoke();
}

void FirebaseRemoteConfig::ResetStaticState() {
  FirebaseConfigInitialized = firebaseConfigReady = firebaseConfigFetched = false;
  instance.reset();
  FirebaseRemoteConfigInitializedSuccessfulEvent.Clear();
  FirebaseRemoteConfigInitializedFailEvent.Clear();
  FirebaseRemoteConfigFetchedSuccessfulEvent.Clear();
  FirebaseRemoteConfigForceFetchedSuccessfulEvent.Clear();
  FirebaseRemoteConfigFetchedFailEvent.Clear();
}

}  // namespace Mireo::VidavIzudid
