#pragma once
// Stand-in for the remote-configuration back end: what a fetch answers comes from a JSON
// settings file (--remote-config FILE) or from tests:
//   {"outcome": "success" | "failure" | "none", "delay": 0.5, "values": {"KEY": "TRUE"},
//    "json": "{\"KEY\": 1}"}
// "none" never answers (a device without the back end). Values are kept as text; numbers
// and bools in the file are taken in their text form. With "json", a success delivers
// that text whole through the JSON receiver instead of the key/value list.
//
// Install() answers the Java class of the remote-configuration library on the Java
// bridge: getInstance(), initialize(interval), fetch() and getRemoteConfigs() (a list
// with size() and get(i); each element's fields key and value are read as calls of
// those names). Answers go to the scene object "FirebaseRemoteConfig" as native messages.
#include <filesystem>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

namespace Platform {

class Host;

struct RemoteConfigAnswer {
  enum class Outcome { Success, Failure, None };
  Outcome outcome = Outcome::Success;
  double delaySeconds = 0.0;  // real seconds between the fetch and its answer
  std::map<std::string, std::string> values;
  std::optional<std::string> json;  // delivered as text through the JSON receiver
};

const char* OutcomeName(RemoteConfigAnswer::Outcome outcome);

struct RemoteConfigStandIn {
  static constexpr const char* kClassName = "com.mireo.sdk.firebaseremoteconfig.NativeFirebaseRemoteConfig";
  static constexpr const char* kReceiverObject = "FirebaseRemoteConfig";
  // Answers the bridge calls from now on (again after JavaBridge::Reset()).
  static void Install();
  static const RemoteConfigAnswer& settings();
  static void Configure(RemoteConfigAnswer answer);
  // Throws std::invalid_argument naming `origin` and the field that is wrong.
  static RemoteConfigAnswer Parse(const nlohmann::json& doc, const std::string& origin);
  static void LoadSettingsFile(const std::filesystem::path& file);

  // A fetch request: counts it and returns what the back end answers (and when).
  static RemoteConfigAnswer Fetch();
  static int fetchCount();
  // Default answer (success, no values, no delay) and no fetches.
  static void Reset();
};

// --remote-config FILE and the scenario step "remote_config" {outcome, delay, values}.
void RegisterRemoteConfigModule(Host& host);

}  // namespace Platform
