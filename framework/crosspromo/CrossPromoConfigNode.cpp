/*
 * Fills the cross-promotion settings from their JSON node and reports values out of range through
 * NodeReader::Fail. The node reads its own fields and passes the object of each ad unit on; the
 * embedded square reads the shared fields first, then its own.
 */
#include "framework/crosspromo/CrossPromoConfigNode.h"

#include <nlohmann/json.hpp>

namespace Vantor::CrossPromo {

void AdUnitConfiguration::Read(NodeReader& r) {
  r.Read("defaultPlacementIdentifier", defaultPlacementIdentifier);
  r.Read("adsDownloadedInAdvance", adsDownloadedInAdvance);
  if (adsDownloadedInAdvance < 0) r.Fail("adsDownloadedInAdvance", "a count of 0 or more");
}

void EmbeddedSquareAdUnitConfiguration::Read(NodeReader& r) {
  AdUnitConfiguration::Read(r);
  // Without the key, the default from the header stays.
  if (!r.Has("behaviourOnClick")) return;
  const auto& v = r.object().at("behaviourOnClick");
  // Both bounds are tested before the cast, so 3 or -1 falls through to Fail, and so does 1.0,
  // which is not an integer in JSON terms here.
  if (v.is_number_integer() && v.get<int>() >= 0 && v.get<int>() <= 2) {
    behaviourOnClick = static_cast<EmbeddedSquareBehaviourOnClick>(v.get<int>());
    return;
  }
  if (v.is_string()) {
    std::string s = v.get<std::string>();
    // Names must match exactly, case included: "hide" ends in Fail.
    if (s == "DoNothing") return void(behaviourOnClick = EmbeddedSquareBehaviourOnClick::DoNothing);
    if (s == "ShowNextVideo") return void(behaviourOnClick = EmbeddedSquareBehaviourOnClick::ShowNextVideo);
    if (s == "Hide") return void(behaviourOnClick = EmbeddedSquareBehaviourOnClick::Hide);
  }
  r.Fail("behaviourOnClick", "DoNothing, ShowNextVideo or Hide (or 0, 1, 2)");
}

void CrossPromoConfigNode::Read(NodeReader& r) {
  r.Read("waterfallsSource", waterfallsSource);
  r.ReadObject("embeddedSquareConfiguration", embeddedSquareConfiguration);
  r.ReadObject("bannerConfiguration", bannerConfiguration);
  r.ReadObject("interstitialConfiguration", interstitialConfiguration);
  r.ReadObject("rewardedConfiguration", rewardedConfiguration);
  r.Read("iosSchemaTranslationUrl", iosSchemaTranslationUrl);
  r.Read("maximumConcurrentDownloads", maximumConcurrentDownloads);
  if (maximumConcurrentDownloads < 1) r.Fail("maximumConcurrentDownloads", "a count of 1 or more");
}

}  // namespace Vantor::CrossPromo
