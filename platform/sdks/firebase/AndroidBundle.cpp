/*
 * Mirrors the Java bundles in a map from object id to JSON object, guarded by a mutex. Install
 * registers handlers that create an entry on construction and fill it on each put. A receiver then
 * calls Contents and afterwards Release, which erases the entry.
 */
#include "platform/sdks/firebase/AndroidBundle.h"

#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/bridge/JavaBridge.h"

namespace Platform::StandIns {

namespace {
struct State {
  std::mutex mutex;
  std::map<int64_t, nlohmann::json> bundles;
};
State& S() {
  static State s;
  return s;
}
nlohmann::json ValueJson(const JavaValue& v) {
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  if (auto* b = std::get_if<bool>(&v)) return *b;
  if (auto* i = std::get_if<int64_t>(&v)) return *i;
  if (auto* d = std::get_if<double>(&v)) return *d;
  // A value of none of the four kinds above, such as an object, is stored as JSON null.
  return nullptr;
}
}  // namespace

void AndroidBundle::Install() {
  JavaBridge::SetHandler(kClassName, "<init>", [](const JavaCall& call) -> JavaValue {
    std::lock_guard lock(S().mutex);
    S().bundles[call.instance] = nlohmann::json::object();
    return JavaObject{call.instance, kClassName};
  });
  for (const char* put : {"putString", "putBoolean", "putInt", "putLong", "putFloat", "putDouble"}) {
    JavaBridge::SetHandler(kClassName, put, [](const JavaCall& call) -> JavaValue {
      if (call.args.size() < 2) return {};
      std::lock_guard lock(S().mutex);
      S().bundles[call.instance][call.Text(0)] = ValueJson(call.args[1]);
      return {};
    });
  }
}

nlohmann::json AndroidBundle::Contents(int64_t objectId) {
  std::lock_guard lock(S().mutex);
  // find is used because operator[] would add an entry for an unknown id.
  auto it = S().bundles.find(objectId);
  return it == S().bundles.end() ? nlohmann::json::object() : it->second;
}

void AndroidBundle::Release(int64_t objectId) {
  std::lock_guard lock(S().mutex);
  S().bundles.erase(objectId);
}

}  // namespace Platform::StandIns
