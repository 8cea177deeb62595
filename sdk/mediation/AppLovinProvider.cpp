/*
 * Adapts the mediation network to the IAdsProvider events. Initialize hands over consent, user id
 * and key and then starts the network; once the network reports ready, OnSdkInitialized attaches
 * the listeners, requests the first ads and creates the banner. Rewarded ads and interstitials
 * then keep themselves loaded: an ad that was hidden or failed to display leads to a new load, and
 * a failed load to a delayed retry. Paid impressions of every format listened to go through one
 * handler to the revenue tracker, the events file and analytics.
 */
#include "sdk/mediation/AppLovinProvider.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/host/EventsFile.h"
#include "platform/runtime/Console.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"
#include "platform/sdks/mediation/MediationNetwork.h"
#include "platform/sdks/social/SocialSdk.h"
#include "sdk/analytics/FirebaseBinding.h"
#include "sdk/attribution/AppsFlyerProvider.h"
#include "sdk/facade/QZSDK.h"
#include "sdk/mediation/AdImpressionTracker.h"

namespace Mireo::VidavIzudid {

using Max = Platform::StandIns::MediationNetwork;
using Platform::Listen;

// The delay in seconds doubles with every second failure: about 1.41 after one, 2 after two, 4
// after four, 32 after ten.
double AppLovinProvider::RetryDelay(float attempts) { return std::pow(2.0, attempts * 0.5); }

void AppLovinProvider::Initialize(bool autoInterstitialCaching) {
  Platform::Console::Info("START Init AppLovin");
  Platform::SceneObject* child = world().CreateObject(AdImpressionTracker::kObjectName, &transform());
  m_impressionTracker = child->AddComponent<AdImpressionTracker>();
  m_autoInterstitialCaching = autoInterstitialCaching;
  std::string sdkKey = QZSDK::GetLocalParameter("AppLovin_id");
  m_videoId = QZSDK::GetLocalParameter("applovin_video_id");
  m_interstitialId = QZSDK::GetLocalParameter("applovin_interstitial_id");
  m_bannerId = QZSDK::GetLocalParameter("applovin_banner_id");
  // Consent is passed on before InitializeSdk, so the network starts with the user's choice
  // already set.
  ChangeConsent(m_consent);
  Max::SetUserId(AppsFlyerProvider::GetDeviceId());
  // Subscribed before InitializeSdk, so that the ready signal cannot be missed even if it is
  // raised during that call.
  m_initialized = Listen(Max::OnSdkInitialized, [this] { OnSdkInitialized(); });
  Max::SetSdkKey(sdkKey);
  Max::InitializeSdk();
  Platform::Console::Info("END Init AppLivin");
}

// Do-not-sell is the opposite of consent: true gives consent and clears it, false does the
// reverse. The value is also kept in m_consent, so a choice made before Initialize is applied
// again there.
void AppLovinProvider::ChangeConsent(bool consent) {
  // The audience network's data-processing options: an empty list, country 0, state 0.
  if (consent) Platform::StandIns::SocialSdk::SetDataProcessingOptions({}, 0, 0);
  m_consent = consent;
  Max::SetHasUserConsent(consent);
  Max::SetDoNotSell(!consent);
}

void AppLovinProvider::OnSdkInitialized() {
  // Listening for the ready signal ends here; a second signal would attach every listener below
  // twice and double the events and revenue.
  m_initialized.Reset();
  auto revenue = [this](const std::string& unit, const Platform::StandIns::MediationAdInfo& info) {
    ImpressionSuccessEvent(unit, info);
  };
  m_network.push_back(Listen(Max::OnInterstitialRevenuePaid, revenue));
  m_network.push_back(Listen(Max::OnRewardedRevenuePaid, revenue));
  m_network.push_back(Listen(Max::OnBannerRevenuePaid, revenue));
  m_network.push_back(Listen(Max::OnRewardedInterstitialRevenuePaid, revenue));

  // Rewarded.
  m_network.push_back(Listen(Max::OnRewardedLoaded, [this](const std::string&) {
    // A successful load ends the row of failures, so the next failure waits the shortest time
    // again.
    m_retryAttempt = 0;
    VideoCachedSuccessfulEvent.Invoke();
  }));
  m_network.push_back(Listen(Max::OnRewardedLoadFailed, [this](const std::string&, int) {
    VideoCachedFailEvent.Invoke();
    // Counted before the delay is worked out, so the first failure waits 2^0.5 seconds and not
    // 2^0.
    m_retryAttempt += 1;
    StartRoutine(RetryRewarded(RetryDelay(m_retryAttempt)));
  }));
  m_network.push_back(Listen(Max::OnRewardedDisplayFailed, [this](const std::string&) {
    m_wasRewarded = false;
    VideoFailEvent.Invoke(m_lastVideoPlacement);
    m_isVideoShowed = false;
    LoadRewardedAd();
  }));
  m_network.push_back(
      Listen(Max::OnRewardedDisplayed, [this](const std::string&) { VideoDisplayEvent.Invoke(m_lastVideoPlacement); }));
  m_network.push_back(Listen(Max::OnRewardedClicked, [this](const std::string&) { VideoClickEvent.Invoke(); }));
  // The reward is only noted here; EndOfVideo reports it once the video is hidden.
  m_network.push_back(Listen(Max::OnRewardReceived, [this](const std::string&) { m_wasRewarded = true; }));
  m_network.push_back(Listen(Max::OnRewardedHidden, [this](const std::string&) {
    // The outcome is decided later in EndOfVideo, while the next video is requested at once.
    StartRoutine(EndOfVideo());
    m_isVideoShowed = false;
    LoadRewardedAd();
  }));
  LoadRewardedAd();

  // Interstitial.
  m_network.push_back(Listen(Max::OnInterstitialLoaded, [this](const std::string&) {
    m_retryInterstitialAttempt = 0;
    InterstitialCachedSuccessfulEvent.Invoke();
  }));
  m_network.push_back(Listen(Max::OnInterstitialLoadFailed, [this](const std::string&, int) {
    InterstitialCachedFailEvent.Invoke();
    m_retryInterstitialAttempt += 1;
    StartRoutine(RetryInterstitial(RetryDelay(m_retryInterstitialAttempt)));
  }));
  m_network.push_back(Listen(Max::OnInterstitialDisplayFailed, [this](const std::string&) {
    m_isAdShow = false;
    AdFailEvent.Invoke();
    CacheInterstitial();
  }));
  m_network.push_back(Listen(Max::OnInterstitialHidden, [this](const std::string&) {
    // Cleared before the event is raised, so listeners already find the interstitial marked as
    // over.
    m_isAdShow = false;
    EndOfAdEvent.Invoke();
    CacheInterstitial();
  }));
  m_network.push_back(Listen(Max::OnInterstitialDisplayed, [this](const std::string&) {
    InterstitialDisplayEvent.Invoke(m_lastInterstitialPlacement);
  }));
  m_network.push_back(
      Listen(Max::OnInterstitialClicked, [this](const std::string&) { InterstitialClickedEvent.Invoke(); }));
  // Without automatic caching, the first load waits for StartCachingInterstitial; the reloads
  // after a hidden or failed ad happen either way.
  if (m_autoInterstitialCaching) CacheInterstitial();

  // Banner.
  m_network.push_back(
      Listen(Max::OnBannerClicked, [this](const std::string& unit) { ClickOnBannerEvent.Invoke(unit); }));
  m_network.push_back(Listen(Max::OnBannerLoadFailed, [](const std::string&, int) {}));
  Max::CreateBanner(m_bannerId, kBannerPosition);
  // A banner asked for too early is shown now, which has to follow CreateBanner.
  if (m_bannerPending) ShowBanner();
}

// The request event is raised before the load starts, so listeners hear of the request before any
// result of it.
void AppLovinProvider::LoadRewardedAd() {
  GetVideoRequestEvent.Invoke();
  Platform::EventsFile::Write("ad_load", {{"format", "rewarded"}, {"unit", m_videoId}, {"attempt", m_retryAttempt}});
  Max::LoadRewardedAd(m_videoId);
}

void AppLovinProvider::CacheInterstitial() {
  if (Max::IsInitialized()) LoadInterstitial();
}

void AppLovinProvider::LoadInterstitial() {
  Platform::EventsFile::Write(
      "ad_load", {{"format", "interstitial"}, {"unit", m_interstitialId}, {"attempt", m_retryInterstitialAttempt}});
  Max::LoadInterstitial(m_interstitialId);
  GetInterstitialRequestEvent.Invoke();
}

// Makes one attempt only. If that load fails too, the load-failed listener starts the next retry
// with a longer delay, so the chain runs until a load succeeds.
Platform::Routine AppLovinProvider::RetryRewarded(double delay) {
  Platform::EventsFile::Write("ad_retry", {{"format", "rewarded"}, {"attempt", m_retryAttempt}, {"delay", delay}});
  co_await Platform::Wait::RealSeconds(delay);
  LoadRewardedAd();
}

Platform::Routine AppLovinProvider::RetryInterstitial(double delay) {
  Platform::EventsFile::Write("ad_retry",
                              {{"format", "interstitial"}, {"attempt", m_retryInterstitialAttempt}, {"delay", delay}});
  co_await Platform::Wait::RealSeconds(delay);
  CacheInterstitial();
}

bool AppLovinProvider::IsVideoAvailable(const std::string&) {
  return Max::IsInitialized() && Max::IsRewardedAdReady(m_videoId);
}

void AppLovinProvider::ShowVideo(const std::string& placement) {
  if (!Max::IsInitialized() || !Max::IsRewardedAdReady(m_videoId)) {
    // The failure is raised from a routine at the end of the frame, so the caller has returned
    // from ShowVideo before listeners hear of it.
    StartRoutine(VideoFailNextFrame());
    return;
  }
  // A reward that came in after an earlier video's grace time belongs to that video.
  m_wasRewarded = false;
  m_isVideoShowed = true;
  // Stored before the show call, because the display and failure listeners report this placement
  // and could run during that call.
  m_lastVideoPlacement = placement;
  Max::ShowRewardedAd(m_videoId, placement);
}

Platform::Routine AppLovinProvider::VideoFailNextFrame() {
  co_await Platform::Wait::EndOfFrame();
  VideoFailEvent.Invoke(m_lastVideoPlacement);
}

// The network may deliver the reward after the video was hidden, so the decision waits for the
// grace time. A reward noted by then gives VideoSuccessEvent, otherwise the video counts as
// cancelled.
Platform::Routine AppLovinProvider::EndOfVideo() {
  co_await Platform::Wait::RealSeconds(kRewardGraceSeconds);
  bool rewarded = m_wasRewarded;
  // Cleared before the events are raised: one reward counts once, and a listener that shows the
  // next video starts with a clean flag.
  m_wasRewarded = false;
  if (rewarded)
    VideoSuccessEvent.Invoke();
  else
    VideoCaneceledEvent.Invoke();
}

bool AppLovinProvider::IsInterstitialReady(const std::string&) {
  return Max::IsInitialized() && Max::IsInterstitialReady(m_interstitialId);
}

void AppLovinProvider::ShowAdWithLocation(const std::string& placement) {
  // Unlike ShowVideo, a request without a ready ad ends silently, with no failure event; callers
  // should ask IsInterstitialReady first.
  if (!Max::IsInitialized() || !Max::IsInterstitialReady(m_interstitialId)) return;
  m_lastInterstitialPlacement = placement;
  Max::ShowInterstitial(m_interstitialId, placement);
  m_isAdShow = true;
}

void AppLovinProvider::StartCachingInterstitial() {
  // With automatic caching on, the provider already loads by itself, and another request here
  // would be a duplicate.
  if (!m_autoInterstitialCaching) CacheInterstitial();
}

void AppLovinProvider::ShowBanner() {
  // Asked before the network is up: shown once it is, unless hidden in between.
  if (!Max::IsInitialized()) {
    m_bannerPending = true;
    return;
  }
  m_bannerPending = false;
  Max::ShowBanner(m_bannerId);
  m_isBannerShowed = true;
  // Raised once the banner is up, so a listener that hides it again (a cross-promotion
  // banner on screen) hides it for good.
  BannerShowEvent.Invoke();
}

void AppLovinProvider::HideBanner() {
  // Cleared ahead of the check below, so that hiding before the network is up also cancels a
  // waiting banner.
  m_bannerPending = false;
  if (!Max::IsInitialized()) return;
  Max::HideBanner(m_bannerId);
  m_isBannerShowed = false;
  BannerHideEvent.Invoke();
}

void AppLovinProvider::ImpressionSuccessEvent(const std::string& adUnitId,
                                              const Platform::StandIns::MediationAdInfo& adInfo) {
  // Only the exact text "TRUE" switches this off, and it stops just the lifetime total; the events
  // file and the analytics event below still get the impression. The tracker is a separate object,
  // so its reference is checked before use.
  if (QZSDK::GetParameter("QZSDK_DISABLE_SENDING_IMPRESSION_DATA_IS") != "TRUE")
    if (auto* tracker = m_impressionTracker.get()) tracker->IncreaseLifetimeRevenue(&adInfo.revenue);
  Platform::EventsFile::Write("ad_impression", {{"unit", adUnitId},
                                                {"placement", adInfo.placement},
                                                {"network", adInfo.networkName},
                                                {"revenue", adInfo.revenue}});
  FirebaseBinding::LogEvent("ad_impression", {{"ad_platform", std::string("appLovinMAX")},
                                              {"ad_source", adInfo.networkName},
                                              {"ad_format", adInfo.placement},
                                              {"ad_unit_name", adInfo.adUnitIdentifier},
                                              {"currency", std::string("USD")},
                                              {"value", adInfo.revenue}});
}

}  // namespace Mireo::VidavIzudid
