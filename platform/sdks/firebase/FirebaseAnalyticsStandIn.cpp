/*
 * Turns analytics bridge calls into JSON lines and gates them by consent. LogEvent builds a line
 * from the event name, the bundle's contents and the current user properties, then queues, sends
 * or drops it. SetConsent later empties that queue, and Send appends to the file and to the
 * in-memory list. The two identifier requests go another way: AnswerToReceiver passes their
 * configured values through Deliver to the receiver object.
 */
#include "platform/sdks/firebase/FirebaseAnalyticsStandIn.h"

#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/bridge/JavaBridge.h"
#include "platform/clock/UtcClock.h"
#include "platform/io/Paths.h"
#include "platform/runtime/BoundedRecord.h"
#include "platform/runtime/Console.h"
#include "platform/sdks/common/CallLog.h"
#include "platform/sdks/firebase/AndroidBundle.h"

namespace Platform::StandIns {

namespace {
// Events held on the device before the consent is known; the oldest go first beyond this.
constexpr size_t kMaxWaiting = 500;

struct State {
  std::mutex mutex;
  FirebaseAnalyticsSettings settings;
  std::optional<bool> consent;
  nlohmann::json userProperties = nlohmann::json::object();
  std::vector<nlohmann::json> waiting;
  BoundedRecord<nlohmann::json> sent;
};
State& S() {
  static State s;
  return s;
}

// Opens the file for each line, so the line is flushed when `out` goes out of scope. If the file
// can't be opened, the line is left out of it, though Send still keeps it in `sent`.
void Append(const nlohmann::json& line) {
  std::filesystem::path file = Paths::persistentDataPath() / FirebaseAnalyticsStandIn::kFileName;
  std::ofstream out(file, std::ios::app);
  if (!out) {
    Console::Warning("Analytics stand-in cannot write " + file.string());
    return;
  }
  out << line.dump() << '\n';
}

// Called with the lock held.
void Send(nlohmann::json line) {
  Append(line);
  S().sent.push_back(std::move(line));
}

void LogEvent(const JavaCall& call) {
  nlohmann::json parameters = nlohmann::json::object();
  if (call.args.size() > 1)
    if (auto* bundle = std::get_if<JavaObject>(&call.args[1])) {
      // Read first, then released, since Release erases the entry; without the release, the map
      // would keep the entry of each logged bundle.
      parameters = AndroidBundle::Contents(bundle->id);
      AndroidBundle::Release(bundle->id);
    }
  std::string name = call.Text(0);
  // Recorded before the consent is looked at, so events that are dropped below still show in the
  // call log.
  CallLog::Record(FirebaseAnalyticsStandIn::kParty, "logEvent", {{"name", name}, {"parameters", parameters.dump()}});
  std::lock_guard lock(S().mutex);
  // The user properties are copied into the line, so a queued event keeps the values in force when
  // it was logged.
  nlohmann::json line = {
      {"time", UtcClock::Now()}, {"name", name}, {"parameters", parameters}, {"userProperties", S().userProperties}};
  if (!S().consent) {
    // At 500 waiting events the oldest is erased before the new one is added, so the queue stays
    // at 500.
    if (S().waiting.size() >= kMaxWaiting) S().waiting.erase(S().waiting.begin());
    S().waiting.push_back(std::move(line));
  } else if (*S().consent) {
    Send(std::move(line));
  }
}

void SetConsent(bool granted) {
  CallLog::Record(FirebaseAnalyticsStandIn::kParty, "setConsent", {{"consent", granted ? "true" : "false"}});
  std::lock_guard lock(S().mutex);
  S().consent = granted;
  // The lock is held from setting the consent until the queue is sent, so an event logged
  // meanwhile comes after the waiting ones.
  auto waiting = std::move(S().waiting);
  S().waiting.clear();
  if (granted)
    for (auto& line : waiting) Send(std::move(line));
}

void AnswerToReceiver(const Answer& answer, const char* method, std::string value) {
  // The value is captured by copy, so a Configure during the delay does not change it. A failing
  // answer sends no message at all.
  Deliver(answer, [method, value](bool failed) {
    if (!failed) JavaBridge::SendMessage(FirebaseAnalyticsStandIn::kReceiverObject, method, value);
  });
}
}  // namespace

FirebaseAnalyticsSettings FirebaseAnalyticsSettings::Parse(const nlohmann::json& doc, const std::string& where,
                                                           const FirebaseAnalyticsSettings& base) {
  if (!doc.is_object()) throw std::invalid_argument(where + ": expected an object of analytics settings");
  // Fields missing from the document keep the base's values: {"authToken": "delay:2"} changes the
  // token's timing and leaves appInstanceId alone. "party" is accepted and ignored.
  FirebaseAnalyticsSettings s = base;
  for (auto& [key, v] : doc.items()) {
    if (key == "appInstanceId")
      s.appInstanceId = Answer::Parse(v, where + " field 'appInstanceId'");
    else if (key == "authToken")
      s.authToken = Answer::Parse(v, where + " field 'authToken'");
    else if (key != "party")
      throw std::invalid_argument(where + ": unknown field '" + key + "' (expected appInstanceId, authToken)");
  }
  return s;
}

void FirebaseAnalyticsStandIn::Install() {
  // LogEvent reads its parameters from AndroidBundle, so the bundle's handlers must be in place
  // before the game fills a bundle.
  AndroidBundle::Install();
  JavaBridge::SetHandler(kClassName, "logEvent", [](const JavaCall& c) -> JavaValue {
    LogEvent(c);
    return {};
  });
  JavaBridge::SetHandler(kClassName, "setUserProperty", [](const JavaCall& c) -> JavaValue {
    CallLog::Record(kParty, "setUserProperty", {{"name", c.Text(0)}, {"value", c.Text(1)}});
    std::lock_guard lock(S().mutex);
    S().userProperties[c.Text(0)] = c.Text(1);
    return {};
  });
  JavaBridge::SetHandler(kClassName, "setConsent", [](const JavaCall& c) -> JavaValue {
    SetConsent(c.Bool(0));
    return {};
  });
  JavaBridge::SetHandler(kClassName, "getAppInstanceId", [](const JavaCall&) -> JavaValue {
    CallLog::Record(kParty, "getAppInstanceId");
    AnswerToReceiver(S().settings.appInstanceId, "AppInstanceIdReceived", S().settings.appInstanceIdValue);
    return {};
  });
  JavaBridge::SetHandler(kClassName, "getFirebaseInstallationAuthToken", [](const JavaCall&) -> JavaValue {
    CallLog::Record(kParty, "getFirebaseInstallationAuthToken");
    AnswerToReceiver(S().settings.authToken, "FirebaseInstallationAuthTokenReceived", S().settings.authTokenValue);
    return {};
  });
}

void FirebaseAnalyticsStandIn::Configure(FirebaseAnalyticsSettings settings) {
  std::lock_guard lock(S().mutex);
  S().settings = std::move(settings);
}
const FirebaseAnalyticsSettings& FirebaseAnalyticsStandIn::settings() { return S().settings; }

std::optional<bool> FirebaseAnalyticsStandIn::consent() {
  std::lock_guard lock(S().mutex);
  return S().consent;
}

std::vector<nlohmann::json> FirebaseAnalyticsStandIn::sent() {
  std::lock_guard lock(S().mutex);
  return S().sent;
}

size_t FirebaseAnalyticsStandIn::waitingCount() {
  std::lock_guard lock(S().mutex);
  return S().waiting.size();
}

void FirebaseAnalyticsStandIn::Reset() {
  std::lock_guard lock(S().mutex);
  S().consent.reset();
  S().userProperties = nlohmann::json::object();
  S().waiting.clear();
  // Only the list in memory is emptied; lines already in the file stay, and new ones are appended
  // after them.
  S().sent.clear();
}

}  // namespace Platform::StandIns
