/*
 * Fetches the lists of ads from the ad server once per start and hands them to the ad unit
 * controllers. Initialize settles the consent question first, because the identifier it allows is
 * part of the request. From there control runs through RequestIdentifier or a denial to
 * QueryServiceForAds, then SendAttempt and OnAttemptDone, which either retries on a timer or
 * passes the body to ProcessResponse and Deliver. Callbacks hold a weak pointer, so a shared_ptr
 * must own the source, and the asynchronous requests also compare m_generation, which start and
 * stop raise.
 */
#include "framework/crosspromo/lumo/LumoWaterfallSource.h"

#include <nlohmann/json.hpp>

#include "framework/consent/ConsentTypes.h"
#include "framework/consent/SystemLocaleProvider.h"
#include "framework/core/Core.h"
#include "framework/core/Log.h"
#include "framework/core/ThreadUtility.h"
#include "framework/crosspromo/AdUnitController.h"
#include "framework/crosspromo/HttpTask.h"
#include "framework/crosspromo/MainThreadDelay.h"
#include "framework/crosspromo/presenters/AdControllers.h"
#include "platform/adid/AdvertisingId.h"
#include "platform/host/EventsFile.h"
#include "platform/http/HttpClient.h"
#include "platform/http/Url.h"
#include "platform/locale/DeviceLocale.h"

namespace Vantor::CrossPromo::Lumo {

using Privacy::ConsentStatus;
using Privacy::ConsentType;

namespace {
constexpr LogType kLog{"Vantor.CrossPromo.Lumo", "LumoWaterfallSource"};

// Looser than ServiceEndpoint: ad addresses may be plain http to any host, while the service URL
// may not.
bool IsWebUrl(const std::string& url) {
  auto parts = Platform::ParseUrl(url);
  return parts && (parts->scheme == "http" || parts->scheme == "https") && !parts->host.empty();
}

// A placeholder for callers that expect a signature object: every field is empty or zero.
struct EmptySignature : IAdSignature {
  std::string Signature() const override { return {}; }
  std::string Nonce() const override { return {}; }
  int64_t Timestamp() const override { return 0; }
  uint16_t CampaignId() const override { return 0; }
  std::string PromotedAppId() const override { return {}; }
  std::string PromotingAppId() const override { return {}; }
};
}  // namespace

std::optional<std::string> ServiceEndpoint(const std::string& serviceUrl, const std::string& path) {
  auto parts = Platform::ParseUrl(serviceUrl);
  // The payload carries identifiers, so it goes out over https; plain http is accepted only where
  // the traffic stays on the device.
  bool allowed = parts && !parts->host.empty() &&
                 (parts->scheme == "https" || (parts->scheme == "http" && Platform::IsLoopbackHost(parts->host)));
  // ReplacePath can fail as well, so both an unacceptable scheme and an unusable address end in
  // the error below.
  auto url = allowed ? Platform::ReplacePath(serviceUrl, path) : std::nullopt;
  if (!url)
    Log::ErrorFormat(VANTOR_SITE(kLog),
                     "[lumo] The service URL `{0}` is not usable: it must be https (plain http only to a loopback "
                     "address).",
                     ForLog(serviceUrl, 256));
  return url;
}

void LumoWaterfallSource::Initialize(AdControllerLookup getAdController) {
  // Raised before anything else, so answers to requests from an earlier start no longer match.
  ++m_generation;
  m_getAdController = std::move(getAdController);
  m_configNode = Core::Config().GetDeserializedPropertyTree<LumoConfigNode>(LumoConfigNode::KeyName);
  m_appId = Platform::DeviceLocale::PackageName();
  m_idfv.reset();
  m_attempt = 0;
  // Cleared here and nowhere else in this code, which allows exactly one new query per start.
  m_queried = false;
  Log::Info(VANTOR_SITE(kLog), "Initializing lumo waterfall source");
  m_consent = Core::GetService<Privacy::IConsentService>();
  if (!m_consent) {
    Log::Warning(VANTOR_SITE(kLog),
                 "[lumo] Consent Service implementation is not available in project. App might be liable for using "
                 "IDFA w/o consent.");
    RequestIdentifier();
    return;
  }
  // Without a decision yet, this only subscribes, and no request leaves until the user has
  // answered.
  ProcessConsent(static_cast<int>(m_consent->GetConsentStatus(ConsentType::AdvertisingIdentifier)));
}

void LumoWaterfallSource::Deinitialize() {
  // Makes identifier and HTTP answers still under way return without touching the members cleared
  // below.
  ++m_generation;
  m_consentSubscription.Reset();
  // Dropping the handle cancels a pending retry, whose callback does not compare generations
  // itself.
  m_retryTimer.reset();
  m_consent.reset();
  m_getAdController = nullptr;
  m_configNode.reset();
}

Task<std::shared_ptr<IAdSignature>> LumoWaterfallSource::GetSkAdNetworkSignatureAsync(const std::string&, AdUnit,
                                                                                      uint16_t) {
  // The task is already complete, so awaiting it sends nothing; the arguments play no part.
  return Task<std::shared_ptr<IAdSignature>>::FromResult(std::make_shared<EmptySignature>());
}

void LumoWaterfallSource::ProcessConsent(int status) {
  switch (static_cast<ConsentStatus>(status)) {
    case ConsentStatus::Unknown: {
      if (!m_consent) return;
      std::weak_ptr<LumoWaterfallSource> weak = weak_from_this();
      m_consentSubscription =
          Platform::Listen(m_consent->ConsentStatusChanged, [weak](ConsentType type, ConsentStatus changed) {
            auto self = weak.lock();
            if (!self || type != ConsentType::AdvertisingIdentifier) return;
            // Reset comes before ProcessConsent: if the new status is Unknown again, that call
            // subscribes anew, and a later reset would remove the new subscription. For Granted or
            // Denied it ends the listening, so later changes cause no second query.
            self->m_consentSubscription.Reset();
            self->ProcessConsent(static_cast<int>(changed));
          });
      return;
    }
    case ConsentStatus::Granted: RequestIdentifier(); return;
    case ConsentStatus::Denied:
      // A denial does not stop the ads: the query goes out with the zero identifier.
      m_idfa = kZeroIdfa;
      QueryServiceForAds();
      return;
  }
}

void LumoWaterfallSource::RequestIdentifier() {
  std::weak_ptr<LumoWaterfallSource> weak = weak_from_this();
  uint64_t generation = m_generation;
  bool asked = Platform::AdvertisingId::Request(
      [weak, generation](const std::string& id, bool tracking, const std::string& error) {
        auto self = weak.lock();
        // An answer for an earlier start must neither set the identifier nor start a query for the
        // current one.
        if (!self || self->m_generation != generation) return;
        Log::InfoFormat(VANTOR_SITE(kLog), "[lumo] Advertising identifier `{0}`, tracking enabled: {1}, error: `{2}`",
                        MaskIdentifier(id), tracking, error);
        // The request needs some identifier, so an empty answer becomes the zero one. The log line
        // above shows only a masked form.
        self->m_idfa = id.empty() ? kZeroIdfa : id;
        self->QueryServiceForAds();
      });
  // When the request was not taken up, the query goes ahead with the identifier held so far
  // instead of waiting for an answer.
  if (!asked) QueryServiceForAds();
}

void LumoWaterfallSource::QueryServiceForAds() {
  if (m_queried || !m_configNode) return;  // once per start
  // This check and the one for empty ad units return before m_queried is set, so a later call in
  // the same start may still query.
  if (m_appId.empty()) {
    Log::Warning(VANTOR_SITE(kLog), "[lumo] App Id is not set in Lumo Config Node. Won't query service for ads.");
    return;
  }
  QueuePayload payload;
  payload.idfa = m_idfa;
  payload.idfv = m_idfv;
  payload.appId = m_appId;
  payload.regionCode = SystemLocaleProvider::GetRegionInfo().name;
  payload.deviceLanguage = SystemLocaleProvider::GetCultureInfo().twoLetterISOLanguageName;
  if (m_configNode->queryForBanners) payload.adUnits.push_back("banner");
  // "video" is the queue's name for the embedded square; the impression event calls it "default".
  if (m_configNode->queryForEmbeddedSquare) payload.adUnits.push_back("video");
  if (m_configNode->queryForInterstitials) payload.adUnits.push_back("interstitial");
  if (m_configNode->queryForRewarded) payload.adUnits.push_back("rewarded");
  if (payload.adUnits.empty()) {
    Log::Warning(VANTOR_SITE(kLog),
                 "[lumo] There's no ad unit for which 'Use' is marked as 'true' in the Lumo Config Node. Won't query "
                 "service for ads.");
    return;
  }
  // Set before the address check, so an unusable service URL uses up this start's query and is
  // reported once.
  m_queried = true;
  auto url = ServiceEndpoint(m_configNode->serviceUrl, "api/queue");
  if (!url) return;
  // Kept as a member because every retry sends the same payload, and ProcessResponse compares the
  // answer's app id with it.
  m_payload = std::move(payload);
  m_queueUrl = *url;
  m_attempt = 0;
  SendAttempt();
}

void LumoWaterfallSource::SendAttempt() {
  // Counted before sending, so the first attempt is number 1 and OnAttemptDone sees the number of
  // the attempt that just ended.
  ++m_attempt;
  Log::InfoFormat(VANTOR_SITE(kLog), "Querying {0} on attempt {1} of {2}", m_queueUrl, m_attempt, kAttempts);
  Platform::EventsFile::Write("cp_queue_request", {{"url", m_queueUrl}, {"attempt", m_attempt}});
  Platform::HttpRequest request{.url = m_queueUrl,
                                .method = "POST",
                                .headers = {{"Content-Type", "application/json"}},
                                .body = m_payload.ToJson(),
                                .followRedirects = false,
                                .inactivityTimeout = std::chrono::seconds(20)};
  std::weak_ptr<LumoWaterfallSource> weak = weak_from_this();
  uint64_t generation = m_generation;
  // A plain callback rather than a task: when the program ends before the hand-over runs,
  // nothing is left waiting on it.
  Platform::HttpClient::Default().Start(std::move(request), nullptr, [weak, generation](Platform::HttpResult result) {
    // The weak pointer is locked only on the main thread, so the worker never holds a reference
    // that could destroy the source there.
    ThreadUtility::ExecuteOnMainThread([weak, generation, result = std::move(result)] {
      auto self = weak.lock();
      if (!self || self->m_generation != generation) return;
      // Catches what parsing or delivery may throw, so that it does not escape into the main
      // thread's queue.
      try {
        self->OnAttemptDone(result);
      } catch (const std::exception& e) {
        Log::ErrorFormat(VANTOR_SITE(kLog), "[lumo] Exception during communication with server.\n{0}", e.what());
      }
    });
  });
}

void LumoWaterfallSource::OnAttemptDone(const Platform::HttpResult& result) {
  const int status = result.status;
  // A status alone is not enough, as the transfer may break after the headers: status 200 with
  // error TimedOut counts as unanswered and is retried.
  const bool answered = status != 0 && result.error != Platform::HttpError::Connection &&
                        result.error != Platform::HttpError::TimedOut && result.error != Platform::HttpError::Cancelled;
  // The same payload would be refused again, so a 400 ends the query at once.
  if (answered && status == 400) {
    Platform::EventsFile::Write("cp_queue_outcome",
                                {{"attempt", m_attempt}, {"status", status}, {"outcome", "bad_request"}});
    Log::Error(VANTOR_SITE(kLog), "[lumo] Bad Request. No retry attempts will be made.\nRequest sent:" +
                                      m_payload.ToLogJson() + "\nResponse received:" + ForLog(result.body));
    return;
  }
  if (answered && status >= 200 && status < 300) {
    // No content is a valid answer: the query ends without a retry, and the controllers are not
    // touched.
    if (status == 204) {
      Platform::EventsFile::Write("cp_queue_outcome",
                                  {{"attempt", m_attempt}, {"status", status}, {"outcome", "no_content"}});
      Log::Info(VANTOR_SITE(kLog), "[lumo] queue request was successful, but no content is available for this app.");
      return;
    }
    Platform::EventsFile::Write("cp_queue_outcome",
                                {{"attempt", m_attempt}, {"status", status}, {"outcome", "received"}});
    // Whatever the body holds, no retry follows; a refused one is only logged.
    ProcessResponse(result.body);
    return;
  }
  // Other statuses, such as 500, keep their number in the record, while a broken transfer is
  // recorded as 0.
  const int code = answered ? status : 0;
  Platform::EventsFile::Write("cp_queue_outcome", {{"attempt", m_attempt}, {"status", code}, {"outcome", "failed"}});
  Log::WarningFormat(VANTOR_SITE(kLog),
                     "[lumo] Could not fetch data from server on attempt {0} of {1}. Http return code: {2}. Waiting "
                     "{3} seconds to retry.",
                     m_attempt, kAttempts, code, 3);
  // Attempts are numbered from 1, so kAttempts is the total including the first, not the number of
  // retries.
  if (m_attempt >= kAttempts) {
    Log::ErrorFormat(VANTOR_SITE(kLog), "[lumo] Could not fetch queue data after {0} failed attempts.", kAttempts);
    return;
  }
  std::weak_ptr<LumoWaterfallSource> weak = weak_from_this();
  // Storing the handle keeps the wait alive; a discarded one would cancel the retry immediately.
  // The assignment also releases the handle of the previous wait, whose callback has already run.
  m_retryTimer = AfterUnscaledSeconds(kRetryDelaySeconds, [weak] {
    if (auto self = weak.lock()) self->SendAttempt();
  });
}

void LumoWaterfallSource::ProcessResponse(const std::string& body) {
  ParsedQueueResponse parsed = ParseQueueResponse(body);
  // An error text and a missing response are separate cases: the first is a refused body, the
  // second a null one.
  if (!parsed.error.empty()) {
    Log::ErrorFormat(VANTOR_SITE(kLog), "[lumo] Queue response was refused: {0}.", parsed.error);
    return;
  }
  if (!parsed.response) {
    Log::Warning(VANTOR_SITE(kLog), "[lumo] Queue response was successful, but the response body is null!");
    return;
  }
  const QueueResponse& r = *parsed.response;
  // A mismatch is only reported; the ads are delivered all the same.
  if (r.appId != m_payload.appId)
    Log::WarningFormat(VANTOR_SITE(kLog),
                       "[lumo] Queue response has a different app id than queried!. Queried: `{0}` Got: `{1}`",
                       m_payload.appId, ForLog(r.appId, 256));
  // Lists for units that were not asked for are ignored, even when the server sends them.
  // m_configNode is still set here, since the query needed it and Deinitialize, which drops it,
  // also shuts out late answers.
  if (m_configNode->queryForBanners)
    Deliver(AdUnit::Banner, r.banners, "[lumo] Response for banners was successful, but the queue is empty!");
  if (m_configNode->queryForEmbeddedSquare)
    Deliver(AdUnit::EmbeddedSquare, r.embeddedSquares,
            "[lumo] Response for embedded squares was successful, but the queue is empty!");
  if (m_configNode->queryForInterstitials)
    Deliver(AdUnit::Interstitial, r.interstitials,
            "[lumo] Response for interstitials was successful, but the queue is empty!");
  if (m_configNode->queryForRewarded)
    Deliver(AdUnit::Rewarded, r.rewarded, "[lumo] Response for rewarded was successful, but the queue is empty!");
}

void LumoWaterfallSource::Deliver(AdUnit unit, const std::optional<std::vector<QueueResponseElement>>& list,
                                  const char* emptyWarning) {
  // A missing and an empty list are treated alike: the controller is not called and keeps the data
  // it has.
  if (!list || list->empty()) {
    Log::Warning(VANTOR_SITE(kLog), emptyWarning);
    return;
  }
  // The lookup is emptied by Deinitialize, and calling an empty std::function would throw.
  IAdUnitController* controller = m_getAdController ? m_getAdController(unit) : nullptr;
  if (!controller) {
    Log::Error(VANTOR_SITE(kLog), "[lumo] Could not communicate with Ad Controller to set waterfalls data");
    return;
  }
  std::vector<WaterfallEntry> entries;
  for (const QueueResponseElement& e : *list) {
    WaterfallEntry w;
    w.internalId = e.appId;
    w.targetPlacement = "default";
    std::string content;
    switch (unit) {
      case AdUnit::Banner:
        w.hostAssetUrl = m_configNode->bannerHtmlContainer;
        // A supported width of 728 picks ipadBannerUrl, while 320 or exactly 700 picks
        // standardBannerUrl.
        content = BannerController::GetSupportedBannerSize().width > 700 ? e.ipadBannerUrl : e.standardBannerUrl;
        break;
      case AdUnit::EmbeddedSquare: content = e.videoUrl; break;
      case AdUnit::Interstitial:
      case AdUnit::Rewarded:
        w.hostAssetUrl = e.htmlUrl;
        content = e.videoUrl;
        break;
    }
    // The key is "video" for every unit, even when the content is a banner.
    w.contentAssetsUrl["video"] = content;
    // The content address doubles as the creation id, the field that LumoImpressionTarget sends as
    // the asset URL.
    w.creationId = content;
    w.displayName = e.appName;
    w.impressionUrl = e.impressionUrl;
    w.clickUrl = e.clickUrl;
    w.mediaType = e.mediaType;
    // Only web addresses are ever fetched or opened.
    bool usable = true;
    // One bad address drops the whole ad, but the others in the list go on. Empty ones pass,
    // because not every ad has all four: an embedded square gets no host page here.
    for (const std::string* url : {&w.hostAssetUrl, &content, &w.impressionUrl, &w.clickUrl})
      if (!url->empty() && !IsWebUrl(*url)) {
        Log::ErrorFormat(VANTOR_SITE(kLog), "[lumo] Ad `{0}` for {1} dropped: `{2}` is not an http or https address.",
                         ForLog(e.appId, 128), ToString(unit), ForLog(*url, 256));
        usable = false;
        break;
      }
    if (usable) entries.push_back(std::move(w));
  }
  // When every ad was dropped, the result is the same as for an empty list, and the controller is
  // not handed an empty set.
  if (entries.empty()) {
    Log::Warning(VANTOR_SITE(kLog), emptyWarning);
    return;
  }
  // The entries keep the server's order, less the dropped ads.
  controller->SetWaterfallsData(entries);
}

}  // namespace Vantor::CrossPromo::Lumo
