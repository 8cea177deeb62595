#pragma once
// The JSON records of the ad server's "api/queue" and "api/event" (member names are the
// server's). The server's answer is outside input: it is read strictly (known members of
// the right kinds only, bounded lists) and refused with a reason otherwise.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantor::CrossPromo::Lumo {

inline constexpr const char* kZeroIdfa = "00000000-0000-0000-0000-000000000000";
// Longest queue list and body read from the server.
inline constexpr size_t kMaxQueueElements = 64;
inline constexpr size_t kMaxResponseBytes = 1 << 20;

// The identifier as logs show it: all but its last four characters hidden.
std::string MaskIdentifier(const std::string& identifier);

struct QueuePayload {
  std::string idfa;
  std::optional<std::string> idfv;  // none on this platform
  std::string appId, regionCode, deviceLanguage;
  std::vector<std::string> adUnits;  // "banner", "video", "interstitial", "rewarded"
  std::string ToJson() const;
  // The same with the identifier masked, for log lines.
  std::string ToLogJson() const;
};

// One ad of a queue list; the asset members present depend on the unit.
struct QueueResponseElement {
  std::string appId, appName, clickUrl, impressionUrl, mediaType;
  std::string standardBannerUrl, ipadBannerUrl;  // banners
  std::string htmlUrl, videoUrl;                 // the others ("video" only for embedded squares)
};

struct QueueResponse {
  std::string appId;  // "app"
  // "banner", "video" (embedded squares), "interstitial", "rewarded"; none when absent.
  std::optional<std::vector<QueueResponseElement>> banners, embeddedSquares, interstitials, rewarded;
};

struct ParsedQueueResponse {
  std::optional<QueueResponse> response;  // none for a JSON null body, or on error
  std::string error;                      // why the answer was refused, empty when read
};
ParsedQueueResponse ParseQueueResponse(std::string_view body);

struct EventPayload {
  std::string idfa;
  std::optional<std::string> idfv;
  std::string appId;
  std::string eventType = "display";
  std::string adUnitType, promotedAppName, promotedAppId, promotedAppType, clickTrackingUrl, assetUrl;
  std::string ToJson() const;
};

}  // namespace Vantor::CrossPromo::Lumo
