#include "platform/sdks/settings/SdkStandIns.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/host/Host.h"
#include "platform/io/AtomicFile.h"
#include "platform/sdks/attribution/AttributionSdk.h"
#include "platform/sdks/common/AdScript.h"
#include "platform/sdks/common/CallLog.h"
#include "platform/sdks/firebase/CrashReportingStandIn.h"
#include "platform/sdks/firebase/FirebaseAnalyticsStandIn.h"
#include "platform/sdks/firebase/PushMessagingStandIn.h"
#include "platform/sdks/mediation/MediationNetwork.h"
#include "platform/sdks/nativeutils/NativeUtils.h"
#include "platform/sdks/social/SocialSdk.h"

namespace Platform::StandIns {

namespace {
std::string& ProbeUrl() {
  static std::string url;
  return url;
}
}  // namespace

void SdkStandIns::Install() {
  FirebaseAnalyticsStandIn::Install();
  CrashReportingStandIn::Install();
}

// Current settings serve as the base, so changes add up: {"fill": 0.5} followed by {"latency": 2}
// leaves both in force. Parsing finishes before Configure is called, so a rejected field leaves
// that party as it was.
void SdkStandIns::ApplyParty(const std::string& party, const nlohmann::json& fields, const std::string& where) {
  std::string at = where + " party '" + party + "'";
  if (party == "mediation") {
    MediationNetwork::Configure(MediationSettings::Parse(fields, at, MediationNetwork::settings()));
  } else if (party == "attribution") {
    AttributionSdk::Configure(AttributionSettings::Parse(fields, at, AttributionSdk::settings()));
  } else if (party == "analytics") {
    FirebaseAnalyticsStandIn::Configure(
        FirebaseAnalyticsSettings::Parse(fields, at, FirebaseAnalyticsStandIn::settings()));
  } else if (party == "messaging") {
    PushMessagingStandIn::Configure(PushMessagingSettings::Parse(fields, at, PushMessagingStandIn::settings()));
  } else if (party == "social") {
    SocialSdk::Configure(SocialSettings::Parse(fields, at, SocialSdk::settings()));
  } else if (party == "nativeutils") {
    NativeUtils::Configure(NativeUtilsSettings::Parse(fields, at, NativeUtils::settings()));
  } else if (party == "connectivity") {
    if (!fields.is_object()) throw std::invalid_argument(at + ": expected {\"url\"}");
    for (auto& [key, v] : fields.items()) {
      // A url that is not a text fails this test and ends in the error below.
      if (key == "url" && v.is_string()) {
        std::string url = v.get<std::string>();
        // "reachability" is stored as an empty address, the one form readers have to check for;
        // Describe turns it back into the word.
        SetConnectivityProbeUrl(url == "reachability" ? "" : url);
      } else if (key != "party") {
        throw std::invalid_argument(at + ": unknown field '" + key + "' (expected url, a text)");
      }
    }
  } else {
    throw std::invalid_argument(where + ": unknown party '" + party +
                                "' (expected mediation, attribution, analytics, messaging, social, nativeutils, "
                                "connectivity)");
  }
}

void SdkStandIns::Apply(const nlohmann::json& doc, const std::string& where) {
  if (!doc.is_object()) throw std::invalid_argument(where + ": expected an object keyed by party");
  // Parties take effect one by one. If one throws, those before it keep their new settings and
  // those after it are not reached.
  for (auto& [party, fields] : doc.items()) ApplyParty(party, fields, where);
}

void SdkStandIns::LoadFile(const std::string& file) {
  auto text = ReadWholeFile(file);
  if (!text) throw std::invalid_argument("SDK settings '" + file + "' cannot be read");
  // With exceptions switched off the parser returns a discarded value for bad JSON, which lets the
  // error below name the file and keep the same exception type as the others.
  auto doc = nlohmann::json::parse(*text, nullptr, false);
  if (doc.is_discarded()) throw std::invalid_argument("SDK settings '" + file + "' is not valid JSON");
  Apply(doc, "SDK settings '" + file + "'");
}

const std::string& SdkStandIns::connectivityProbeUrl() { return ProbeUrl(); }
void SdkStandIns::SetConnectivityProbeUrl(std::string url) { ProbeUrl() = std::move(url); }

// Mediation's reset also drops its callback subscribers, so listeners must subscribe again
// afterwards. Install is not repeated here.
void SdkStandIns::ResetAll() {
  MediationNetwork::Reset();
  AttributionSdk::Reset();
  SocialSdk::Reset();
  NativeUtils::Reset();
  PushMessagingStandIn::Reset();
  FirebaseAnalyticsStandIn::Reset();
  // Gives analytics its default settings explicitly, in addition to its own reset.
  FirebaseAnalyticsStandIn::Configure({});
  CrashReportingStandIn::Reset();
  // Cleared after the parties above, so anything recorded during their resets goes too.
  CallLog::Clear();
  AdScript::Reset();
  StandInDevice::Reset();
  ProbeUrl().clear();
}

// Covers mediation, attribution and the probe address; the other parties' settings are not
// included.
nlohmann::json SdkStandIns::Describe() {
  return {{"mediation", ToJson(MediationNetwork::settings())},
          {"attribution", ToJson(AttributionSdk::settings())},
          {"connectivityProbe", ProbeUrl().empty() ? "reachability" : ProbeUrl()}};
}

// The option and the scenario step end in the same ApplyParty, so both accept the same fields and
// raise the same kinds of error.
void RegisterSdkStandInsModule(Host& host) {
  SdkStandIns::Install();
  // A process that fails leaves its crash report for the next start.
  CrashReportingStandIn::InstallTerminateHandler();
  host.options().Add("--sdk-settings", "FILE",
                     "how the outside SDK stand-ins answer: {\"mediation\": {\"fill\", \"latency\", \"revenue\", "
                     "\"watchToEnd\"}, \"attribution\": {\"conversion\"}, ...}",
                     [](const std::string& v) { SdkStandIns::LoadFile(v); });
  host.scenario().Register("sdk_set", "change how one outside SDK stand-in answers: {\"party\", ...fields}",
                           [](const nlohmann::json& step) {
                             // Passing this check also proves the step is an object, which the
                             // erase calls below rely on.
                             if (!step.contains("party") || !step["party"].is_string())
                               throw std::invalid_argument("needs a text 'party'");
                             // "at" and "do" belong to the scenario step, and a settings parser
                             // would reject them as unknown fields. They are removed from a copy
                             // because the step itself is const.
                             nlohmann::json fields = step;
                             fields.erase("at");
                             fields.erase("do");
                             SdkStandIns::ApplyParty(step["party"].get<std::string>(), fields, "step");
                           });
}

}  // namespace Platform::StandIns
