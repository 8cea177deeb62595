/*
 * Holds the cross-promotion settings together with their defaults. A base struct carries the
 * fields that the ad units share, and each unit has its own type derived from it; the embedded
 * square adds a field and changes a default. CrossPromoConfigNode contains one of each by value,
 * next to the settings for the whole service, and its Read fills them.
 */
#pragma once
// Configuration of the cross-promotion service, node "CrossPromo":
//   "CrossPromo": {
//     "waterfallsSource": "Vantor.CrossPromo.Lumo.LumoWaterfallSource",
//     "embeddedSquareConfiguration": {"defaultPlacementIdentifier": "default", "adsDownloadedInAdvance": 2,
//                                     "behaviourOnClick": "ShowNextVideo"},
//     "bannerConfiguration": {...}, "interstitialConfiguration": {...}, "rewardedConfiguration": {...},
//     "maximumConcurrentDownloads": 3
//   }
#include <string>

#include "framework/core/Config.h"
#include "framework/crosspromo/CrossPromoTypes.h"

namespace Vantor::CrossPromo {

struct AdUnitConfiguration {
  std::string defaultPlacementIdentifier = "default";
  int32_t adsDownloadedInAdvance = 1;
  virtual ~AdUnitConfiguration() = default;
  virtual void Read(NodeReader& r);
};

struct EmbeddedSquareAdUnitConfiguration : AdUnitConfiguration {
  // A derived struct cannot give an inherited member a new initializer, so the constructor body
  // replaces the base's 1 with 2.
  EmbeddedSquareAdUnitConfiguration() { adsDownloadedInAdvance = 2; }
  EmbeddedSquareBehaviourOnClick behaviourOnClick = EmbeddedSquareBehaviourOnClick::ShowNextVideo;
  void Read(NodeReader& r) override;
};
// This type and the two below add nothing: they read the shared fields and keep the default of one
// ad in advance.
struct BannerAdUnitConfiguration : AdUnitConfiguration {};
struct InterstitialConfiguration : AdUnitConfiguration {};
struct RewardedConfiguration : AdUnitConfiguration {};

class CrossPromoConfigNode : public ConfigNode {
 public:
  static constexpr const char* KeyName = "CrossPromo";
  std::string Key() const override { return KeyName; }
  void Read(NodeReader& r) override;

  std::string waterfallsSource;
  EmbeddedSquareAdUnitConfiguration embeddedSquareConfiguration;
  BannerAdUnitConfiguration bannerConfiguration;
  InterstitialConfiguration interstitialConfiguration;
  RewardedConfiguration rewardedConfiguration;
  // Read by no code of this platform.
  std::string iosSchemaTranslationUrl;
  // The same starting value as the limit in AssetsDownloadManager. Read reports anything below 1,
  // whereas the manager's setter raises it to 1.
  int32_t maximumConcurrentDownloads = 3;
};

}  // namespace Vantor::CrossPromo
