/*
 * Plays the back end of a remote-configuration library: calls on the Java bridge are answered from
 * a configurable RemoteConfigAnswer. Settings arrive as JSON through Parse and Configure; the
 * fetch handler set by Install reads them and replies with a message to a scene object, at once or
 * after a delay. A caller fetches, waits for the success message, then asks for the list and reads
 * its entries by object id. The handlers and static functions share one State, reached through S()
 * and replaced by Reset.
 */
#include "platform/remoteconfig/RemoteConfigStandIn.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "platform/bridge/JavaBridge.h"
#include "platform/host/EventsFile.h"
#include "platform/host/Host.h"
#include "platform/io/AtomicFile.h"
#include "platform/runtime/ProcessServices.h"
#include "platform/sdks/common/CallLog.h"
#include "platform/sdks/common/StandInAnswer.h"

namespace Platform {

namespace {
struct State {
  RemoteConfigAnswer answer;
  int fetches = 0;
  // What the library holds after its last successful fetch, and the list objects handed out.
  std::vector<std::pair<std::string, std::string>> fetched;
  // Keyed by the bridge's object id. A list keeps the copy of `fetched` made when it was handed
  // out, so a later fetch does not change it; entries stay until Reset.
  std::map<int64_t, std::vector<std::pair<std::string, std::string>>> lists;
  std::map<int64_t, std::pair<std::string, std::string>> elements;
  JavaObject instance;
  // Compared by AnswerLater to tell whether a waiting reply still belongs to the current state.
  uint64_t generation = 1;
};
// Built on first use. That first call also registers Reset with ProcessServices, once, because a
// function-local static is initialised a single time.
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

// Starts from a default answer, so a field left out means its default and not the setting in force
// before. An unknown key throws, which catches misspelt fields.
RemoteConfigAnswer RemoteConfigStandIn::Parse(const nlohmann::json& doc, const std::string& origin) {
  if (!doc.is_object()) Bad(origin, "expected an object {\"outcome\", \"delay\", \"values\"}");
  RemoteConfigAnswer a;
  for (auto& [key, value] : doc.items()) {
    if (key == "outcome") {
      // A value that is not text matches none of the three names and ends in the same error.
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
      // Values become text: true gives "TRUE", 3 gives "3" and 1.50 gives "1.5". Null, arrays and
      // nested objects are refused.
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
    } else if (key == "json") {
      if (!value.is_string()) Bad(origin, "field 'json': expected the configuration as a text, got " + value.dump());
      a.json = value.get<std::string>();
    } else if (key != "at" && key != "do") {
      // The keys "at" and "do" pass without effect, since the scenario command hands its whole
      // step to Parse.
      Bad(origin, "unknown field '" + key + "' (expected outcome, delay, values, json)");
    }
  }
  return a;
}

void RemoteConfigStandIn::LoadSettingsFile(const std::filesystem::path& file) {
  auto text = ReadWholeFile(file);
  if (!text) Bad(file.string(), "cannot be read");
  // With exceptions turned off a syntax error gives a discarded value, so the error raised below
  // can name the file.
  auto doc = nlohmann::json::parse(*text, nullptr, false);
  if (doc.is_discarded()) Bad(file.string(), "is not valid JSON");
  // Parse throws before Configure runs, so a bad file leaves the current answer in place.
  Configure(Parse(doc, file.string()));
}

// The count goes up before the event is written, so the first fetch is recorded as number 1.
RemoteConfigAnswer RemoteConfigStandIn::Fetch() {
  ++S().fetches;
  EventsFile::Write("remote_config_fetch", {{"fetch", S().fetches}, {"outcome", OutcomeName(S().answer.outcome)}});
  return S().answer;
}

int RemoteConfigStandIn::fetchCount() { return S().fetches; }
void RemoteConfigStandIn::Reset() {
  // The generation must outlive the state it belongs to: if it fell back to 1, a reply left
  // waiting from generation 1 would match again and be sent.
  uint64_t next = S().generation + 1;
  S() = State{};
  S().generation = next;
}

namespace {
// Captures the generation at the time of the request and compares it when the reply is due; after
// a Reset in between, the reply is dropped.
void AnswerLater(double delaySeconds, std::string method, std::string argument) {
  uint64_t generation = S().generation;
  auto send = [generation, method = std::move(method), argument = std::move(argument)] {
    if (S().generation == generation) JavaBridge::SendMessage(RemoteConfigStandIn::kReceiverObject, method, argument);
  };
  if (delaySeconds <= 0)
    send();  // delivered at the next frame boundary
  else
    Platform::StandIns::After(delaySeconds, std::move(send));
}
}  // namespace

void RemoteConfigStandIn::Install() {
  JavaBridge::SetHandler(kClassName, "getInstance", [](const JavaCall&) -> JavaValue {
    if (!S().instance) S().instance = JavaBridge::NewObject(kClassName);
    return S().instance;
  });
  JavaBridge::SetHandler(kClassName, "initialize", [](const JavaCall& c) -> JavaValue {
    // A missing argument, or one that is not an integer, is recorded as interval 0.
    int64_t interval = !c.args.empty() && std::holds_alternative<int64_t>(c.args[0]) ? std::get<int64_t>(c.args[0]) : 0;
    StandIns::CallLog::Record("remoteconfig", "initialize", {{"minimumFetchInterval", std::to_string(interval)}});
    AnswerLater(0, "OnInitializeSucceeded", "");
    return {};
  });
  JavaBridge::SetHandler(kClassName, "fetch", [](const JavaCall&) -> JavaValue {
    StandIns::CallLog::Record("remoteconfig", "fetch");
    RemoteConfigAnswer a = Fetch();
    switch (a.outcome) {
      case RemoteConfigAnswer::Outcome::None: break;
      case RemoteConfigAnswer::Outcome::Failure: AnswerLater(a.delaySeconds, "OnFetchFailed", ""); break;
      case RemoteConfigAnswer::Outcome::Success:
        if (a.json) {
          AnswerLater(a.delaySeconds, "ConfigJsonReceiver", *a.json);
        } else {
          // Copied out of a std::map, so the list is in key order. A JSON answer takes the other
          // branch and leaves the earlier list as it was.
          S().fetched.assign(a.values.begin(), a.values.end());
          AnswerLater(a.delaySeconds, "OnFetchSucceeded", "");
        }
        break;
    }
    return {};
  });
  JavaBridge::SetHandler(kClassName, "getRemoteConfigs", [](const JavaCall&) -> JavaValue {
    JavaObject list = JavaBridge::NewObject("java.util.List");
    S().lists[list.id] = S().fetched;
    return list;
  });
  JavaBridge::SetHandler("java.util.List", "size", [](const JavaCall& c) -> JavaValue {
    auto it = S().lists.find(c.instance);
    return static_cast<int64_t>(it == S().lists.end() ? 0 : it->second.size());
  });
  JavaBridge::SetHandler("java.util.List", "get", [](const JavaCall& c) -> JavaValue {
    auto it = S().lists.find(c.instance);
    // A missing or non-integer index becomes -1, which the range check below turns into an empty
    // result.
    int64_t i = c.args.empty() || !std::holds_alternative<int64_t>(c.args[0]) ? -1 : std::get<int64_t>(c.args[0]);
    if (it == S().lists.end() || i < 0 || i >= static_cast<int64_t>(it->second.size())) return {};
    JavaObject element = JavaBridge::NewObject("RemoteConfigEntry");
    // Asking twice for the same index makes two objects, each with its own copy of the pair.
    S().elements[element.id] = it->second[static_cast<size_t>(i)];
    return element;
  });
  for (const char* field : {"key", "value"}) {
    bool isKey = std::string(field) == "key";
    JavaBridge::SetHandler("RemoteConfigEntry", field, [isKey](const JavaCall& c) -> JavaValue {
      auto it = S().elements.find(c.instance);
      if (it == S().elements.end()) return {};
      return isKey ? it->second.first : it->second.second;
    });
  }
}

void RegisterRemoteConfigModule(Host& host) {
  RemoteConfigStandIn::Install();
  host.options().Add("--remote-config", "FILE",
                     "how the remote configuration answers: {\"outcome\", \"delay\", \"values\"}",
                     [](const std::string& v) { RemoteConfigStandIn::LoadSettingsFile(v); });
  host.scenario().Register(
      "remote_config", "set how the next remote-configuration fetches answer: {\"outcome\", \"delay\", \"values\"}",
      [](const nlohmann::json& step) { RemoteConfigStandIn::Configure(RemoteConfigStandIn::Parse(step, "step")); });
}

}  // namespace Platform
