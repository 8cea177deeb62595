#pragma once
// The records and interfaces of the cross-promotion service: ad units, waterfall entries,
// the ads of a queue, what a presenter reports about a displayed ad, and the pluggable
// filter, impression and click targets and waterfall source.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/Task.h"

namespace Vantor::CrossPromo {

enum class AdUnit : int32_t { EmbeddedSquare = 0, Banner = 1, Interstitial = 2, Rewarded = 3 };
inline constexpr AdUnit kAdUnits[] = {AdUnit::EmbeddedSquare, AdUnit::Banner, AdUnit::Interstitial, AdUnit::Rewarded};
// "EmbeddedSquare", "Banner", "Interstitial", "Rewarded"; other values as their number.
std::string ToString(AdUnit unit);
// The names above, case-insensitive; throws std::invalid_argument naming the text.
AdUnit ParseAdUnit(const std::string& text);

enum class EmbeddedSquareBehaviourOnClick : int32_t { DoNothing = 0, ShowNextVideo = 1, Hide = 2 };

struct WaterfallEntry {
  std::string internalId, targetPlacement, hostAssetUrl;
  std::map<std::string, std::string> contentAssetsUrl;  // "video" → the video URL
  std::string impressionUrl, clickUrl, displayName, creationId, mediaType;
};

// One ad of a queue. Shared: downloads and clicks in flight keep it alive after its queue
// was replaced. Its fields are written on the main thread only.
struct AdData {
  std::string internalIdentifier;  // package name of the promoted game
  std::string name;
  std::string remoteHostAssetUrl, remoteContentAssetUrl;
  std::string impressionUrl, clickUrl;
  std::string localContentAssetUrl, localHostAssetUrl;
  std::string creationId, mediaType;

  bool HostAssetReady() const { return remoteHostAssetUrl.empty() || !localHostAssetUrl.empty(); }
  bool ContentAssetReady() const { return remoteContentAssetUrl.empty() || !localContentAssetUrl.empty(); }
};

struct DisplayedAdInfo {
  std::string placementIdentifier, creationId, promotedAppId, promotedAppName, clickTrackingUrl, impressionTrackingUrl,
      promotedMediaType;
  static DisplayedAdInfo From(const AdData& ad, const std::string& placement);
};

struct AdFilterArgs {
  std::string bundleId, numericId, advertisingIdentifier, idfv, name;
};

class IAdFilter {
 public:
  virtual ~IAdFilter() = default;
  virtual void Initialize() = 0;
  virtual void Deinitialize() = 0;
  virtual bool CanShowAd(const AdFilterArgs& args) = 0;
};

class IImpressionTarget {
 public:
  virtual ~IImpressionTarget() = default;
  virtual int Priority() const = 0;
  virtual void Initialize() = 0;
  virtual void Deinitialize() = 0;
  // True when this target handled the impression. Completes on the main thread.
  virtual Task<bool> ExecuteImpression(AdUnit adUnit, DisplayedAdInfo info) = 0;
};

class IClickTarget {
 public:
  virtual ~IClickTarget() = default;
  virtual int Priority() const = 0;
  virtual void Initialize() = 0;
  virtual void Deinitialize() = 0;
  virtual Task<bool> ExecuteClick(AdUnit adUnit, DisplayedAdInfo info) = 0;
};

// The attribution signature of Apple platforms; nothing asks for it here.
struct IAdSignature {
  virtual ~IAdSignature() = default;
  virtual std::string Signature() const = 0;
  virtual std::string Nonce() const = 0;
  virtual int64_t Timestamp() const = 0;
  virtual uint16_t CampaignId() const = 0;
  virtual std::string PromotedAppId() const = 0;
  virtual std::string PromotingAppId() const = 0;
};

class IAdUnitController;
using AdControllerLookup = std::function<IAdUnitController*(AdUnit)>;

class IWaterfallsSource {
 public:
  virtual ~IWaterfallsSource() = default;
  virtual void Initialize(AdControllerLookup getAdController) = 0;
  virtual void Deinitialize() = 0;
  virtual Task<std::shared_ptr<IAdSignature>> GetSkAdNetworkSignatureAsync(const std::string& promotedAppId,
                                                                           AdUnit adUnit, uint16_t fidelityType) = 0;
};

}  // namespace Vantor::CrossPromo
