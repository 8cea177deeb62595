#include "sdk/facade/FirebaseRemoteConfig.h"

#include <nlohmann/json.hpp>

#include "platform/host/EventsFile.h"
#include "platform/remoteconfig/RemoteConfigStandIn.h"
#include "platform/runtime/Console.h"

namespace Mireo::VidavIzudid {

using Platform::RemoteConfigAnswer;

void FirebaseRemoteConfig::OnCreate() { instance = this; }

void FirebaseRemoteConfig::OnDestroy() {
  if (instance.get() == this) instance.reset();
}

void FirebaseRemoteConfig::Initialize() {
  FirebaseConfigInitialized = true;
  if (auto* i = instance.get()) i->InitializeInstance(kMinimumFetchIntervalSeconds);
}

void FirebaseRemoteConfig::TestMode() {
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
  m_initialized = true;
  // The back end accepts the initialisation at once.
  OnInitializeSucceeded();
}

void FirebaseRemoteConfig::Fetch() {
  if (!m_initialized) return;
  RemoteConfigAnswer answer = Platform::RemoteConfigStandIn::Fetch();
  if (answer.outcome == RemoteConfigAnswer::Outcome::None) {
    Platform::EventsFile::Write("remote_config", {{"outcome", "none"}});
    return;
  }
  StartRoutine(DeliverAnswer(answer.delaySeconds, static_cast<int>(answer.outcome), std::move(answer.values)));
}

Platform::Routine FirebaseRemoteConfig::DeliverAnswer(double delaySeconds, int outcome,
                                                      std::map<std::string, std::string> values) {
  if (delaySeconds > 0) co_await Platform::Wait::RealSeconds(delaySeconds);
  if (outcome == static_cast<int>(RemoteConfigAnswer::Outcome::Success))
    OnFetchSucceeded(values);
  else
    OnFetchFailed();
}

void FirebaseRemoteConfig::ConfigInitialized(const std::string&) {
  if (!FirebaseRemoteConfigInitializedSuccessfulEvent.Empty()) FirebaseRemoteConfigInitializedSuccessfulEvent.Invoke();
}
void FirebaseRemoteConfig::OnInitializeSucceeded() { ConfigInitialized({}); }

void FirebaseRemoteConfig::ConfigLoadFailed(const std::string&) {
  firebaseConfigFetched = true;
  Platform::EventsFile::Write("remote_config", {{"outcome", "failure"}});
  if (!FirebaseRemoteConfigFetchedFailEvent.Empty()) FirebaseRemoteConfigFetchedFailEvent.Invoke();
}
void FirebaseRemoteConfig::OnInitializeFailed() { ConfigLoadFailed({}); }
void FirebaseRemoteConfig::OnFetchFailed() { ConfigLoadFailed({}); }

void FirebaseRemoteConfig::OnFetchSucceeded(const std::map<std::string, std::string>& values) {
  m_remoteConfigs = values;
  FetchSucceededPath(false);
}

void FirebaseRemoteConfig::OnForceFetchSucceeded(const std::map<std::string, std::string>& values) {
  m_remoteConfigs = values;
  FetchSucceededPath(true);
}

void FirebaseRemoteConfig::ConfigJsonReceiver(const std::string& json) {
  if (!json.empty()) {
    auto doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_object()) {
      m_remoteConfigs.clear();
      for (auto& [k, v] : doc.items()) m_remoteConfigs[k] = v.is_string() ? v.get<std::string>() : v.dump();
    } else {
      Platform::Console::Warning("FirebaseRemoteConfig - the received configuration is not a JSON object");
    }
  }
  FetchSucceededPath(false);
}

void FirebaseRemoteConfig::FetchSucceededPath(bool forced) {
  firebaseConfigReady = true;
  firebaseConfigFetched = true;
  nlohmann::json keys = nlohmann::json::array();
  for (auto& [k, v] : m_remoteConfigs) keys.push_back(k);
  Platform::EventsFile::Write("remote_config", {{"outcome", "success"}, {"forced", forced}, {"keys", keys}});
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
