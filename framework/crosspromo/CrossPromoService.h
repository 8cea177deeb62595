#pragma once
// The cross-promotion service: the publisher's own ads for its other games. Four ad units,
// each with a controller keeping a rotating queue per placement that the waterfall source
// fills from the ad server; the media of the next ads are prewarmed; installed games are
// never offered; impressions and clicks go to the first target (by priority) that takes
// them. Found through Core::GetService<CrossPromoService>(); used on the main thread.
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "framework/core/Core.h"
#include "framework/crosspromo/AdUnitController.h"
#include "framework/crosspromo/AssetsDownloadManager.h"
#include "framework/crosspromo/CrossPromoConfigNode.h"
#include "framework/crosspromo/CrossPromoTypes.h"

namespace Vantor::CrossPromo {

class IAd;
class BannerController;
class InterstitialController;
class RewardedController;
class EmbeddedSquareController;

class CrossPromoService : public CoreService, public IAdControllerHost {
 public:
  static constexpr const char* TypeName = "Vantor.CrossPromo.CrossPromoService";

  CrossPromoService();
  ~CrossPromoService() override;

  void Initialize() override;
  void Deinitialize() override;

  bool IsAdAvailable(AdUnit adUnit);
  bool IsAdAvailable(AdUnit adUnit, const std::string& placement);
  template <class T>
  bool IsAdAvailable() {
    return IsAdAvailable(ConvertTypeToAdUnit(typeid(T)));
  }
  template <class T>
  bool IsAdAvailable(const std::string& placement) {
    return IsAdAvailable(ConvertTypeToAdUnit(typeid(T)), placement);
  }

  std::shared_ptr<IAd> GetAd(AdUnit adUnit);
  std::shared_ptr<IAd> GetAd(AdUnit adUnit, const std::string& placement);
  template <class T>
  std::shared_ptr<T> GetAd() {
    return std::dynamic_pointer_cast<T>(GetAd(ConvertTypeToAdUnit(typeid(T))));
  }
  template <class T>
  std::shared_ptr<T> GetAd(const std::string& placement) {
    return std::dynamic_pointer_cast<T>(GetAd(ConvertTypeToAdUnit(typeid(T)), placement));
  }

  // The unit of a presenter type; std::invalid_argument "Unsupported ad type: {0}" else.
  static AdUnit ConvertTypeToAdUnit(std::type_index type);

  bool CanShowAd(const AdFilterArgs& args) override;
  AssetsDownloadManager& DownloadManager() override { return *m_assetsDownloadManager; }
  int AdsDownloadedInAdvance(AdUnit unit) override;

  // Advances the placement's queue, then offers the impression to the targets.
  void ExecuteImpression(AdUnit adUnit, const DisplayedAdInfo& info);
  Task<Unit> ExecuteClickAsync(AdUnit adUnit, const DisplayedAdInfo& info);

  // std::out_of_range naming "adUnit" for a value that is not a unit.
  IAdUnitController& GetAdUnitController(AdUnit adUnit);
  const AdUnitConfiguration& GetAdUnitConfiguration(AdUnit adUnit);

  // After each impression or click pass: the unit, the ad, and the target that took it
  // (its type name; empty when none did).
  Platform::Event<AdUnit, const DisplayedAdInfo&, const std::string&> onImpressionDone;
  Platform::Event<AdUnit, const DisplayedAdInfo&, const std::string&> onClickDone;
  int impressionsExecuted() const { return m_impressionsExecuted; }
  int clicksExecuted() const { return m_clicksExecuted; }

  const std::shared_ptr<IWaterfallsSource>& WaterfallsSource() const { return m_waterfallsSource; }
  const std::vector<std::shared_ptr<IImpressionTarget>>& impressionTargets() const { return m_impressionTargets; }
  const std::vector<std::shared_ptr<IClickTarget>>& clickTargets() const { return m_clickTargets; }
  const std::shared_ptr<AssetsDownloadManager>& assetsDownloadManager() const { return m_assetsDownloadManager; }
  const std::shared_ptr<const CrossPromoConfigNode>& configNode() const { return m_configNode; }
  void SetAdFilter(std::shared_ptr<IAdFilter> filter) { m_adFilter = std::move(filter); }

  BannerController& bannerController() { return *m_bannerController; }
  InterstitialController& interstitialController() { return *m_interstitialController; }
  RewardedController& rewardedController() { return *m_rewardedController; }
  EmbeddedSquareController& embeddedSquareController() { return *m_embeddedSquareController; }

 private:
  Task<Unit> RunImpression(AdUnit adUnit, DisplayedAdInfo info);

  std::shared_ptr<const CrossPromoConfigNode> m_configNode;
  std::unique_ptr<EmbeddedSquareController> m_embeddedSquareController;
  std::unique_ptr<InterstitialController> m_interstitialController;
  std::unique_ptr<BannerController> m_bannerController;
  std::unique_ptr<RewardedController> m_rewardedController;
  std::shared_ptr<IAdFilter> m_adFilter;
  std::shared_ptr<IWaterfallsSource> m_waterfallsSource;
  std::vector<std::shared_ptr<IImpressionTarget>> m_impressionTargets;
  std::vector<std::shared_ptr<IClickTarget>> m_clickTargets;
  std::vector<std::string> m_impressionTargetNames, m_clickTargetNames;
  int m_impressionsExecuted = 0;
  int m_clicksExecuted = 0;
  // Passes that finish after the service is gone see this expire.
  std::shared_ptr<int> m_alive = std::make_shared<int>(0);
  std::shared_ptr<AssetsDownloadManager> m_assetsDownloadManager;
};

// Registers the service, its source, targets and presenters' types (one call per process
// is enough; repeating it is harmless).
void RegisterCrossPromoTypes();

}  // namespace Vantor::CrossPromo
