/*
 * Collects crash context and reports from Java bridge calls and decides when reports leave the
 * device. Install's handlers update one shared state; Report copies that state into a JSON object,
 * and Settle sends or discards the waiting reports once the collection switch has a value. A fatal
 * report takes another path: WriteCrashReport saves it to disk, and a later Settle picks it up
 * from there.
 */
#include "platform/sdks/firebase/CrashReportingStandIn.h"

#include <cstdlib>
#include <deque>
#include <exception>
#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/bridge/JavaBridge.h"
#include "platform/host/EventsFile.h"
#include "platform/io/AtomicFile.h"
#include "platform/io/Paths.h"
#include "platform/runtime/BoundedRecord.h"
#include "platform/runtime/Console.h"
#include "platform/sdks/common/CallLog.h"

namespace Platform::StandIns {

namespace {
constexpr size_t kMaxLogLines = 64;

struct State {
  // Recursive locking matters for the terminate handler: it calls WriteCrashReport, which locks,
  // and it may run on a thread that already holds this mutex.
  std::recursive_mutex mutex;
  std::optional<bool> collection;
  std::map<std::string, std::string> keys;
  std::deque<std::string> logs;
  std::string userId;
  std::vector<nlohmann::json> pending;  // non-fatal reports waiting for the switch
  BoundedRecord<nlohmann::json> sent;
  bool abortOnCrash = true;
};
State& S() {
  static State s;
  return s;
}

std::filesystem::path ReportPath() { return Paths::persistentDataPath() / CrashReportingStandIn::kReportFile; }

// Callers hold the lock. The keys, log lines and user id are copied as they stand now, so later
// changes don't alter a report that waits.
nlohmann::json Report(const std::string& kind, const std::string& description) {
  return {{"kind", kind},
          {"description", description},
          {"keys", S().keys},
          {"logs", std::vector<std::string>(S().logs.begin(), S().logs.end())},
          {"userId", S().userId}};
}

void SendReport(nlohmann::json report) {
  CallLog::Record(CrashReportingStandIn::kParty, "sendReport",
                  {{"kind", report.value("kind", "")}, {"description", report.value("description", "")}});
  EventsFile::Write("crash_report_sent", {{"kind", report.value("kind", "")}});
  S().sent.push_back(std::move(report));
}

// The switch is set: reports of this run and the last run's crash go or are dropped.
void Settle() {
  // Callers hold the lock. While the switch is unset, both the pending list and the report file
  // stay untouched.
  if (!S().collection) return;
  std::vector<nlohmann::json> reports = std::move(S().pending);
  S().pending.clear();
  std::error_code ec;
  if (std::filesystem::exists(ReportPath(), ec)) {
    if (auto text = ReadWholeFile(ReportPath())) {
      // With exceptions turned off, malformed text yields a discarded value that is no object, so
      // it is skipped.
      auto doc = nlohmann::json::parse(*text, nullptr, false);
      // Goes to the front so that a saved crash is sent before the waiting reports.
      if (doc.is_object()) reports.insert(reports.begin(), doc);
    }
    // Removed whether or not it could be read, and before sending, so the next Settle does not
    // report the same crash again.
    std::filesystem::remove(ReportPath(), ec);
  }
  if (*S().collection) {
    for (auto& r : reports) SendReport(std::move(r));
  } else if (!reports.empty()) {
    CallLog::Record(CrashReportingStandIn::kParty, "deleteUnsentReports", {{"count", std::to_string(reports.size())}});
  }
}

std::string ValueText(const JavaValue& v) {
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  if (auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
  if (auto* i = std::get_if<int64_t>(&v)) return std::to_string(*i);
  // JSON output gives a short form, 0.1 as "0.1", where std::to_string would give "0.100000".
  if (auto* d = std::get_if<double>(&v)) return nlohmann::json(*d).dump();
  return {};
}

using Handler = JavaValue (*)(const JavaCall&);
void On(const char* method, Handler handler) {
  JavaBridge::SetHandler(CrashReportingStandIn::kClassName, method, handler);
}
}  // namespace

void CrashReportingStandIn::Install() {
  On("setCustomKey", [](const JavaCall& c) -> JavaValue {
    std::string value = c.args.size() > 1 ? ValueText(c.args[1]) : "";
    CallLog::Record(kParty, "setCustomKey", {{"key", c.Text(0)}, {"value", value}});
    std::lock_guard lock(S().mutex);
    S().keys[c.Text(0)] = value;
    return {};
  });
  On("logMessage", [](const JavaCall& c) -> JavaValue {
    CallLog::Record(kParty, "logMessage", {{"message", c.Text(0)}});
    std::lock_guard lock(S().mutex);
    S().logs.push_back(c.Text(0));
    // The 65th line pushes out the oldest, which leaves 64.
    if (S().logs.size() > kMaxLogLines) S().logs.pop_front();
    return {};
  });
  On("setUserId", [](const JavaCall& c) -> JavaValue {
    CallLog::Record(kParty, "setUserId", {{"userId", c.Text(0)}});
    std::lock_guard lock(S().mutex);
    S().userId = c.Text(0);
    return {};
  });
  On("logException", [](const JavaCall& c) -> JavaValue {
    CallLog::Record(kParty, "logException", {{"description", c.Text(0)}});
    std::lock_guard lock(S().mutex);
    S().pending.push_back(Report("non_fatal", c.Text(0)));
    // Sends at once if the switch is already on, drops the report if it is off, and otherwise
    // leaves it pending.
    Settle();
    return {};
  });
  On("setCrashlyticsCollectionEnabled", [](const JavaCall& c) -> JavaValue {
    CallLog::Record(kParty, "setCrashlyticsCollectionEnabled", {{"enabled", c.Bool(0) ? "true" : "false"}});
    std::lock_guard lock(S().mutex);
    S().collection = c.Bool(0);
    Settle();
    return {};
  });
  On("crashTest", [](const JavaCall&) -> JavaValue {
    CallLog::Record(kParty, "crashTest");
    // std::abort does not call the terminate handler, so the report has to be written before it.
    WriteCrashReport("crash test");
    if (S().abortOnCrash) std::abort();
    return {};
  });
}

void CrashReportingStandIn::SetAbortOnCrash(bool abort) { S().abortOnCrash = abort; }

void CrashReportingStandIn::WriteCrashReport(const std::string& description) {
  std::lock_guard lock(S().mutex);
  WriteFileAtomically(ReportPath(), Report("fatal", description).dump());
}

void CrashReportingStandIn::InstallTerminateHandler() {
  std::set_terminate([] {
    std::string what = "terminate";
    // std::terminate can also be called with no exception in flight; the pointer is then null and
    // the text stays "terminate".
    if (auto e = std::current_exception()) try {
        std::rethrow_exception(e);
      } catch (const std::exception& ex) {
        what = std::string("uncaught exception: ") + ex.what();
      } catch (...) {
        what = "uncaught exception";
      }
    WriteCrashReport(what);
    std::abort();
  });
}

std::optional<bool> CrashReportingStandIn::collectionEnabled() {
  std::lock_guard lock(S().mutex);
  return S().collection;
}

std::map<std::string, std::string> CrashReportingStandIn::customKeys() {
  std::lock_guard lock(S().mutex);
  return S().keys;
}

std::vector<nlohmann::json> CrashReportingStandIn::sent() {
  std::lock_guard lock(S().mutex);
  return S().sent;
}

// Waiting reports are dropped without a call record, and the choice made through SetAbortOnCrash
// is kept.
void CrashReportingStandIn::Reset() {
  std::lock_guard lock(S().mutex);
  S().collection.reset();
  S().keys.clear();
  S().logs.clear();
  S().userId.clear();
  S().pending.clear();
  S().sent.clear();
}

}  // namespace Platform::StandIns
