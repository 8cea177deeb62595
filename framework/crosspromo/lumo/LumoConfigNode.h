#pragma once
// Configuration of the ad-server connector, node "CrossPromo.Lumo":
//   "CrossPromo.Lumo": {"serviceUrl": "https://…/", "bannerHtmlContainer": "https://…/banner.html",
//                       "queryForBanners": true, "queryForEmbeddedSquare": true,
//                       "queryForInterstitials": true, "queryForRewarded": true}
// The default addresses are settings (LumoEndpoints), not fixed here.
#include <optional>
#include <string>

#include "framework/core/Config.h"

namespace Vantor::CrossPromo::Lumo {

struct LumoEndpoints {
  static std::string DefaultServiceUrl();  // https
  static std::string DefaultBannerHtmlContainer();
  static void Set(std::string serviceUrl, std::string bannerHtmlContainer);
  // A local ad server replacing whatever the configuration names (--ad-server): its
  // "banner.html" becomes the banner host page. None to go back to the configuration.
  static void SetServerOverride(std::optional<std::string> baseUrl);
  static std::optional<std::string> ServerOverride();
  // The plain-http form of the default service URL, which older nodes stored.
  static std::string PlainHttpServiceUrl();
};

class LumoConfigNode : public ConfigNode, public IVersionedConfigNode {
 public:
  static constexpr const char* KeyName = "CrossPromo.Lumo";
  static constexpr const char* DefaultEditorIdfa = "11122233-0000-0000-0000-000000000000";
  LumoConfigNode();
  std::string Key() const override { return KeyName; }
  void Read(NodeReader& r) override;
  // A stored plain-http default service URL becomes the https one; true when it did.
  bool UpgradeVersion() override;

  std::string serviceUrl;
  std::string appStoreId;
  bool useDifferentAppIdInEditor = false;
  std::string applicationIdentifier;
  std::string editorIdfa = DefaultEditorIdfa;
  std::string bannerHtmlContainer;
  bool queryForBanners = true;
  bool queryForEmbeddedSquare = true;
  bool queryForInterstitials = true;
  bool queryForRewarded = true;
};

}  // namespace Vantor::CrossPromo::Lumo
