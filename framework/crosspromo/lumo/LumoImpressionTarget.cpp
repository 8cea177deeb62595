/*
 * Posts an event to the ad server when an ad without its own impression URL is displayed.
 * Initialize loads the configuration and, where consent allows, asks for the advertising
 * identifier, which arrives later through a callback into m_idfa. ExecuteImpression checks consent
 * again for each display, fills the payload and awaits the request. A generation counter, raised
 * at start and stop, makes late identifier callbacks harmless. The object must be owned by a
 * shared_ptr, since its callbacks hold weak references to it.
 */
#include "framework/crosspromo/lumo/LumoImpressionTarget.h"

#include <nlohmann/json.hpp>

#include "framework/consent/ConsentTypes.h"
#include "framework/core/Core.h"
#include "framework/core/Log.h"
#include "framework/crosspromo/HttpTask.h"
#include "framework/crosspromo/lumo/LumoWaterfallSource.h"
#include "platform/adid/AdvertisingId.h"
#include "platform/host/EventsFile.h"
#include "platform/http/HttpClient.h"
#include "platform/locale/DeviceLocale.h"

namespace Vantor::CrossPromo::Lumo {

using Privacy::ConsentStatus;
using Privacy::ConsentType;

namespace {
constexpr LogType kLog{"Vantor.CrossPromo.Lumo", "LumoImpressionTarget"};

Task<Platform::HttpResult> SendEvent(const std::string& url, const EventPayload& payload, const std::string& promoted) {
  // Written before the transfer starts, so the record also covers requests that fail afterwards.
  Platform::EventsFile::Write("cp_impression_sent", {{"target", "lumo"}, {"url", url}, {"promotedAppId", promoted}});
  return SendOnMainThread({.url = url,
                           .method = "POST",
                           .headers = {{"Content-Type", "application/json"}},
                           .body = payload.ToJson(),
                           .followRedirects = false,
                           .inactivityTimeout = std::chrono::seconds(20)});
}
}  // namespace

std::string LumoImpressionTarget::PlacementName(AdUnit unit) {
  switch (unit) {
    // The queue request in LumoWaterfallSource calls the same unit "video"; the two names are not
    // interchangeable.
    case AdUnit::EmbeddedSquare: return "default";
    case AdUnit::Banner: return "banner";
    case AdUnit::Interstitial: return "interstitial";
    case AdUnit::Rewarded: return "rewarded";
  }
  // Reached only for a value outside the enumerators, as the switch has no default branch.
  return "default";
}

void LumoImpressionTarget::Initialize() {
  ++m_generation;
  m_configNode = Core::Config().GetDeserializedPropertyTree<LumoConfigNode>(LumoConfigNode::KeyName);
  m_appId = Platform::DeviceLocale::PackageName();
  m_idfv.reset();
  m_consent = Core::GetService<Privacy::IConsentService>();
  if (!m_consent) {
    Log::Warning(VANTOR_SITE(kLog),
                 "[lumo] Consent Service implementation is not available in project. App might be liable for using "
                 "IDFA w/o consent.");
    // Without a consent service there is no status to wait for, so the identifier is requested at
    // once.
    RequestIdentifier();
    return;
  }
  // Covers consent that was granted before this start; the listener below covers a later grant.
  if (m_consent->GetConsentStatus(ConsentType::AdvertisingIdentifier) == ConsentStatus::Granted) RequestIdentifier();
  std::weak_ptr<LumoImpressionTarget> weak = weak_from_this();
  m_consentSubscription = Platform::Listen(m_consent->ConsentStatusChanged, [weak](ConsentType type,
                                                                                   ConsentStatus status) {
    // Only a grant needs action here. A withdrawal needs none, because ExecuteImpression looks up
    // the status at send time and falls back to the zero identifier.
    if (auto self = weak.lock(); self && type == ConsentType::AdvertisingIdentifier && status == ConsentStatus::Granted)
      self->RequestIdentifier();
  });
}

void LumoImpressionTarget::Deinitialize() {
  // Identifier requests still under way carry the old number and are ignored when they answer.
  ++m_generation;
  m_consentSubscription.Reset();
  m_consent.reset();
}

void LumoImpressionTarget::RequestIdentifier() {
  std::weak_ptr<LumoImpressionTarget> weak = weak_from_this();
  uint64_t generation = m_generation;
  Platform::AdvertisingId::Request([weak, generation](const std::string& id, bool, const std::string&) {
    // Both checks are needed: the weak pointer covers a destroyed object, the generation one that
    // was stopped or restarted meanwhile.
    if (auto self = weak.lock(); self && self->m_generation == generation) self->m_idfa = id;
  });
}

Task<bool> LumoImpressionTarget::ExecuteImpression(AdUnit adUnit, DisplayedAdInfo info) {
  // Ads with their own URL belong to DefaultImpressionTarget.
  if (!info.impressionTrackingUrl.empty()) co_return false;
  std::string idfa = kZeroIdfa;
  if (m_consent) {
    // Only an explicit denial stops the event; with the status still unknown it is sent.
    if (m_consent->GetConsentStatus(ConsentType::Analytics) == ConsentStatus::Denied) co_return false;
    if (m_consent->GetConsentStatus(ConsentType::AdvertisingIdentifier) == ConsentStatus::Granted) idfa = m_idfa;
  } else {
    idfa = m_idfa;
  }
  if (!m_configNode) co_return false;
  // Gives nothing for an address that is neither https nor loopback http, and logs that itself.
  auto url = ServiceEndpoint(m_configNode->serviceUrl, "api/event");
  if (!url) co_return false;
  EventPayload payload;
  payload.idfa = idfa;
  // Stays without a value, since Initialize resets m_idfv and nothing in this class sets it.
  payload.idfv = m_idfv;
  payload.appId = m_appId;
  payload.adUnitType = PlacementName(adUnit);
  payload.promotedAppName = info.promotedAppName;
  payload.promotedAppId = info.promotedAppId;
  payload.promotedAppType = info.promotedMediaType;
  payload.clickTrackingUrl = info.clickTrackingUrl;
  payload.assetUrl = info.creationId;
  // Built outside the coroutine body: GCC mishandles some braced initialisers inside one.
  Task<Platform::HttpResult> sending = SendEvent(*url, payload, info.promotedAppId);
  try {
    // Nothing after this await reads a member, so the answer may arrive when the target is already
    // gone.
    Platform::HttpResult result = co_await sending;
    // Status 0 means no HTTP answer, so the transport error is logged; otherwise the server's
    // status and shortened body are.
    if (result.status == 0)
      Log::WarningFormat(kLog.At("ExecuteImpression"),
                         "[lumo] Failed to send impression event.\nException:{0}\nMessage:\n{1}",
                         Platform::HttpErrorName(result.error), result.message);
    else if (!result.ok())
      Log::ErrorFormat(kLog.At("ExecuteImpression"),
                       "[lumo] Impression event failed server-side.\nHttp code:{0}\nMessage:\n{1}", result.status,
                       ForLog(result.body));
  } catch (const std::exception& e) {
    Log::ErrorFormat(kLog.At("ExecuteImpression"),
                     "[lumo] Impression event failed client-side.\nException:{0}\nMessage:\n{1}", typeid(e).name(),
                     e.what());
  }
  // True means that the event was handed to the client, not that the server accepted it: failures
  // above are only logged.
  co_return true;
}

}  // namespace Vantor::CrossPromo::Lumo
