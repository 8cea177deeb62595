/*
 * Hands out a presenter for the next ready ad of a placement and routes web-view events back to
 * that presenter by its identifier. GetAdForPlacement records banner, interstitial and rewarded
 * presenters in m_presenters. Later events reach the On... handlers either as named messages to a
 * receiver object, for banners and interstitials, or through the static HandleAdEvent, which finds
 * its controller with Live. Initialize has to run first, because Live returns nothing for a
 * controller that is not initialised and HandleAdEvent then logs an error and drops the event.
 * Embedded squares stay outside this routing: their presenters are created and returned without
 * being recorded.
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

// The caller passes its own site and a middle text with spaces at both ends. Event "foo" for id
// "7" with " for banner with id " reads "Unrecognized ad event foo for banner with id 7 and data:
// ...".
void Unrecognized(const LogSite& site, const std::string& eventId, const char* what, const std::string& adId,
                  const std::string& data) {
  Log::Error(site, "[CP] Unrecognized ad event " + eventId + what + adId + " and data: " + data);
}

// The ad of a placement's queue as the web view needs it: host page and content file.
std::shared_ptr<AdData> NextReady(AdUnitControllerBase& c, const std::string& placement, bool requireHost) {
  // An unavailable unit, a placement without a queue and a queue with nothing ready all give null,
  // so callers need a single check.
  if (!c.IsAvailable()) return nullptr;
  auto queue = c.QueueOf(placement);
  return queue ? queue->GetNextReadyQueueElement(requireHost, true) : nullptr;
}

// May be null when no service is registered; the pointer is for immediate use and is not to be
// stored.
CrossPromoService* Service() { return Core::GetService<CrossPromoService>().get(); }

// The controller of the running service when it is initialised, else none.
template <class Controller>
Controller* LiveController(Controller& (CrossPromoService::*unit)()) {
  // The service is tested before the member pointer is called on it, so a missing service gives
  // null just as a controller that is not initialised does.
  auto* s = Service();
  return s && (s->*unit)().initialized() ? &(s->*unit)() : nullptr;
}

// The receiver object of a controller's messages, and where the native component's events
// of that kind go; undone by Disconnect.
template <class Receiver, class Controller>
Platform::Ref<Receiver> Connect(Controller* controller, Platform::WebViewAds::Kind kind,
                                Platform::WebViewAds::EventFn entry) {
  // The receiver is fetched or added under its fixed ObjectName, the name messages are addressed
  // to. Its controller pointer is raw, so Disconnect has to clear it before the controller goes
  // away.
  Platform::Ref<Receiver> receiver = NativeProxyUtility::GetOrAdd<Receiver>(Receiver::ObjectName);
  receiver->controller = controller;
  Platform::WebViewAds::SetEventEntry(kind, std::move(entry));
  return receiver;
}

// Undoes Connect. The entry is cleared first, so no new event is routed while the receiver is
// taken down.
template <class Receiver>
void Disconnect(Platform::Ref<Receiver>& receiver, Platform::WebViewAds::Kind kind) {
  Platform::WebViewAds::SetEventEntry(kind, nullptr);
  // The receiver's object may already have gone with the world, so the reference is tested before
  // it is written through. The removal by name below runs in either case.
  if (receiver) receiver->controller = nullptr;
  receiver = nullptr;
  NativeProxyUtility::Remove(Receiver::ObjectName);
}
}  // namespace

// --- presenters by identifier ---------------------------------------------------------------

template <class Presenter>
std::shared_ptr<IAd> WebViewAdController<Presenter>::GetAdForPlacement(const std::string& placement) {
  // A web-view ad needs its host page as well as its content file, hence the true; an ad lacking
  // either is not handed out.
  auto ad = NextReady(*this, placement, true);
  if (!ad) return nullptr;
  auto presenter = std::make_shared<Presenter>(NewAdIdentifier(), ad->localHostAssetUrl, ad->localContentAssetUrl,
                                               DisplayedAdInfo::From(*ad, placement));
  // Events carry only the identifier, so the presenter has to be in the map before the caller can
  // show it. The map shares ownership, which keeps the presenter alive even if the caller drops
  // its pointer.
  m_presenters[presenter->identifier()] = presenter;
  return presenter;
}

// Returns a shared pointer by value, so a handler can erase the map entry and still use the
// presenter until it returns.
template <class Presenter>
std::shared_ptr<Presenter> WebViewAdController<Presenter>::Find(const std::string& id) const {
  auto it = m_presenters.find(id);
  return it == m_presenters.end() ? nullptr : it->second;
}

// For events where an unknown identifier deserves a trace; the caller passes its own site so the
// warning points at the handler. The result can still be null.
template <class Presenter>
std::shared_ptr<Presenter> WebViewAdController<Presenter>::FindOrWarn(const std::string& id, const LogSite& site,
                                                                      std::string_view warning) const {
  auto presenter = Find(id);
  if (!presenter) Log::Warning(site, warning);
  return presenter;
}

// The template's members are defined in this source file, not in the header, so each presenter
// type needs an instantiation here for other sources to link. A new web-view unit needs its own
// line.
template class WebViewAdController<Banner>;
template class WebViewAdController<Interstitial>;
template class WebViewAdController<Rewarded>;

// --- receivers ------------------------------------------------------------------------------

void BannerCommunication::OnNativeMessage(const std::string& method, const std::string& id) {
  // Logged before the controller check, so a message that arrives after Disconnect still leaves a
  // trace although it is dropped.
  Log::Info(VANTOR_SITE(kBannerCommLog), "[CP] Managed - " + method + " `" + id + "`");
  if (!controller) return;
  // Names are compared exactly, including the spelling "OnBannerOverriden", so they must stay
  // equal to what the sender uses. Any other name is ignored after the log line above, whereas
  // HandleAdEvent logs unknown events as errors.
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

// Shown and failed-to-show both end in OnExecuted, differing only in the flag. Here success is
// part of the method name, while HandleAdEvent reads it from the event's data.
void InterstitialCommunication::OnNativeMessage(const std::string& method, const std::string& id) {
  Log::Info(VANTOR_SITE(kInterstitialCommLog), "[CP] Managed - " + method + " `" + id + "`");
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

// The listener gets a static function and no controller pointer. The controller is looked up anew
// for each event, so a listener that outlives it cannot reach a stale one.
Platform::JavaObject RewardedAndroidListner::Create() {
  return Platform::WebViewAds::CreateListener(&OnAdEventReceived);
}

void RewardedAndroidListner::OnAdEventReceived(const std::string& adId, const std::string& eventId,
                                               const std::string& data) {
  Platform::Console::Info("ENTER callback OnAndroidAdEventReceived: " + adId + " " + eventId + " " + data);
  RewardedController::HandleAdEvent(adId, eventId, data);
}

// --- banner ---------------------------------------------------------------------------------

BannerSize BannerController::GetSupportedBannerSize() { return {320, 50}; }

// Looks the controller up at each call, so the result turns null as soon as Deinitialize has
// cleared the flag.
BannerController* BannerController::Live() { return LiveController(&CrossPromoService::bannerController); }

void BannerController::Initialize() {
  // Set before Connect installs the event entry, since Live rejects a controller whose flag is
  // still false.
  m_initialized = true;
  GetSupportedBannerSize();
  m_bannerCommunication =
      Connect<BannerCommunication>(this, Platform::WebViewAds::Kind::Banner, &OnAndroidAdEventReceived);
}

// Clears the flag first, then cuts the event routes, then drops the map's share of the presenters.
// Those still held by a caller live on, but events no longer find them.
void BannerController::Deinitialize() {
  m_initialized = false;
  Disconnect(m_bannerCommunication, Platform::WebViewAds::Kind::Banner);
  m_presenters.clear();
}

void BannerController::OnAndroidAdEventReceived(const std::string& adId, const std::string& eventId,
                                                const std::string& data) {
  HandleAdEvent(adId, eventId, data);
}

// Static because the native side knows only ad identifiers. The data text matters only for
// "shown", where it holds the success flag; for unrecognized events it is just logged.
void BannerController::HandleAdEvent(const std::string& adId, const std::string& eventId, const std::string& data) {
  BannerController* c = Live();
  if (!c) {
    Log::Error(VANTOR_SITE(kBannerLog), "[CP] Banner event received, but the controller is not set!");
    return;
  }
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

// An unknown identifier is skipped silently, here and in the other banner handlers, unlike the
// interstitial and rewarded ones, which warn.
void BannerController::OnExecuted(const std::string& id, bool success) {
  if (auto banner = Find(id)) banner->OnBannerExecuted(success);
}

void BannerController::OnClicked(const std::string& id) {
  if (auto banner = Find(id)) banner->Click();
}

// Hiding does not end a banner: its presenter stays in the map until OnUnloaded, so later events
// still find it.
void BannerController::OnHidden(const std::string&) { Log::Info(VANTOR_SITE(kBannerLog), "[CP] Banner hidden."); }

// The identifier names the banner that was replaced. It is destroyed here, but the map entry is
// left for OnUnloaded to erase.
void BannerController::OnOverridden(const std::string& id) {
  Log::Warning(VANTOR_SITE(kBannerLog), "[CP] You've shown another banner w/o properly destroying previous banner.");
  if (auto banner = Find(id)) banner->DestroyInternal();
}

// Erasing by key does nothing for an unknown identifier, so a repeated unload has no effect.
void BannerController::OnUnloaded(const std::string& id) { m_presenters.erase(id); }

// --- interstitial ---------------------------------------------------------------------------

InterstitialController* InterstitialController::Live() {
  return LiveController(&CrossPromoService::interstitialController);
}

void InterstitialController::Initialize() {
  m_initialized = true;
  m_platformProxy =
      Connect<InterstitialCommunication>(this, Platform::WebViewAds::Kind::Interstitial, &OnAndroidAdEventReceived);
}

void InterstitialController::Deinitialize() {
  m_initialized = false;
  Disconnect(m_platformProxy, Platform::WebViewAds::Kind::Interstitial);
  m_presenters.clear();
}

void InterstitialController::OnAndroidAdEventReceived(const std::string& adId, const std::string& eventId,
                                                      const std::string& data) {
  HandleAdEvent(adId, eventId, data);
}

// Interstitials know three events; "override" and "unloaded", which banners accept, are logged
// here as unrecognized.
void InterstitialController::HandleAdEvent(const std::string& adId, const std::string& eventId,
                                           const std::string& data) {
  InterstitialController* c = Live();
  if (!c) {
    Log::Error(VANTOR_SITE(kInterstitialLog), "[CP] Interstitial event received, but the controller is not set!");
    return;
  }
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
  if (auto ad = FindOrWarn(id, VANTOR_SITE(kInterstitialLog),
                           "Received an 'executed' event for interstitial which is no longer available."))
    ad->OnAdExecuted(success);
}

void InterstitialController::OnClicked(const std::string& id) {
  if (auto ad = FindOrWarn(id, VANTOR_SITE(kInterstitialLog),
                           "Received a 'clicked' event for interstitial which is no longer available."))
    ad->Click();
}

void InterstitialController::OnHidden(const std::string& id) {
  auto ad = FindOrWarn(id, VANTOR_SITE(kInterstitialLog),
                       "Received a 'hidden' event for interstitial which is no longer available.");
  if (!ad) return;
  // Erased before Hidden is raised, so subscribers already see activeAds without this ad; the
  // local pointer keeps it alive for the two calls below. A second "hidden" for the same
  // identifier only logs the warning.
  m_presenters.erase(id);
  ad->Hidden.Invoke();
  ad->MarkDestroyed();
}

// --- rewarded -------------------------------------------------------------------------------

RewardedController* RewardedController::Live() { return LiveController(&CrossPromoService::rewardedController); }

void RewardedController::OnAndroidAdEventReceived(const std::string& adId, const std::string& eventId,
                                                  const std::string& data) {
  HandleAdEvent(adId, eventId, data);
}

// Unlike the other units, "hidden" also carries data here: the flag that says whether the reward
// is granted. Swapping the parsing of "hidden" and "shown" data would therefore change who gets a
// reward.
void RewardedController::HandleAdEvent(const std::string& adId, const std::string& eventId, const std::string& data) {
  RewardedController* c = Live();
  if (!c) {
    Log::Error(VANTOR_SITE(kRewardedLog), "[CP] Rewarded event received, but the controller is not set!");
    return;
  }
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
  if (auto ad = FindOrWarn(id, VANTOR_SITE(kRewardedLog),
                           "Received an 'executed' event for rewarded which is no longer available."))
    ad->OnAdExecuted(success);
}

void RewardedController::OnClicked(const std::string& id) {
  if (auto ad = FindOrWarn(id, VANTOR_SITE(kRewardedLog),
                           "Received a 'clicked' event for rewarded which is no longer available."))
    ad->Click();
}

void RewardedController::OnHidden(const std::string& id, bool grantReward) {
  auto ad =
      FindOrWarn(id, VANTOR_SITE(kRewardedLog), "Received a 'hidden' event for rewarded which is no longer available.");
  if (!ad) return;
  // The result is delivered before the entry is erased, the reverse of the interstitial order. The
  // erase goes by key, so it does nothing if the entry was already removed through Forget in the
  // meantime.
  ad->HideWithResult(grantReward);
  m_presenters.erase(id);
}

// --- embedded square ------------------------------------------------------------------------

std::shared_ptr<IAd> EmbeddedSquareController::GetAdForPlacement(const std::string& placement) {
  // No host page is required, because the square is built from the content file alone. The
  // presenter is not recorded, so the returned pointer is the only owner this controller creates.
  auto ad = NextReady(*this, placement, false);
  if (!ad) return nullptr;
  return std::make_shared<EmbeddedSquare>(ad->localContentAssetUrl, true, DisplayedAdInfo::From(*ad, placement));
}

}  // namespace Vantor::CrossPromo
