#pragma once
// Stand-in for the remote-configuration back end: what a fetch answers comes from a JSON
// settings file (--remote-config FILE) or from tests:
//   {"outcome": "success" | "failure" | "none", "delay": 0.5, "values": {"KEY": "TRUE"}}
// "none" never answers (a device without the back end). Values are kept as text; numbers
// and bools in the file are taken in their text form.
#include <filesystem>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace Platform {

class Host;

struct RemoteConfigAnswer {
  enum class Outcome { Success, Failure, None };
  Outcome outcome = Outcome::Success;
  double delaySeconds = 0.0;  // real seconds between the fetch and its answer
  std::map<std::string, std::string> values;
};

const char* OutcomeName(RemoteConfigAnswer::Outcome outcome);

struct RemoteConfigStandIn {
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
