/*
 * Hands out ad presenters for placements and routes the native component's events back to them.
 * The banner, interstitial and rewarded controllers each take the next ready ad of a placement's
 * queue, wrap it in a presenter with a new identifier and keep it in a map under that identifier.
 * Native events carry the identifier back, either through a static entry that finds the running
 * controller with Live, or through a message receiver holding a controller pointer; both end in
 * the same On... methods. Initialize has to run before events are accepted, and Deinitialize
 * closes that path again. Embedded squares are handed out without being tracked.
 */
#include "framework/crosspromo/presenters/AdControllers.h"

#include "framework/consent/NativeProxyUtility.h"
#include "framework/core/Core.h"
#include "framework/core/Log.h"
#include "framework/crosspromo/CrossPromoService.h"
#include "framework/crosspromo/presenters/EmbeddedSquare.h"
#include "framework/crosspromo/presenters/WebViewPresenters.h"
#include "platform/runtime/Console.h"
#include "platform/webview/WebViewAds.h"

namespace Vantor::CrossPromo {

namespace {
constexpr LogType kBannerLog{"Vantor.CrossPromo", "BannerController"};
constexpr LogType kInterstitialLog{"Vantor.CrossPromo", "InterstitialController"};
constexpr LogType kRewardedLog{"Vantor.CrossPromo", "RewardedController"};
constexpr LogType kBannerCommLog{"Vantor.CrossPromo", "BannerCommunication"};
constexpr LogType kInterstitialCommLog{"Vantor.CrossPromo", "InterstitialCommunication"};

// The text in what brings its own spaces and the unit's name, so the pieces are joined without
// separators.
void Unrecognized(const LogSite& site, const std::string& eventId, const char* what, const std::string& adId,
                  const std::string& data) {
  Log::Error(site, "[CP] Unrecognized ad event " + eventId + what + adId + " and data: " + data);
}

// The ad of a placement's queue as the web view needs it: host page and content file.
std::shared_ptr<AdData> NextReady(AdUnitControllerBase& c, const std::string& placement, bool requireHost) {
  // Null covers several cases alike: the unit is not available, the placement has no queue, or the
  // queue has no ready element. Each GetAdForPlacement passes that null on to its caller.
  if (!c.IsAvailable()) return nullptr;
  auto queue = c.QueueOf(placement);
  return queue ? queue->GetNextReadyQueueElement(requireHost, true) : nullptr;
}

// The raw pointer keeps nothing alive and may be null. Live tests it on each call, and it is not
// stored.
CrossPromoService* Service() { return Core::GetService<CrossPromoService>().get(); }
}  // namespace

// --- receivers ------------------------------------------------------------------------------

void BannerCommunication::OnNativeMessage(const std::string& method, const std::string& id) {
  Log::Info(VANTOR_SITE(kBannerCommLog), "[CP] Managed - " + method + " `" + id + "`");
  // Deinitialize clears the pointer, so a message arriving after it is logged and dropped.
  if (!controller) return;
  // Success is told by the method name here, while the event path carries it as text in its data.
  // The names are compared exactly, so their spelling must match the sender's; an unknown name is
  // ignored after the log line above.
  if (method == "OnBannerShown")
    controller->OnExecuted(id, true);
  else if (method == "OnBannerFailedToShow")
    controller->OnExecuted(id, false);
  else if (method == "OnBannerClicked")
    controller->OnClicked(id);
  else if (method == "OnBannerOverriden")
    controller->OnOverridden(id);
  else if (method == "OnBannerUnloaded")
    controller->OnUnloaded(id);
}

void InterstitialCommunication::OnNativeMessage(const std::string& method, const std::string& id) {
  Log::Info(VANTOR_SITE(kInterstitialCommLog), "[CP] Managed - " + method + " `" + id + "`");
  // Null once the controller was deinitialised; late messages end here.
  if (!controller) return;
  if (method == "OnAdShown")
    controller->OnExecuted(id, true);
  else if (method == "OnAdFailedToShow")
    controller->OnExecuted(id, false);
  else if (method == "OnAdClicked")
    controller->OnClicked(id);
  else if (method == "OnAdHidden")
    controller->OnHidden(id);
}

Platform::JavaObject RewardedAndroidListner::Create() {
  // The listener is bound to a static function rather than to a controller, so it holds no pointer
  // that could outlive one. The controller is looked up anew for each event.
  return Platform::WebViewAds::CreateListener(&OnAdEventReceived);
}

void RewardedAndroidListner::OnAdEventReceived(const std::string& adId, const std::string& eventId,
                                               const std::string& data) {
  Platform::Console::Info("ENTER callback OnAndroidAdEventReceived: " + adId + " " + eventId + " " + data);
  RewardedController::HandleAdEvent(adId, eventId, data);
}

// --- banner ---------------------------------------------------------------------------------

BannerSize BannerController::GetSupportedBannerSize() { return {320, 50}; }

// Null unless the service exists and its banner controller is between Initialize and Deinitialize.
// Events outside that span are therefore turned away before they touch the controller's state.
BannerController* BannerController::Live() {
  auto* s = Service();
  return s && s->bannerController().m_initialized ? &s->bannerController() : nullptr;
}

void BannerController::Initialize() {
  m_initialized = true;
  GetSupportedBannerSize();
  m_bannerCommunication = NativeProxyUtility::GetOrAdd<BannerCommunication>(BannerCommunication::ObjectName);
  // The receiver gets its controller before the event entry is registered, and m_initialized is
  // already set, so an event arriving right after registration finds everything in place.
  m_bannerCommunication->controller = this;
  Platform::WebViewAds::SetEventEntry(Platform::WebViewAds::Kind::Banner, &OnAndroidAdEventReceived);
}

void BannerController::Deinitialize() {
  // Clearing the flag first makes Live return null for the rest of the teardown. The receiver's
  // pointer is cleared before the reference is dropped, because the receiver would otherwise keep
  // pointing at this controller until it is removed.
  m_initialized = false;
  Platform::WebViewAds::SetEventEntry(Platform::WebViewAds::Kind::Banner, nullptr);
  if (m_bannerCommunication) m_bannerCommunication->controller = nullptr;
  m_bannerCommunication = nullptr;
  NativeProxyUtility::Remove(BannerCommunication::ObjectName);
  m_banners.clear();
}

std::shared_ptr<IAd> BannerController::GetAdForPlacement(const std::string& placement) {
  auto ad = NextReady(*this, placement, true);
  if (!ad) return nullptr;
  auto banner = std::make_shared<Banner>(NewAdIdentifier(), ad->localHostAssetUrl, ad->localContentAssetUrl,
                                         DisplayedAdInfo::From(*ad, placement));
  // The identifier is the only link between a native event and this presenter. The map shares
  // ownership with the caller, so a banner stays reachable for events even if the caller lets go
  // of it, until it is unloaded or the controller is deinitialised.
  m_banners[banner->identifier()] = banner;
  return banner;
}

void BannerController::OnAndroidAdEventReceived(const std::string& adId, const std::string& eventId,
                                                const std::string& data) {
  HandleAdEvent(adId, eventId, data);
}

void BannerController::HandleAdEvent(const std::string& adId, const std::string& eventId, const std::string& data) {
  // Looked up per event because this entry is static and gets no controller from the native side.
  BannerController* c = Live();
  if (!c) {
    Log::Error(VANTOR_SITE(kBannerLog), "[CP] Banner event received, but the controller is not set!");
    return;
  }
  // The data text is used only by "shown", where it holds the success flag. For example, "click"
  // for id "7" goes to OnClicked("7") whatever its data says.
  if (eventId == "click")
    c->OnClicked(adId);
  else if (eventId == "hidden")
    c->OnHidden(adId);
  else if (eventId == "shown")
    c->OnExecuted(adId, ParseBooleanText(data));
  else if (eventId == "override")
    c->OnOverridden(adId);
  else if (eventId == "unloaded")
    c->OnUnloaded(adId);
  else
    Unrecognized(VANTOR_SITE(kBannerLog), eventId, " for banner with id ", adId, data);
}

void BannerController::OnExecuted(const std::string& id, bool success) {
  auto it = m_banners.find(id);
  if (it == m_banners.end()) return;
  // This copy of the shared pointer keeps the banner alive through the call, even if a handler
  // causes its map entry to be erased. An unknown id is ignored without a warning, unlike in the
  // other two controllers.
  auto banner = it->second;
  banner->OnBannerExecuted(success);
}

void BannerController::OnClicked(const std::string& id) {
  auto it = m_banners.find(id);
  if (it != m_banners.end()) it->second->Click();
}

// Only logs: the banner keeps its map entry, so a hidden banner can still be found by later
// events. Its entry goes with OnUnloaded.
void BannerController::OnHidden(const std::string&) { Log::Info(VANTOR_SITE(kBannerLog), "[CP] Banner hidden."); }

void BannerController::OnOverridden(const std::string& id) {
  Log::Warning(VANTOR_SITE(kBannerLog), "[CP] You've shown another banner w/o properly destroying previous banner.");
  // The warning above is logged even for an unknown id. This method does not erase the entry
  // itself.
  if (auto it = m_banners.find(id); it != m_banners.end()) it->second->DestroyInternal();
}

// Erasing an unknown id does nothing, so a repeated event is harmless. The presenter lives on
// while its owner still holds it.
void BannerController::OnUnloaded(const std::string& id) { m_banners.erase(id); }

// --- interstitial ---------------------------------------------------------------------------

InterstitialController* InterstitialController::Live() {
  // Follows the same rule as the banner's Live: no service, or a controller that is not
  // initialised, gives null.
  auto* s = Service();
  return s && s->interstitialController().m_initialized ? &s->interstitialController() : nullptr;
}

void InterstitialController::Initialize() {
  m_initialized = true;
  m_platformProxy = NativeProxyUtility::GetOrAdd<InterstitialCommunication>(InterstitialCommunication::ObjectName);
  // Set before the event entry is registered, so the message path is complete by the time native
  // events are switched on.
  m_platformProxy->controller = this;
  Platform::WebViewAds::SetEventEntry(Platform::WebViewAds::Kind::Interstitial, &OnAndroidAdEventReceived);
}

void InterstitialController::Deinitialize() {
  // Same order as for banners: refuse events first, then unregister the entry, detach the receiver
  // and drop the presenters. The reference is tested because the receiver's object may already be
  // gone.
  m_initialized = false;
  Platform::WebViewAds::SetEventEntry(Platform::WebViewAds::Kind::Interstitial, nullptr);
  if (m_platformProxy) m_platformProxy->controller = nullptr;
  m_platformProxy = nullptr;
  NativeProxyUtility::Remove(InterstitialCommunication::ObjectName);
  m_activeAds.clear();
}

std::shared_ptr<IAd> InterstitialController::GetAdForPlacement(const std::string& placement) {
  auto ad = NextReady(*this, placement, true);
  if (!ad) return nullptr;
  auto presenter = std::make_shared<Interstitial>(NewAdIdentifier(), ad->localHostAssetUrl, ad->localContentAssetUrl,
                                                  DisplayedAdInfo::From(*ad, placement));
  // Keeps the presenter reachable by its identifier until it is hidden, dropped through Forget, or
  // cleared by Deinitialize.
  m_activeAds[presenter->identifier()] = presenter;
  return presenter;
}

void InterstitialController::OnAndroidAdEventReceived(const std::string& adId, const std::string& eventId,
                                                      const std::string& data) {
  HandleAdEvent(adId, eventId, data);
}

void InterstitialController::HandleAdEvent(const std::string& adId, const std::string& eventId,
                                           const std::string& data) {
  InterstitialController* c = Live();
  if (!c) {
    Log::Error(VANTOR_SITE(kInterstitialLog), "[CP] Interstitial event received, but the controller is not set!");
    return;
  }
  // Interstitials know three events. "override" and "unloaded", which banners accept, are logged
  // as unrecognized here.
  if (eventId == "click")
    c->OnClicked(adId);
  else if (eventId == "hidden")
    c->OnHidden(adId);
  else if (eventId == "shown")
    c->OnExecuted(adId, ParseBooleanText(data));
  else
    Unrecognized(VANTOR_SITE(kInterstitialLog), eventId, " for interstitial with id ", adId, data);
}

void InterstitialController::OnExecuted(const std::string& id, bool success) {
  auto it = m_activeAds.find(id);
  if (it == m_activeAds.end()) {
    Log::Warning(VANTOR_SITE(kInterstitialLog),
                 "Received an 'executed' event for interstitial which is no longer available.");
    return;
  }
  // Holds a reference of its own, since a handler run by OnAdExecuted may drop the map entry
  // through Forget.
  auto ad = it->second;
  ad->OnAdExecuted(success);
}

void InterstitialController::OnClicked(const std::string& id) {
  auto it = m_activeAds.find(id);
  if (it == m_activeAds.end()) {
    Log::Warning(VANTOR_SITE(kInterstitialLog),
                 "Received a 'clicked' event for interstitial which is no longer available.");
    return;
  }
  it->second->Click();
}

// Ends the presenter's time in the map. A second "hidden" for the same id finds nothing and only
// logs the warning.
void InterstitialController::OnHidden(const std::string& id) {
  auto it = m_activeAds.find(id);
  if (it == m_activeAds.end()) {
    Log::Warning(VANTOR_SITE(kInterstitialLog),
                 "Received a 'hidden' event for interstitial which is no longer available.");
    return;
  }
  // Copied before the erase, which may otherwise release the last reference. With the entry
  // already gone, a Hidden handler that asks for another ad or calls Forget works on an up-to-date
  // map.
  auto ad = it->second;
  m_activeAds.erase(it);
  // Handlers run before the ad is marked destroyed, so they still see it in its earlier state.
  ad->Hidden.Invoke();
  ad->MarkDestroyed();
}

// --- rewarded -------------------------------------------------------------------------------

RewardedController* RewardedController::Live() {
  // The rewarded Initialize and Deinitialize only switch the flag and register no event entry, so
  // this test is what turns away listener events outside that span.
  auto* s = Service();
  return s && s->rewardedController().m_initialized ? &s->rewardedController() : nullptr;
}

std::shared_ptr<IAd> RewardedController::GetAdForPlacement(const std::string& placement) {
  auto ad = NextReady(*this, placement, true);
  if (!ad) return nullptr;
  auto presenter = std::make_shared<Rewarded>(NewAdIdentifier(), ad->localHostAssetUrl, ad->localContentAssetUrl,
                                              DisplayedAdInfo::From(*ad, placement));
  // Must be stored before the presenter is shown, since events for an id that is not in the map
  // are dropped with a warning.
  m_activeAds[presenter->identifier()] = presenter;
  return presenter;
}

void RewardedController::OnAndroidAdEventReceived(const std::string& adId, const std::string& eventId,
                                                  const std::string& data) {
  HandleAdEvent(adId, eventId, data);
}

void RewardedController::HandleAdEvent(const std::string& adId, const std::string& eventId, const std::string& data) {
  RewardedController* c = Live();
  if (!c) {
    Log::Error(VANTOR_SITE(kRewardedLog), "[CP] Rewarded event received, but the controller is not set!");
    return;
  }
  // Both "hidden" and "shown" read a boolean from the data, with different meanings: for "hidden"
  // it says whether to grant the reward, for "shown" whether showing succeeded.
  if (eventId == "click")
    c->OnClicked(adId);
  else if (eventId == "hidden")
    c->OnHidden(adId, ParseBooleanText(data));
  else if (eventId == "shown")
    c->OnExecuted(adId, ParseBooleanText(data));
  else
    Unrecognized(VANTOR_SITE(kRewardedLog), eventId, " for rewarded with id ", adId, data);
}

void RewardedController::OnExecuted(const std::string& id, bool success) {
  auto it = m_activeAds.find(id);
  if (it == m_activeAds.end()) {
    Log::Warning(VANTOR_SITE(kRewardedLog), "Received an 'executed' event for rewarded which is no longer available.");
    return;
  }
  // The extra reference keeps the ad alive if its entry is erased during the call.
  auto ad = it->second;
  ad->OnAdExecuted(success);
}

void RewardedController::OnClicked(const std::string& id) {
  auto it = m_activeAds.find(id);
  if (it == m_activeAds.end()) {
    Log::Warning(VANTOR_SITE(kRewardedLog), "Received a 'clicked' event for rewarded which is no longer available.");
    return;
  }
  it->second->Click();
}

void RewardedController::OnHidden(const std::string& id, bool grantReward) {
  auto it = m_activeAds.find(id);
  if (it == m_activeAds.end()) {
    Log::Warning(VANTOR_SITE(kRewardedLog), "Received a 'hidden' event for rewarded which is no longer available.");
    return;
  }
  // Unlike the interstitial, the entry stays in the map while HideWithResult runs, and the copy
  // keeps the ad alive throughout.
  auto ad = it->second;
  ad->HideWithResult(grantReward);
  // Erases by id rather than through the iterator: a handler may already have called Forget, which
  // would invalidate the iterator, whereas erasing a missing id does nothing.
  m_activeAds.erase(id);
}

// --- embedded square ------------------------------------------------------------------------

std::shared_ptr<IAd> EmbeddedSquareController::GetAdForPlacement(const std::string& placement) {
  // Needs no host page, only the content file, hence the false. The square gets no identifier and
  // is not stored, so the caller holds the only reference made here and no event in this file is
  // routed to it.
  auto ad = NextReady(*this, placement, false);
  if (!ad) return nullptr;
  return std::make_shared<EmbeddedSquare>(ad->localContentAssetUrl, true, DisplayedAdInfo::From(*ad, placement));
}

}  // namespace Vantor::CrossPromo
