/*
 * Logs attribution calls in CallLog and answers them from configured settings. InitSDK registers a
 * listener, StartSDK schedules the conversion answer for it, and OpenDeepLink schedules a link.
 * Delivery comes later through callbacks that look up the shared State again, so a listener
 * removed or a Reset made in between stops it.
 */
#include "platform/sdks/attribution/AttributionSdk.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/sdks/common/CallLog.h"

namespace Platform::StandIns {

namespace {
struct State {
  AttributionSettings settings;
  IAttributionListener* listener = nullptr;
  bool initialized = false;
  bool started = false;
  // Scheduled callbacks carry the generation they were made in and do nothing once it has changed.
  uint64_t generation = 1;
};
State& S() {
  static State s;
  return s;
}
void Record(const std::string& op, std::map<std::string, std::string> args = {}) {
  CallLog::Record(AttributionSdk::kParty, op, std::move(args));
}
[[noreturn]] void Bad(const std::string& where, const std::string& what) {
  throw std::invalid_argument(where + ": " + what);
}
}  // namespace

// Overlays the fields present in doc on a copy of base; absent ones keep the base value. An
// unknown key or a wrong type throws. Keys are visited in sorted order, so "conversion" wins over
// "answer" when both are given.
AttributionSettings AttributionSettings::Parse(const nlohmann::json& doc, const std::string& where,
                                               const AttributionSettings& base) {
  if (!doc.is_object()) Bad(where, "expected an object of attribution settings");
  AttributionSettings s = base;
  for (auto& [key, v] : doc.items()) {
    if (key == "conversion" || key == "answer") {
      s.conversion = Answer::Parse(v, where + " field '" + key + "'");
    } else if (key == "conversionData") {
      if (!v.is_object()) Bad(where, "field 'conversionData': expected a JSON object, got " + v.dump());
      s.conversionData = v.dump();
    } else if (key == "deviceId") {
      if (!v.is_string() || v.get<std::string>().empty()) Bad(where, "field 'deviceId': expected a text");
      s.deviceId = v.get<std::string>();
    } else if (key != "party") {
      Bad(where, "unknown field '" + key + "' (expected conversion, conversionData, deviceId)");
    }
  }
  return s;
}

// conversionData is held as text and parsed back here, so it appears as a nested object, not a
// quoted string. deviceId is left out.
nlohmann::json ToJson(const AttributionSettings& s) {
  return {{"conversion", ToJson(s.conversion)}, {"conversionData", nlohmann::json::parse(s.conversionData)}};
}

void AttributionSdk::Configure(AttributionSettings settings) { S().settings = std::move(settings); }
const AttributionSettings& AttributionSdk::settings() { return S().settings; }

void AttributionSdk::InitSDK(const std::string& devKey, const std::string& appId, IAttributionListener* listener) {
  Record("initSDK", {{"devKey", devKey}, {"appId", appId}});
  S().listener = listener;
  S().initialized = true;
}

void AttributionSdk::SetCustomerUserId(const std::string& id) { Record("setCustomerUserId", {{"customerUserId", id}}); }

void AttributionSdk::StartSDK() {
  // Recorded before the started check: repeated calls all show in the log, but the conversion
  // answer is scheduled once until Reset.
  Record("startSDK", {{"advertisingId", StandInDevice::advertisingId()}, {"deviceId", S().settings.deviceId}});
  if (S().started) return;
  S().started = true;
  uint64_t generation = S().generation;
  Deliver(S().settings.conversion, [generation](bool failed) {
    if (S().generation != generation || !S().listener) return;
    if (failed)
      S().listener->onConversionDataFail("conversion data unavailable");
    else
      S().listener->onConversionDataSuccess(S().settings.conversionData);
  });
}

void AttributionSdk::UpdateServerUninstallToken(const std::string& token) {
  Record("updateServerUninstallToken", {{"uninstallToken", token}});
}

void AttributionSdk::SetAdditionalData(const std::map<std::string, std::string>& data) {
  Record("setAdditionalData", data);
}

void AttributionSdk::AttributeAndOpenStore(const std::string& appId, const std::string& campaign,
                                           const std::map<std::string, std::string>& parameters) {
  // The fixed keys are written last, so they replace parameters of the same name.
  auto args = parameters;
  args["appId"] = appId;
  args["campaign"] = campaign;
  args["advertisingId"] = StandInDevice::advertisingId();
  Record("attributeAndOpenStore", std::move(args));
}

// Empty until InitSDK has run.
std::string AttributionSdk::GetAppsFlyerId() { return S().initialized ? S().settings.deviceId : std::string(); }

void AttributionSdk::RemoveListener(IAttributionListener* listener) {
  // Compared first, so an earlier owner going away does not drop a listener registered after it.
  if (S().listener == listener) S().listener = nullptr;
}

void AttributionSdk::OpenDeepLink(const std::string& data) {
  uint64_t generation = S().generation;
  // The text is captured by copy because the caller's string may be gone by delivery.
  After(0, [generation, data] {
    if (S().generation == generation && S().listener) S().listener->onAppOpenAttribution(data);
  });
}

bool AttributionSdk::started() { return S().started; }

// State{} would set the generation back to 1 and let old callbacks match again. Carrying it on,
// from 1 to 2 for example, keeps them out.
void AttributionSdk::Reset() {
  uint64_t next = S().generation + 1;
  S() = State{};
  S().generation = next;
}

}  // namespace Platform::StandIns
