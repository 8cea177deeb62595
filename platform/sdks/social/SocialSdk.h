#pragma once
// Stand-in for the social SDK: initialisation with an application id (answered as the
// settings say), the data-processing options and the advertiser-tracking flag. Calls are
// recorded under the party "social"; nothing is sent before initialisation.
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdks/common/StandInAnswer.h"

namespace Platform::StandIns {

struct SocialSettings {
  Answer initialization;
  static SocialSettings Parse(const nlohmann::json& doc, const std::string& where, const SocialSettings& base);
};

class SocialSdk {
 public:
  static constexpr const char* kParty = "social";

  static void Configure(SocialSettings settings);
  static const SocialSettings& settings();

  static void Init(const std::string& appId, std::function<void()> onInitComplete);
  static bool IsInitialized();
  static void SetDataProcessingOptions(const std::vector<std::string>& options, int country = 0, int state = 0);
  static void SetAdvertiserTrackingEnabled(bool enabled);

  // None until the SDK was told.
  static std::optional<bool> advertiserTrackingEnabled();
  static void Reset();
};

}  // namespace Platform::StandIns
