/*
 * Picks the source of each rewarded video and reports its outcome through the On... methods, which
 * subclasses can override. Cross-promotion shows run through Held, Showing and Ending; CpHidden or
 * CpFail returns the state to Held at the end of the frame and then asks for the next ad. The
 * reward is decided in CpHidden, not when the presenter raises Hidden. The adapter's own events
 * are passed on without touching m_cpState.
 */
#include "sdk/ads/RewardedMechanism.h"

#include "framework/crosspromo/CrossPromoService.h"
#include "framework/crosspromo/presenters/WebViewPresenters.h"
#include "platform/runtime/Console.h"
#include "sdk/ads/AdLedger.h"
#include "sdk/facade/FirebaseRemoteConfig.h"
#include "sdk/facade/QZSDK.h"

namespace Mireo::VidavIzudid {

using Vantor::CrossPromo::AdUnit;
using Vantor::CrossPromo::Rewarded;

namespace {
constexpr const char* kKind = "rewarded";
}

void RewardedMechanism::Initialize() {
  GetConfiguration();
  Platform::Ref<RewardedMechanism> self(this);
  m_fetchSucceeded = Platform::Listen(FirebaseRemoteConfig::FirebaseRemoteConfigFetchedSuccessfulEvent, [self] {
    if (auto* m = self.get()) m->GetConfiguration();
  });
}

void RewardedMechanism::GetConfiguration() {
  std::string text = QZSDK::GetParameter(kIntervalKey);
  if (text.empty()) return;
  // A parse without a result gives -1, which stops loading and showing of cross-promotion videos;
  // an empty parameter leaves the current interval in place.
  m_cpRewardedInterval = ParseInterval(text).value_or(-1);
  if (m_cpRewardedInterval > 0 && !m_cpRewarded) LoadCpRewarded();
}

void RewardedMechanism::SetAdsProvider(IAdsProvider* provider) {
  // Later providers are ignored while one is set, so each adapter event has one handler here.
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
  // With an adapter present its answer is final, even when a cross-promotion video is held.
  // Without one, this call may load a cross-promotion video.
  if (IAdsProvider* p = m_adsProvider.get()) return p->IsVideoAvailable(placement);
  return TakeCpRewarded();
}

bool RewardedMechanism::WillShowRewarded(const std::string& placement) {
  if (IsRewardedReady(placement)) return true;
  // Adds the fallback that ShowRewarded would use. With an interval of 0 or more and no adapter
  // video, IsRewardedReady is false, yet this returns true if a cross-promotion ad is held or can
  // be loaded.
  return m_cpRewardedInterval >= 0 && TakeCpRewarded();
}

bool RewardedMechanism::IsRewardedShowed() {
  IAdsProvider* p = m_adsProvider.get();
  return p && p->IsVideoShowed();
}

bool RewardedMechanism::IsOnScreen() const {
  if (m_cpState != CpState::Held) return true;
  IAdsProvider* p = m_adsProvider.get();
  return p && p->IsVideoShowed();
}

bool RewardedMechanism::LoadCpRewarded() {
  if (m_cpRewardedInterval < 0) return false;
  if (m_cpRewarded) return true;
  auto service = CrossPromo();
  if (!service) return false;
  // Anything but a rewarded presenter counts as no fill.
  m_cpRewarded = std::dynamic_pointer_cast<Rewarded>(service->GetAd(AdUnit::Rewarded));
  // A presenter of another kind leaves the pointer null after the cast, so no listener is attached
  // and a later call can ask again.
  if (!m_cpRewarded) return false;
  Platform::Ref<RewardedMechanism> self(this);
  auto& ad = *m_cpRewarded;
  m_cpListeners.push_back(Platform::Listen(ad.Clicked, [self] {
    if (auto* m = self.get()) m->OnVideoClickEvent();
  }));
  m_cpListeners.push_back(Platform::Listen(ad.Shown, [self] {
    if (auto* m = self.get()) m->OnCpRewardedShown();
  }));
  m_cpListeners.push_back(Platform::Listen(ad.Hidden, [self] {
    auto* m = self.get();
    // Only a video in Showing can end here. Moving to Ending right away shuts out a second Hidden,
    // a ShowFailed or the answer watch until the routine has finished.
    if (!m || m->m_cpState != CpState::Showing) return;
    m->m_cpState = CpState::Ending;
    m->StartRoutine(m->CpHidden());
  }));
  m_cpListeners.push_back(Platform::Listen(ad.ShowFailed, [self] {
    auto* m = self.get();
    if (!m || m->m_cpState != CpState::Showing) return;
    m->m_cpState = CpState::Ending;
    m->StartRoutine(m->CpFail("cross-promotion display failed"));
  }));
  return true;
}

// The held cross-promotion rewarded ad, or a new one; never the one on screen.
bool RewardedMechanism::TakeCpRewarded() {
  if (m_cpState != CpState::Held) return false;
  return m_cpRewarded ? true : LoadCpRewarded();
}

void RewardedMechanism::DestroyCpRewarded() {
  // Subscriptions are dropped before the presenter is destroyed, so its last events cannot start
  // another ending.
  m_cpListeners.clear();
  if (auto ad = std::exchange(m_cpRewarded, nullptr)) ad->Destroy();
}

void RewardedMechanism::ShowRewarded(const std::string& placement) {
  m_lastPlacement = placement;
  if (m_cpState != CpState::Held) {
    // One full-screen ad at a time: the one on screen keeps its events.
    AdLedger::Get().Served(kKind, AdSource::None, placement, "a cross-promotion video is on screen");
    StartRoutine(WaitBeforeFail());
    return;
  }
  // With an interval of 2 and the counter at 0, the first request gives 0 + 1 >= 2, false, and
  // goes to the adapter; the second gives 1 + 1 >= 2 and takes cross-promotion, which sets the
  // counter back to 0.
  bool cpTurn = m_cpRewardedInterval >= 1 && m_normalAdsCounter + 1 >= m_cpRewardedInterval;
  if (cpTurn && TakeCpRewarded()) return ShowCp();
  IAdsProvider* p = m_adsProvider.get();
  if (!p || !p->IsVideoAvailable(placement)) {
    // Reached when the adapter is absent or has no video. An interval of 0 allows cross-promotion
    // here only, never as a regular turn.
    if (m_cpRewardedInterval >= 0 && TakeCpRewarded()) return ShowCp();
    AdLedger::Get().Served(kKind, AdSource::None, placement, "no fill");
    StartRoutine(WaitBeforeFail());
    return;
  }
  m_normalAdsCounter += 1;
  p->ShowVideo(placement);
}

void RewardedMechanism::ShowCp() {
  // The count restarts when the show is attempted, so a refused or unanswered show also uses up
  // the turn.
  m_normalAdsCounter = 0;
  m_cpState = CpState::Showing;
  m_cpAwaitingAnswer = true;
  // The number ties the watch below to this show; a watch left over from an earlier video sees a
  // different m_cpShows and ends.
  uint64_t show = ++m_cpShows;
  Vantor::Task<Vantor::Unit> shown = m_cpRewarded->Show();
  if (shown.IsFaulted()) {
    m_cpState = CpState::Ending;
    StartRoutine(CpFail("cross-promotion show refused"));
    return;
  }
  StartRoutine(CpAnswerWatch(show));
}

Platform::Routine RewardedMechanism::CpAnswerWatch(uint64_t show) {
  co_await Platform::Wait::RealSeconds(kCrossPromoShowAnswerSeconds);
  // Shown clears m_cpAwaitingAnswer, so a long video that is still playing when the wait ends is
  // left alone.
  if (show != m_cpShows || m_cpState != CpState::Showing || !m_cpAwaitingAnswer) co_return;
  Platform::Console::Warning("RewardedMechanism - the cross-promotion video did not answer; failed");
  m_cpState = CpState::Ending;
  StartRoutine(CpFail("cross-promotion show not answered"));
}

void RewardedMechanism::OnCpRewardedShown() {
  // Drops a repeated Shown and one that comes after the show was given up.
  if (m_cpState != CpState::Showing || !m_cpAwaitingAnswer) return;
  m_cpAwaitingAnswer = false;
  AdLedger::Get().Served(kKind, AdSource::CrossPromotion, m_lastPlacement,
                         m_cpRewarded ? m_cpRewarded->AdInfo().promotedAppName : "");
  OnVideoDisplayEvent(m_lastPlacement);
}

Platform::Routine RewardedMechanism::WaitBeforeFail() {
  co_await Platform::Wait::EndOfFrame();
  OnVideoFailEvent(m_lastPlacement);
}

Platform::Routine RewardedMechanism::CpHidden() {
  co_await Platform::Wait::EndOfFrame();
  // The reward must be read before DestroyCpRewarded empties the pointer. The local keeps the
  // answer for the choice below, which raises either success or cancel, not both.
  bool grant = m_cpRewarded && m_cpRewarded->GrantReward();
  // The presenter goes first, so a handler that asks for the next video finds the slot free.
  DestroyCpRewarded();
  m_cpState = CpState::Held;
  if (grant)
    OnVideoSuccessEvent();
  else
    OnVideoCanceledEvent();
  // Runs after the event, whose handler may already have loaded or shown another video.
  // LoadCpRewarded then finds m_cpRewarded set and makes no second request.
  LoadCpRewarded();
}

Platform::Routine RewardedMechanism::CpFail(const char* why) {
  co_await Platform::Wait::EndOfFrame();
  DestroyCpRewarded();
  // Held is restored before the failure event, so a handler may request another video at once.
  m_cpState = CpState::Held;
  AdLedger::Get().Served(kKind, AdSource::None, m_lastPlacement, why);
  OnVideoFailEvent(m_lastPlacement);
  LoadCpRewarded();
}

}  // namespace Mireo::VidavIzudid
