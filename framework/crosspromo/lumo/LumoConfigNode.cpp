/*
 * Keeps the process-wide default addresses of the ad server and fills the connector's
 * configuration from them. A new node starts with the defaults, Read replaces them with stored
 * values, and a server override replaces those in turn. UpgradeVersion then compares the service
 * URL with the plain-http form of the default.
 */
#include "framework/crosspromo/lumo/LumoConfigNode.h"

#include <mutex>

#include "platform/http/Url.h"

namespace Vantor::CrossPromo::Lumo {

namespace {
// Guards the three strings below. The getters return copies, so no caller holds a reference into
// them after the lock is released.
std::mutex g_mutex;
std::string g_serviceUrl = "https://crosspromo.vantor.example/";
std::string g_bannerHtml = "https://content.vantor.example/crosspromo/banner.html";
std::optional<std::string> g_override;
}  // namespace

std::string LumoEndpoints::DefaultServiceUrl() {
  std::lock_guard lock(g_mutex);
  return g_serviceUrl;
}
std::string LumoEndpoints::DefaultBannerHtmlContainer() {
  std::lock_guard lock(g_mutex);
  return g_bannerHtml;
}
void LumoEndpoints::Set(std::string serviceUrl, std::string bannerHtmlContainer) {
  std::lock_guard lock(g_mutex);
  g_serviceUrl = std::move(serviceUrl);
  g_bannerHtml = std::move(bannerHtmlContainer);
}
void LumoEndpoints::SetServerOverride(std::optional<std::string> baseUrl) {
  std::lock_guard lock(g_mutex);
  g_override = std::move(baseUrl);
}
std::optional<std::string> LumoEndpoints::ServerOverride() {
  std::lock_guard lock(g_mutex);
  return g_override;
}

std::string LumoEndpoints::PlainHttpServiceUrl() {
  // Goes through the locking getter, so it must not be called with g_mutex held: std::mutex is not
  // recursive.
  std::string url = DefaultServiceUrl();
  if (url.rfind("https://", 0) == 0) return "http://" + url.substr(8);
  return url;
}

LumoConfigNode::LumoConfigNode()
    : serviceUrl(LumoEndpoints::DefaultServiceUrl()),
      bannerHtmlContainer(LumoEndpoints::DefaultBannerHtmlContainer()) {}

void LumoConfigNode::Read(NodeReader& r) {
  r.Read("serviceUrl", serviceUrl);
  r.Read("appStoreId", appStoreId);
  r.Read("useDifferentAppIdInEditor", useDifferentAppIdInEditor);
  r.Read("applicationIdentifier", applicationIdentifier);
  r.Read("editorIdfa", editorIdfa);
  r.Read("bannerHtmlContainer", bannerHtmlContainer);
  r.Read("queryForBanners", queryForBanners);
  r.Read("queryForEmbeddedSquare", queryForEmbeddedSquare);
  r.Read("queryForInterstitials", queryForInterstitials);
  r.Read("queryForRewarded", queryForRewarded);
  // Has to come after the reads, or the stored addresses would win over the override. If no banner
  // address can be derived, the server address itself is used.
  if (auto server = LumoEndpoints::ServerOverride()) {
    serviceUrl = *server;
    bannerHtmlContainer = Platform::ReplacePath(*server, "banner.html").value_or(*server);
  }
}

bool LumoConfigNode::UpgradeVersion() {
  std::string plain = LumoEndpoints::PlainHttpServiceUrl();
  // When the default is not https, both forms are equal; returning false then avoids reporting an
  // upgrade that changes nothing.
  if (serviceUrl != plain || plain == LumoEndpoints::DefaultServiceUrl()) return false;
  serviceUrl = LumoEndpoints::DefaultServiceUrl();
  return true;
}

}  // namespace Vantor::CrossPromo::Lumo
