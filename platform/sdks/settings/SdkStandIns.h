#pragma once
// How the outside parties' stand-ins answer, as one settings document (--sdk-settings
// FILE) and the scenario step "sdk_set" {"party", ...fields} that changes one party
// mid-run. Parties: "mediation", "attribution", "analytics", "messaging", "social",
// "nativeutils", and "connectivity" {"url"} (the address of the connectivity probe;
// empty or "reachability" asks the device's reachability instead of the network).
// The remote configuration keeps its own settings (--remote-config).
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace Platform {
class Host;
}

namespace Platform::StandIns {

struct SdkStandIns {
  // Every stand-in answers its bridge calls (again after JavaBridge::Reset()).
  static void Install();
  // {"mediation": {...}, "attribution": {...}, ...}; throws std::invalid_argument naming
  // `where`, the party and the field.
  static void Apply(const nlohmann::json& doc, const std::string& where);
  static void ApplyParty(const std::string& party, const nlohmann::json& fields, const std::string& where);
  static void LoadFile(const std::string& file);
  // The connectivity probe's address (empty: the device's reachability).
  static const std::string& connectivityProbeUrl();
  static void SetConnectivityProbeUrl(std::string url);
  // Every stand-in back to its defaults with nothing recorded (tests; a new process).
  static void ResetAll();
  static nlohmann::json Describe();
};

// --sdk-settings FILE and the scenario step "sdk_set".
void RegisterSdkStandInsModule(Host& host);

}  // namespace Platform::StandIns
