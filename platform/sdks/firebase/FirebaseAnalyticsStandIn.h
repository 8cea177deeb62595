#pragma once
// Stand-in for the publisher's Java analytics class over the Java bridge. It records
// every call under the party "analytics" and keeps what the back end would collect:
// until the app sets the consent, events wait on the device; consent granted sends
// them (and every later one) to analytics.jsonl in the persistent data folder, one JSON
// object per line (time, name, parameters, user properties in force); consent refused
// drops them. The app-instance id and the installation auth token answer to the
// receiver object "FirebaseManager" as the settings say.
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdks/common/StandInAnswer.h"

namespace Platform::StandIns {

struct FirebaseAnalyticsSettings {
  Answer appInstanceId;
  Answer authToken;
  std::string appInstanceIdValue = "c0ffee5a1b2c3d4e5f60718293a4b5c6";
  std::string authTokenValue = "fis-auth-token-3f9a8b7c6d5e4f3a2b1c";
  static FirebaseAnalyticsSettings Parse(const nlohmann::json& doc, const std::string& where,
                                         const FirebaseAnalyticsSettings& base);
};

class FirebaseAnalyticsStandIn {
 public:
  static constexpr const char* kParty = "analytics";
  static constexpr const char* kClassName = "com.mireo.sdk.firebase.core.Analytics";
  static constexpr const char* kReceiverObject = "FirebaseManager";
  static constexpr const char* kFileName = "analytics.jsonl";

  // Answers the bridge calls from now on (again after JavaBridge::Reset()).
  static void Install();
  static void Configure(FirebaseAnalyticsSettings settings);
  static const FirebaseAnalyticsSettings& settings();

  // None until the app set it.
  static std::optional<bool> consent();
  // Events sent to the back end in this run (what analytics.jsonl received), as JSON
  // objects {"time", "name", "parameters", "userProperties"}.
  static std::vector<nlohmann::json> sent();
  static size_t waitingCount();
  // Forgets consent, waiting events, user properties and what was sent; keeps settings.
  static void Reset();
};

}  // namespace Platform::StandIns
