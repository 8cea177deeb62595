#pragma once
// Stand-in for the publisher's Java crash-reporting class over the Java bridge: custom
// keys, log lines, the user id, non-fatal reports and the collection switch, recorded
// under the party "crash". A crash (the crash test, or the process failing) writes its
// report to "crash_report.json" in the persistent data folder; the next start sends it
// once the app enables collection, and deletes it unsent when the app disables it.
// Reports made before the switch is set wait for it the same way.
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace Platform::StandIns {

class CrashReportingStandIn {
 public:
  static constexpr const char* kParty = "crash";
  static constexpr const char* kClassName = "com.mireo.sdk.firebase.FCrashlytics";
  static constexpr const char* kReportFile = "crash_report.json";

  // Answers the bridge calls from now on (again after JavaBridge::Reset()).
  static void Install();
  // The crash test ends the process unless told otherwise (tests).
  static void SetAbortOnCrash(bool abort);
  // The process is failing: keep its report for the next start (also from the
  // terminate handler).
  static void WriteCrashReport(const std::string& description);
  // std::terminate writes a crash report before the process ends.
  static void InstallTerminateHandler();

  static std::optional<bool> collectionEnabled();
  static std::map<std::string, std::string> customKeys();
  // Reports sent to the back end in this run: {"kind": "fatal"|"non_fatal", "description", "keys", "logs", "userId"}.
  static std::vector<nlohmann::json> sent();
  // Everything but the report file forgotten (a new process).
  static void Reset();
};

}  // namespace Platform::StandIns
