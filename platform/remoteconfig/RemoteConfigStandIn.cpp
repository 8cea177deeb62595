#include "platform/remoteconfig/RemoteConfigStandIn.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/host/EventsFile.h"
#include "platform/host/Host.h"
#include "platform/io/AtomicFile.h"
#include "platform/runtime/ProcessServices.h"

namespace Platform {

namespace {
struct State {
  RemoteConfigAnswer answer;
  int fetches = 0;
};
State& S() {
  static State s;
  static const bool registered = ProcessServices::AddReset("RemoteConfigStandIn", &RemoteConfigStandIn::Reset);
  (void)registered;
  return s;
}
[[noreturn]] void Bad(const std::string& origin, const std::string& what) {
  throw std::invalid_argument("remote configuration settings '" + origin + "': " + what);
}
}  // namespace

const char* OutcomeName(RemoteConfigAnswer::Outcome outcome) {
  switch (outcome) {
    case RemoteConfigAnswer::Outcome::Success: return "success";
    case RemoteConfigAnswer::Outcome::Failure: return "failure";
    case RemoteConfigAnswer::Outcome::None: return "none";
  }
  return "none";
}

const RemoteConfigAnswer& RemoteConfigStandIn::settings() { return S().answer; }
void RemoteConfigStandIn::Configure(RemoteConfigAnswer answer) { S().answer = std::move(answer); }

RemoteConfigAnswer RemoteConfigStandIn::Parse(const nlohmann::json& doc, const std::string& origin) {
  if (!doc.is_object()) Bad(origin, "expected an object {\"outcome\", \"delay\", \"values\"}");
  RemoteConfigAnswer a;
  for (auto& [key, value] : doc.items()) {
    if (key == "outcome") {
      std::string o = value.is_string() ? value.get<std::string>() : "";
      if (o == "success")
        a.outcome = RemoteConfigAnswer::Outcome::Success;
      else if (o == "failure")
        a.outcome = RemoteConfigAnswer::Outcome::Failure;
      else if (o == "none")
        a.outcome = RemoteConfigAnswer::Outcome::None;
      else
        Bad(origin, "field 'outcome': expected \"success\", \"failure\" or \"none\", got " + value.dump());
    } else if (key == "delay") {
      if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < 0)
        Bad(origin, "field 'delay': expected seconds (a number >= 0), got " + value.dump());
      a.delaySeconds = value.get<double>();
    } else if (key == "values") {
      if (!value.is_object()) Bad(origin, "field 'values': expected an object of key/value pairs");
      for (auto& [k, v] : value.items()) {
        if (v.is_string())
          a.values[k] = v.get<std::string>();
        else if (v.is_boolean())
          a.values[k] = v.get<bool>() ? "TRUE" : "FALSE";
        else if (v.is_number())
          a.values[k] = v.dump();
        else
          Bad(origin, "field 'values." + k + "': expected text, a number or a bool, got " + v.dump());
      }
    } else if (key != "at" && key != "do") {
      Bad(origin, "unknown field '" + key + "' (expected outcome, delay, values)");
    }
  }
  return a;
}

void RemoteConfigStandIn::LoadSettingsFile(const std::filesystem::path& file) {
  auto text = ReadWholeFile(file);
  if (!text) Bad(file.string(), "cannot be read");
  auto doc = nlohmann::json::parse(*text, nullptr, false);
  if (doc.is_discarded()) Bad(file.string(), "is not valid JSON");
  Configure(Parse(doc, file.string()));
}

RemoteConfigAnswer RemoteConfigStandIn::Fetch() {
  ++S().fetches;
  EventsFile::Write("remote_config_fetch", {{"fetch", S().fetches}, {"outcome", OutcomeName(S().answer.outcome)}});
  return S().answer;
}

int RemoteConfigStandIn::fetchCount() { return S().fetches; }
void RemoteConfigStandIn::Reset() { S() = State{}; }

void RegisterRemoteConfigModule(Host& host) {
  host.options().Add("--remote-config", "FILE",
                     "how the remote configuration answers: {\"outcome\", \"delay\", \"values\"}",
                     [](const std::string& v) { RemoteConfigStandIn::LoadSettingsFile(v); });
  host.scenario().Register(
      "remote_config", "set how the next remote-configuration fetches answer: {\"outcome\", \"delay\", \"values\"}",
      [](const nlohmann::json& step) { RemoteConfigStandIn::Configure(RemoteConfigStandIn::Parse(step, "step")); });
}

}  // namespace Platform
