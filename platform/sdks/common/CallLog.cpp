/*
 * Keeps an in-memory list of calls and mirrors each one to the events file. Record stores the raw
 * arguments for the query methods and writes a masked copy to the file. CallsTo filters what Calls
 * returns, and Count measures what CallsTo returns. The same mutex also guards the advertising
 * identifier that StandInDevice hands out.
 */
#include "platform/sdks/common/CallLog.h"

#include <mutex>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/host/EventsFile.h"
#include "platform/runtime/BoundedRecord.h"
#include "platform/runtime/World.h"

namespace Platform::StandIns {

namespace {
struct State {
  std::mutex mutex;
  BoundedRecord<SdkCall> calls;
  std::string advertisingId = kZeroAdvertisingId;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

bool CallLog::IsMaskedArgument(const std::string& key) {
  static const std::set<std::string> masked{"advertisingId", "pushToken",     "uninstallToken", "authToken",
                                            "attributionId", "appInstanceId", "customerUserId", "userId",
                                            "deviceId",      "devKey",        "sdkKey"};
  return masked.count(key) > 0;
}

std::string CallLog::Mask(const std::string& value) {
  if (value.empty() || value == kZeroAdvertisingId) return value;
  // Only text longer than 8 characters shows its end: "abcdefghij" becomes "****ghij", while
  // "abcdefgh" becomes just "****".
  return "****" + (value.size() > 8 ? value.substr(value.size() - 4) : std::string());
}

void CallLog::Record(const std::string& party, const std::string& operation, std::map<std::string, std::string> args) {
  World* w = World::CurrentOrNull();
  nlohmann::json shown = nlohmann::json::object();
  // Built before `args` is moved into the list below; after the move there would be nothing
  // reliable left to copy.
  for (auto& [k, v] : args) shown[k] = IsMaskedArgument(k) ? Mask(v) : v;
  {
    std::lock_guard lock(S().mutex);
    S().calls.push_back({party, operation, std::move(args), w ? w->clock().realtimeSinceStartup : 0.0});
  }
  EventsFile::Write("sdk_call", {{"party", party}, {"operation", operation}, {"args", shown}});
}

std::vector<SdkCall> CallLog::Calls(const std::string& party) {
  std::lock_guard lock(S().mutex);
  if (party.empty()) return S().calls;
  std::vector<SdkCall> out;
  for (auto& c : S().calls)
    if (c.party == party) out.push_back(c);
  return out;
}

std::vector<SdkCall> CallLog::CallsTo(const std::string& party, const std::string& operation) {
  std::vector<SdkCall> out;
  // Calls takes the lock and returns a copy, so this method must not hold the non-recursive mutex
  // itself. An empty party searches the calls of every party.
  for (auto& c : Calls(party))
    if (c.operation == operation) out.push_back(c);
  return out;
}

size_t CallLog::Count(const std::string& party, const std::string& operation) {
  return CallsTo(party, operation).size();
}

void CallLog::Clear() {
  std::lock_guard lock(S().mutex);
  S().calls.clear();
}

std::string StandInDevice::advertisingId() {
  std::lock_guard lock(S().mutex);
  return S().advertisingId;
}
void StandInDevice::SetAdvertisingId(std::string id) {
  std::lock_guard lock(S().mutex);
  S().advertisingId = id.empty() ? kZeroAdvertisingId : std::move(id);
}
void StandInDevice::Reset() { SetAdvertisingId(kZeroAdvertisingId); }

}  // namespace Platform::StandIns
