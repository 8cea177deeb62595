#pragma once
// The SDK with both ad sources for real: the mediation stand-in, and the cross-promotion
// service fed by the local ad server on a loopback port, its ads shown by the web-view
// stand-in answering by hand. The remote configuration answers the values a test gives.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "framework/crosspromo/CrossPromoService.h"
#include "platform/webview/WebViewAds.h"
#include "sdk/ads/BannerMechanism.h"
#include "sdk/ads/InterstitialMechanism.h"
#include "sdk/ads/RewardedMechanism.h"
#include "tests/sdk/facade/SdkTestSupport.h"
#include "tools/adserver/AdServer.h"

namespace Mireo::VidavIzudid::Test {

class AdsTest : public SdkTest {
 protected:
  AdsTest();
  ~AdsTest() override;

  // The mediation stand-in's settings (fields of the settings file).
  void Network(const nlohmann::json& settings);
  // Remote values, the service host with every consent granted and the cross-promotion
  // service, then the SDK up to its ad initialisation with the queues and media of the
  // ad server prewarmed.
  // Without `withAdapter` the registration gives no mediation adapter.
  void Boot(const std::map<std::string, std::string>& remote = {}, bool withAdapter = true);
  // The SDK gone and the process as fresh as before Boot, with quick ads again.
  void Reboot();
  // Frames with a short real pause each until `done` holds; false after `limit` s.
  bool FramesUntil(const std::function<bool()>& done, double limit = 20.0);
  bool CrossPromoReady();

  InterstitialMechanism& interstitial() const;
  RewardedMechanism& rewarded() const;
  BannerMechanism& banner() const;
  IAdsProvider* adapter() const { return QZSDK::Instance()->adsProvider; }
  std::shared_ptr<Vantor::CrossPromo::CrossPromoService> crossPromo() const;

  // The web-view ad of that kind on screen now, by id ("" when none).
  std::string Displayed(Platform::WebViewAds::Kind kind) const;
  // Native answers for the ad shown last of that kind, delivered at the next boundary.
  void Native(Platform::WebViewAds::Kind kind, const std::string& event, const std::string& data = "true");

  // What analytics sent, from analytics.jsonl ({"name", "parameters"} per line).
  std::vector<nlohmann::json> Collected(const std::string& name);
  // "source placement" of every served ad so far, from the events file.
  std::vector<std::string> Served(const std::string& kind);
  // Every full-screen facade ad event in order ("interstitial close", "video success", ...),
  // from Boot on.
  std::vector<std::string> outcomes;
  int bannerDisplays = 0;

  std::unique_ptr<AdServer::Server> server;

 private:
  std::vector<Platform::ScopedSubscription> m_facade;
};

}  // namespace Mireo::VidavIzudid::Test
