#pragma once
// Stand-in for the push-messaging back end: a token request answers as the settings say.
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "platform/sdks/common/StandInAnswer.h"

namespace Platform::StandIns {

struct PushMessagingSettings {
  Answer token;
  std::string tokenValue = "push-token-9b8a7c6d5e4f3a2b1c0d";
  static PushMessagingSettings Parse(const nlohmann::json& doc, const std::string& where,
                                     const PushMessagingSettings& base);
};

class PushMessagingStandIn {
 public:
  static constexpr const char* kParty = "messaging";
  static void Configure(PushMessagingSettings settings);
  static const PushMessagingSettings& settings();
  // The token arrives on the main thread (never for a failing or silent back end).
  static void RequestToken(std::function<void(const std::string& token)> answer);
  static void Reset();
};

}  // namespace Platform::StandIns
