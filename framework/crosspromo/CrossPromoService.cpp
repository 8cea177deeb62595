/*
 * Connects the ad unit controllers, the waterfall source and the impression and click targets.
 * Initialize reads the configuration, creates the source and the targets by their registered names
 * and starts the source last, with a lookup that leads it to the controllers. Questions about ads
 * go to the unit's controller, using the configured default placement when none is given. An
 * impression or click is offered to one target after another until one reports it handled, and an
 * event then announces the outcome. RegisterCrossPromoTypes has to run before Initialize, because
 * creation goes by those names.
 */
#include "framework/crosspromo/CrossPromoService.h"

#include <algorithm>
#include <stdexcept>

#include "framework/core/Log.h"
#include "framework/core/ReflectionUtility.h"
#include "framework/crosspromo/LocalAdFilter.h"
#include "framework/crosspromo/Targets.h"
#include "framework/crosspromo/lumo/LumoImpressionTarget.h"
#include "framework/crosspromo/lumo/LumoWaterfallSource.h"
#include "framework/crosspromo/presenters/AdControllers.h"
#include "framework/crosspromo/presenters/EmbeddedSquare.h"
#include "framework/crosspromo/presenters/WebViewPresenters.h"

namespace Vantor::CrossPromo {

namespace {
constexpr LogType kLog{"Vantor.CrossPromo", "CrossPromoService"};

// Every registered implementation, initialised, by descending priority (with its name).
template <class Target>
void CreateTargets(std::vector<std::shared_ptr<Target>>& targets, std::vector<std::string>& names) {
  // Each name stays paired with its instance through the sort, so both output vectors keep
  // matching indexes; the passes below rely on names[i] belonging to targets[i].
  std::vector<std::pair<std::shared_ptr<Target>, std::string>> made;
  for (const std::string& name : ReflectionUtility::GetInheritingTypes<Target>())
    if (auto t = ReflectionUtility::CreateInstance<Target>(name)) made.emplace_back(std::move(t), name);
  // Runs before the sort, so Priority() is only asked of initialised targets.
  for (auto& [t, name] : made) t->Initialize();
  // Stable, so equal priorities keep the order in which the types were listed: 0, 10, 10 becomes
  // 10, 10, 0 with the two tens in their old order.
  std::stable_sort(made.begin(), made.end(),
                   [](auto& a, auto& b) { return a.first->Priority() > b.first->Priority(); });
  targets.clear();
  names.clear();
  for (auto& [t, name] : made) {
    targets.push_back(t);
    names.push_back(name);
  }
}
}  // namespace

void RegisterCrossPromoTypes() {
  ReflectionUtility::Register<Lumo::LumoWaterfallSource, IWaterfallsSource>(Lumo::LumoWaterfallSource::TypeName);
  ReflectionUtility::Register<DefaultImpressionTarget, IImpressionTarget>(DefaultImpressionTarget::TypeName);
  ReflectionUtility::Register<Lumo::LumoImpressionTarget, IImpressionTarget>(Lumo::LumoImpressionTarget::TypeName);
  ReflectionUtility::Register<RedirectAndOpenStoreClickTarget, IClickTarget>(RedirectAndOpenStoreClickTarget::TypeName);
  ReflectionUtility::Register<DefaultClickTarget, IClickTarget>(DefaultClickTarget::TypeName);
  Core::RegisterService<CrossPromoService>(CrossPromoService::TypeName);
}

// The controllers receive *this while the service is still being built. Members are created in
// declaration order and m_assetsDownloadManager comes last, so a controller's constructor must not
// call DownloadManager().
CrossPromoService::CrossPromoService()
    : m_embeddedSquareController(std::make_unique<EmbeddedSquareController>(*this)),
      m_interstitialController(std::make_unique<InterstitialController>(*this)),
      m_bannerController(std::make_unique<BannerController>(*this)),
      m_rewardedController(std::make_unique<RewardedController>(*this)),
      m_adFilter(std::make_shared<LocalAdFilter>()),
      m_assetsDownloadManager(std::make_shared<AssetsDownloadManager>()) {}

// Defined here because deleting through unique_ptr needs the complete controller types, which the
// header only forward-declares.
CrossPromoService::~CrossPromoService() = default;

// With an empty or unknown source name this logs an error and returns early: the configuration is
// loaded, but there are no targets and the controllers stay uninitialised.
void CrossPromoService::Initialize() {
  m_configNode = Core::Config().GetDeserializedPropertyTree<CrossPromoConfigNode>(CrossPromoConfigNode::KeyName);
  m_assetsDownloadManager->SetMaximumActiveDownloads(m_configNode->maximumConcurrentDownloads);
  if (m_configNode->waterfallsSource.empty()) {
    Log::Error(VANTOR_SITE(kLog), "Could not initialize Cross Promo service. The waterfall source is not set!");
    return;
  }
  m_waterfallsSource = ReflectionUtility::CreateInstance<IWaterfallsSource>(m_configNode->waterfallsSource);
  if (!m_waterfallsSource) {
    Log::Error(VANTOR_SITE(kLog),
               "Could not initialize Cross Promo service. The waterfall source instance type is not assignable to "
               "IWaterfallsSource!");
    return;
  }
  // Set before the steps below, so that Deinitialize still does its full teardown if one of them
  // throws.
  m_isInitialized = true;
  CreateTargets(m_impressionTargets, m_impressionTargetNames);
  CreateTargets(m_clickTargets, m_clickTargetNames);
  if (m_adFilter) m_adFilter->Initialize();
  m_embeddedSquareController->Initialize();
  m_bannerController->Initialize();
  m_interstitialController->Initialize();
  m_rewardedController->Initialize();
  // Started last, when the controllers it can look up are initialised. The lookup turns the
  // exception for an unknown unit into nullptr, which the source has to check for.
  m_waterfallsSource->Initialize([this](AdUnit unit) -> IAdUnitController* {
    try {
      return &GetAdUnitController(unit);
    } catch (const std::out_of_range&) {
      return nullptr;
    }
  });
}

// Also works after a failed Initialize: the source is then null and the flag false, so only the
// configuration is dropped. The source stops first, while the controllers it feeds are still
// initialised.
void CrossPromoService::Deinitialize() {
  if (m_waterfallsSource) m_waterfallsSource->Deinitialize();
  if (m_isInitialized) {
    for (auto& t : m_impressionTargets) t->Deinitialize();
    for (auto& t : m_clickTargets) t->Deinitialize();
    // Drops only the service's references; a pass still running holds its own copy of the list.
    m_impressionTargets.clear();
    m_clickTargets.clear();
    m_embeddedSquareController->Deinitialize();
    m_bannerController->Deinitialize();
    m_interstitialController->Deinitialize();
    m_rewardedController->Deinitialize();
    if (m_adFilter) m_adFilter->Deinitialize();
    m_assetsDownloadManager->StopAllDownloads();
  }
  m_waterfallsSource.reset();
  m_configNode.reset();
  m_isInitialized = false;
}

// Compares exact types, so a class derived from Banner is not accepted as a Banner.
AdUnit CrossPromoService::ConvertTypeToAdUnit(std::type_index type) {
  if (type == typeid(Banner)) return AdUnit::Banner;
  if (type == typeid(EmbeddedSquare)) return AdUnit::EmbeddedSquare;
  if (type == typeid(Interstitial)) return AdUnit::Interstitial;
  if (type == typeid(Rewarded)) return AdUnit::Rewarded;
  throw std::invalid_argument(FormatComposite("Unsupported ad type: {0}", std::vector<std::string>{type.name()}));
}

IAdUnitController& CrossPromoService::GetAdUnitController(AdUnit adUnit) {
  switch (adUnit) {
    case AdUnit::EmbeddedSquare: return *m_embeddedSquareController;
    case AdUnit::Banner: return *m_bannerController;
    case AdUnit::Interstitial: return *m_interstitialController;
    case AdUnit::Rewarded: return *m_rewardedController;
  }
  // Reached for a value outside the enumerators, such as static_cast<AdUnit>(7).
  throw std::out_of_range("adUnit");
}

// Uses built-in defaults before Initialize and after Deinitialize. The returned reference points
// into the current configuration node, so it should not be kept across Deinitialize.
const AdUnitConfiguration& CrossPromoService::GetAdUnitConfiguration(AdUnit adUnit) {
  static const CrossPromoConfigNode defaults;
  const CrossPromoConfigNode& node = m_configNode ? *m_configNode : defaults;
  switch (adUnit) {
    case AdUnit::EmbeddedSquare: return node.embeddedSquareConfiguration;
    case AdUnit::Banner: return node.bannerConfiguration;
    case AdUnit::Interstitial: return node.interstitialConfiguration;
    case AdUnit::Rewarded: return node.rewardedConfiguration;
  }
  throw std::out_of_range("adUnit");
}

int CrossPromoService::AdsDownloadedInAdvance(AdUnit unit) {
  return GetAdUnitConfiguration(unit).adsDownloadedInAdvance;
}

bool CrossPromoService::IsAdAvailable(AdUnit adUnit) {
  return IsAdAvailable(adUnit, GetAdUnitConfiguration(adUnit).defaultPlacementIdentifier);
}

// An empty placement, as when a unit has no default configured, is unavailable without asking the
// controller.
bool CrossPromoService::IsAdAvailable(AdUnit adUnit, const std::string& placement) {
  if (placement.empty()) return false;
  return GetAdUnitController(adUnit).IsAdAvailableForPlacement(placement);
}

std::shared_ptr<IAd> CrossPromoService::GetAd(AdUnit adUnit) {
  return GetAd(adUnit, GetAdUnitConfiguration(adUnit).defaultPlacementIdentifier);
}

std::shared_ptr<IAd> CrossPromoService::GetAd(AdUnit adUnit, const std::string& placement) {
  return GetAdUnitController(adUnit).GetAdForPlacement(placement);
}

// Without a filter nothing may be shown, so SetAdFilter(nullptr) blocks every ad that is checked
// here.
bool CrossPromoService::CanShowAd(const AdFilterArgs& args) { return m_adFilter && m_adFilter->CanShowAd(args); }

// The queue advances before any target is asked. If that throws, the impression is neither counted
// nor offered.
void CrossPromoService::ExecuteImpression(AdUnit adUnit, const DisplayedAdInfo& info) {
  try {
    GetAdUnitController(adUnit).AdvanceQueue(info.placementIdentifier);
  } catch (const std::exception& e) {
    Log::ErrorFormat(VANTOR_SITE(kLog), "[cp] Unexpected error while processing impression.\n {0}.", e.what());
    return;
  }
  ++m_impressionsExecuted;
  // The returned task is not awaited, so RunImpression takes its own copy of the info and logs its
  // own errors.
  RunImpression(adUnit, info);
}

Task<Unit> CrossPromoService::RunImpression(AdUnit adUnit, DisplayedAdInfo info) {
  // A copy: the targets stay alive for the whole pass, also if the service stops meanwhile.
  auto targets = m_impressionTargets;
  auto names = m_impressionTargetNames;
  std::weak_ptr<int> alive = m_alive;
  try {
    for (size_t i = 0; i < targets.size(); ++i) {
      bool handled = false;
      // A target that throws counts as not having handled the impression. If the first of three
      // throws and the second returns false, the third is still asked, and on success names[2] is
      // reported.
      try {
        Task<bool> pass = targets[i]->ExecuteImpression(adUnit, info);
        handled = co_await pass;
      } catch (const std::exception& e) {
        Log::WarningFormat(kLog.At("RunImpression"), "[cp] Error when processing impression.\n{0}", e.what());
      }
      if (handled) {
        // The event is a member of the service, so it must not be touched once the service is
        // destroyed. Deinitialize alone does not expire the token.
        if (!alive.expired()) onImpressionDone.Invoke(adUnit, info, names[i]);
        co_return Unit{};
      }
    }
    Log::Warning(kLog.At("RunImpression"), "[cp] Could not find suitable target for impression!");
    if (!alive.expired()) onImpressionDone.Invoke(adUnit, info, std::string());
  } catch (const std::exception& e) {
    Log::ErrorFormat(kLog.At("RunImpression"), "[cp] Unexpected error while processing impression.\n {0}.", e.what());
  }
  co_return Unit{};
}

Task<Unit> CrossPromoService::ExecuteClickAsync(AdUnit adUnit, const DisplayedAdInfo& infoIn) {
  // A coroutine keeps only the reference of a reference parameter, so this copy is what stays
  // valid across the co_await steps.
  DisplayedAdInfo info = infoIn;
  auto targets = m_clickTargets;
  auto names = m_clickTargetNames;
  std::weak_ptr<int> alive = m_alive;
  // Counts each click once, even if no target takes it. Unlike an impression, a click does not
  // advance the queue.
  ++m_clicksExecuted;
  try {
    for (size_t i = 0; i < targets.size(); ++i) {
      bool handled = false;
      try {
        Task<bool> pass = targets[i]->ExecuteClick(adUnit, info);
        handled = co_await pass;
      } catch (const std::exception& e) {
        Log::WarningFormat(kLog.At("ExecuteClickAsync"), "[cp] Error when processing click.\n{0}", e.what());
      }
      if (handled) {
        if (!alive.expired()) onClickDone.Invoke(adUnit, info, names[i]);
        co_return Unit{};
      }
    }
    Log::Warning(kLog.At("ExecuteClickAsync"), "[cp] Could not find suitable target for invoking click!");
    if (!alive.expired()) onClickDone.Invoke(adUnit, info, std::string());
  } catch (const std::exception& e) {
    Log::ErrorFormat(kLog.At("ExecuteClickAsync"), "[cp] Unexpected error while processing click.\n {0}.", e.what());
  }
  co_return Unit{};
}

}  // namespace Vantor::CrossPromo
