/*
 * Decides for each rewarded request whether cross-promotion or the mediation adapter shows the
 * video, and raises the same events whichever it was. Adapter callbacks are forwarded from the
 * subscriptions made in SetAdsProvider; cross-promotion callbacks come from the slot m_cp and are
 * wired in the constructor. The two paths share m_lastPlacement, which ShowRewarded sets before it
 * picks a source. Displays and failures are written to the AdLedger before their event is raised
 * or scheduled.
 */
#include "sdk/ads/RewardedMechanism.h"

#include "framework/crosspromo/presenters/WebViewPresenters.h"
#include "sdk/ads/AdLedger.h"
#include "sdk/facade/FirebaseRemoteConfig.h"
#include "sdk/facade/QZSDK.h"

namespace Mireo::VidavIzudid {

using Vantor::CrossPromo::AdUnit;
using Vantor::CrossPromo::Rewarded;

namespace {
constexpr const char* kKind = "rewarded";
}

RewardedMechanism::RewardedMechanism()
    : m_cp(*this, AdUnit::Rewarded, "RewardedMechanism - the cross-promotion video did not answer; failed",
           {.clicked = [this] { OnVideoClickEvent(); },
            .shown = [this] { OnCpRewardedShown(); },
            .hidden = [this](const Rewarded* ad) { OnCpRewardedHidden(ad); },
            .failed = [this](const char* why) { OnCpRewardedFailed(why); }}) {}

void RewardedMechanism::Initialize() {
  GetConfiguration();
  Platform::Ref<RewardedMechanism> self(this);
  m_fetchSucceeded = Platform::Listen(FirebaseRemoteConfig::FirebaseRemoteConfigFetchedSuccessfulEvent, [self] {
    if (auto* m = self.get()) m->GetConfiguration();
  });
}

void RewardedMechanism::GetConfiguration() {
  // An empty parameter keeps the interval already set, while text that ParseInterval cannot read
  // sets it to -1.
  std::string text = QZSDK::GetParameter(kIntervalKey);
  if (text.empty()) return;
  m_cp.SetInterval(ParseInterval(text).value_or(-1));
}

void RewardedMechanism::SetAdsProvider(IAdsProvider* provider) {
  // A second provider is ignored while one is held, so the mechanism does not forward two
  // adapters' events at once.
  if (!provider || m_adsProvider) return;
  m_adsProvider.Set(provider);
  // Plain subscriptions, as for interstitials: a weak handle finds this mechanism.
  Platform::Ref<RewardedMechanism> self(this);
  provider->VideoCachedSuccessfulEvent.Subscribe([self] {
    if (auto* m = self.get()) m->OnVideoCachedSuccessfulEvent();
  });
  provider->VideoDisplayEvent.Subscribe([self](const std::string& placement) {
    if (auto* m = self.get()) {
      AdLedger::Get().Served(kKind, AdSource::Mediation, placement);
      m->OnVideoDisplayEvent(placement);
    }
  });
  provider->VideoSuccessEvent.Subscribe([self] {
    if (auto* m = self.get()) m->OnVideoSuccessEvent();
  });
  provider->VideoFailEvent.Subscribe([self](const std::string& placement) {
    if (auto* m = self.get()) {
      AdLedger::Get().Served(kKind, AdSource::None, placement, "mediation failed");
      m->OnVideoFailEvent(placement);
    }
  });
  provider->VideoCaneceledEvent.Subscribe([self] {
    if (auto* m = self.get()) m->OnVideoCanceledEvent();
  });
  provider->VideoClickEvent.Subscribe([self] {
    if (auto* m = self.get()) m->OnVideoClickEvent();
  });
}

bool RewardedMechanism::IsRewardedReady(const std::string& placement) {
  if (IAdsProvider* p = m_adsProvider.get()) return p->IsVideoAvailable(placement);
  return m_cp.Take();
}

// Unlike IsRewardedReady, this still tries the cross-promotion fallback when an adapter is set but
// has no video, matching the order in ShowRewarded.
bool RewardedMechanism::WillShowRewarded(const std::string& placement) {
  if (IsRewardedReady(placement)) return true;
  return m_cp.TakeAsFallback();
}

// Asks the adapter alone; IsOnScreen also counts a cross-promotion video.
bool RewardedMechanism::IsRewardedShowed() {
  IAdsProvider* p = m_adsProvider.get();
  return p && p->IsVideoShowed();
}

bool RewardedMechanism::IsOnScreen() const {
  if (m_cp.onScreen()) return true;
  IAdsProvider* p = m_adsProvider.get();
  return p && p->IsVideoShowed();
}

void RewardedMechanism::ShowRewarded(const std::string& placement) {
  // Stored before any branch because the slot's callbacks and WaitBeforeFail carry no placement
  // and read it from here.
  m_lastPlacement = placement;
  if (m_cp.onScreen()) {
    // One full-screen ad at a time: the one on screen keeps its events.
    AdLedger::Get().Served(kKind, AdSource::None, placement, "a cross-promotion video is on screen");
    StartRoutine(WaitBeforeFail());
    return;
  }
  // The cross-promotion turn is tested before the adapter, so it can win even when the adapter has
  // a video available.
  if (m_cp.TakeForTurn()) return m_cp.Show();
  IAdsProvider* p = m_adsProvider.get();
  if (!p || !p->IsVideoAvailable(placement)) {
    if (m_cp.TakeAsFallback()) return m_cp.Show();
    AdLedger::Get().Served(kKind, AdSource::None, placement, "no fill");
    StartRoutine(WaitBeforeFail());
    return;
  }
  // Reached only when the adapter is about to show; cross-promotion shows and failed requests
  // return earlier and are not counted here.
  m_cp.CountMediationShow();
  p->ShowVideo(placement);
}

void RewardedMechanism::OnCpRewardedShown() {
  AdLedger::Get().Served(kKind, AdSource::CrossPromotion, m_lastPlacement,
                         m_cp.ad() ? m_cp.ad()->AdInfo().promotedAppName : "");
  OnVideoDisplayEvent(m_lastPlacement);
}

Platform::Routine RewardedMechanism::WaitBeforeFail() {
  // Delays the fail event until ShowRewarded has returned to its caller.
  co_await Platform::Wait::EndOfFrame();
  OnVideoFailEvent(m_lastPlacement);
}

// It pays what the presenter reports; the next video is asked for after the events.
void RewardedMechanism::OnCpRewardedHidden(const Rewarded* ad) {
  // A missing ad or a refused grant counts as canceled, so each hide raises exactly one of the two
  // outcomes.
  if (ad && ad->GrantReward())
    OnVideoSuccessEvent();
  else
    OnVideoCanceledEvent();
  m_cp.Load();
}

void RewardedMechanism::OnCpRewardedFailed(const char* why) {
  AdLedger::Get().Served(kKind, AdSource::None, m_lastPlacement, why);
  OnVideoFailEvent(m_lastPlacement);
  m_cp.Load();
}

}  // namespace Mireo::VidavIzudid
