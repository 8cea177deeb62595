/*
 * Chooses for each request between the adapter and a cross-promotion ad, then follows the chosen
 * ad to one closing or failing event. A cross-promotion show moves m_cpState from Held to Showing
 * to Ending, and CpClose or CpFail brings it back to Held at the end of the frame. Hidden,
 * ShowFailed and the answer watch act only in Showing, so the first of them ends the show and the
 * others are ignored. Adapter shows leave m_cpState alone and only advance m_normalAdsCounter.
 */
#include "sdk/ads/InterstitialMechanism.h"

#include "framework/crosspromo/CrossPromoService.h"
#include "framework/crosspromo/presenters/IAd.h"
#include "platform/runtime/Console.h"
#include "sdk/ads/AdLedger.h"
#include "sdk/facade/FirebaseRemoteConfig.h"
#include "sdk/facade/QZSDK.h"

namespace Mireo::VidavIzudid {

using Vantor::CrossPromo::AdUnit;

namespace {
constexpr const char* kKind = "interstitial";
}

void InterstitialMechanism::Initialize() {
  GetConfiguration();
  Platform::Ref<InterstitialMechanism> self(this);
  m_fetchSucceeded = Platform::Listen(FirebaseRemoteConfig::FirebaseRemoteConfigFetchedSuccessfulEvent, [self] {
    if (auto* m = self.get()) m->GetConfiguration();
  });
}

void InterstitialMechanism::GetConfiguration() {
  std::string text = QZSDK::GetParameter(kIntervalKey);
  if (text.empty()) return;
  // A text that yields no interval becomes -1, which blocks both loading and showing of
  // cross-promotion ads. An empty parameter has already returned above and keeps the earlier
  // interval.
  m_cpInterstitialInterval = ParseInterval(text).value_or(-1);
  // Only an interval above 0 preloads. With 0 the ad is fetched when a readiness question or the
  // fallback first needs it.
  if (m_cpInterstitialInterval > 0 && !m_cpInterstitial) LoadCpInterstitial();
}

void InterstitialMechanism::SetAdsProvider(IAdsProvider* provider) {
  // The first provider stays; returning here also keeps the handlers below from being subscribed
  // twice.
  if (!provider || m_adsProvider) return;
  m_adsProvider.Set(provider);
  // Plain subscriptions: the adapter's events die with it, and a handler finds this
  // mechanism through a weak handle, so whichever goes first, nothing dangles.
  Platform::Ref<InterstitialMechanism> self(this);
  provider->EndOfAdEvent.Subscribe([self] {
    if (auto* m = self.get()) m->OnInterstitialClose();
  });
  provider->InterstitialClickedEvent.Subscribe([self] {
    if (auto* m = self.get()) m->InterstitialClickEvent.Invoke();
  });
  provider->InterstitialDisplayEvent.Subscribe([self](const std::string& placement) {
    if (auto* m = self.get()) m->OnInterstitialDisplay(placement);
  });
  provider->AdFailEvent.Subscribe([self] {
    if (auto* m = self.get()) {
      AdLedger::Get().Served(kKind, AdSource::None, m->m_lastPlacement, "mediation display failed");
      m->InterstitialFailEvent.Invoke();
    }
  });
}

bool InterstitialMechanism::IsInterstitialReady(const std::string& placement) {
  if (IAdsProvider* p = m_adsProvider.get(); p && p->IsInterstitialReady(placement)) return true;
  // The question can itself request an ad, because TakeCpInterstitial loads one when none is held.
  return TakeCpInterstitial();
}

bool InterstitialMechanism::IsOnScreen() const {
  // Ending counts as on screen too, until the routine at the end of the frame has removed the ad.
  if (m_cpState != CpState::Held) return true;
  IAdsProvider* p = m_adsProvider.get();
  return p && p->IsInterstitialShowed();
}

void InterstitialMechanism::StartCachingInterstitial() {
  if (IAdsProvider* p = m_adsProvider.get()) p->StartCachingInterstitial();
}

bool InterstitialMechanism::LoadCpInterstitial() {
  if (m_cpInterstitialInterval < 0) return false;
  if (m_cpInterstitial) return true;
  auto service = CrossPromo();
  if (!service) return false;
  m_cpInterstitial = service->GetAd(AdUnit::Interstitial);
  if (!m_cpInterstitial) return false;
  Platform::Ref<InterstitialMechanism> self(this);
  auto& ad = *m_cpInterstitial;
  m_cpListeners.push_back(Platform::Listen(ad.Clicked, [self] {
    if (auto* m = self.get()) m->InterstitialClickEvent.Invoke();
  }));
  m_cpListeners.push_back(Platform::Listen(ad.Shown, [self] {
    if (auto* m = self.get()) m->OnCpShown();
  }));
  m_cpListeners.push_back(Platform::Listen(ad.Hidden, [self] {
    auto* m = self.get();
    // A repeated or late Hidden finds another state and is dropped. Ending is set at once, not in
    // the routine, so a ShowFailed in the same frame cannot start a second ending.
    if (!m || m->m_cpState != CpState::Showing) return;
    m->m_cpState = CpState::Ending;
    // CpClose waits for the end of the frame before it destroys the ad and clears m_cpListeners,
    // so this handler's own subscription is not removed while it runs.
    m->StartRoutine(m->CpClose());
  }));
  m_cpListeners.push_back(Platform::Listen(ad.ShowFailed, [self] {
    auto* m = self.get();
    if (!m || m->m_cpState != CpState::Showing) return;
    m->m_cpState = CpState::Ending;
    m->StartRoutine(m->CpFail("cross-promotion display failed"));
  }));
  return true;
}

// The held cross-promotion interstitial, or a new one; never the one on screen.
bool InterstitialMechanism::TakeCpInterstitial() {
  if (m_cpState != CpState::Held) return false;
  return m_cpInterstitial ? true : LoadCpInterstitial();
}

void InterstitialMechanism::DestroyCpInterstitial() {
  // Listeners go first, so nothing the presenter raises while being destroyed reaches this
  // mechanism. The exchange empties the member before Destroy runs.
  m_cpListeners.clear();
  if (auto ad = std::exchange(m_cpInterstitial, nullptr)) ad->Destroy();
}

void InterstitialMechanism::ShowInterstitial(const std::string& placement) {
  m_lastPlacement = placement;
  if (m_cpState != CpState::Held) {
    // One full-screen ad at a time: the one on screen keeps its events.
    AdLedger::Get().Served(kKind, AdSource::None, placement, "a cross-promotion interstitial is on screen");
    StartRoutine(WaitBeforeFail());
    return;
  }
  // With an interval of 3 and the counter at 0, two adapter shows raise it to 2; the third request
  // computes 2 + 1 >= 3 and takes cross-promotion. An interval of 1 makes every request a
  // cross-promotion turn.
  bool cpTurn = m_cpInterstitialInterval >= 1 && m_normalAdsCounter + 1 >= m_cpInterstitialInterval;
  if (cpTurn && TakeCpInterstitial()) return ShowCp();
  if (IAdsProvider* p = m_adsProvider.get(); p && p->IsInterstitialReady(placement)) {
    // Only adapter shows count. If a turn found no cross-promotion ad, the counter passes the
    // interval and the next request tries again.
    m_normalAdsCounter += 1;
    p->ShowAdWithLocation(placement);
    return;
  }
  // The fallback accepts an interval of 0, which never gets a turn of its own above.
  if (m_cpInterstitialInterval >= 0 && TakeCpInterstitial()) return ShowCp();
  AdLedger::Get().Served(kKind, AdSource::None, placement, "no fill");
  StartRoutine(WaitBeforeFail());
}

void InterstitialMechanism::ShowCp() {
  m_normalAdsCounter = 0;
  // State and flag are set before Show(), so an event raised during that call already passes the
  // Showing checks.
  m_cpState = CpState::Showing;
  m_cpAwaitingAnswer = true;
  uint64_t show = ++m_cpShows;
  Vantor::Task<Vantor::Unit> shown = m_cpInterstitial->Show();
  if (shown.IsFaulted()) {
    m_cpState = CpState::Ending;
    StartRoutine(CpFail("cross-promotion show refused"));
    return;
  }
  StartRoutine(CpAnswerWatch(show));
}

Platform::Routine InterstitialMechanism::CpAnswerWatch(uint64_t show) {
  co_await Platform::Wait::RealSeconds(kCrossPromoShowAnswerSeconds);
  // The watch gives up if a later show has begun, this one has ended, or Shown has arrived. A
  // watch started for show 1 that wakes when m_cpShows is 2 must not fail the second ad.
  if (show != m_cpShows || m_cpState != CpState::Showing || !m_cpAwaitingAnswer) co_return;
  Platform::Console::Warning("InterstitialMechanism - the cross-promotion interstitial did not answer; failed");
  m_cpState = CpState::Ending;
  StartRoutine(CpFail("cross-promotion show not answered"));
}

void InterstitialMechanism::OnInterstitialDisplay(const std::string& placement) {
  AdLedger::Get().Served(kKind, AdSource::Mediation, placement);
  InterstitialDisplayEvent.Invoke(placement);
}

void InterstitialMechanism::OnCpShown() {
  // Only the first Shown of a show counts, so the ledger entry and the display event are not
  // doubled.
  if (m_cpState != CpState::Showing || !m_cpAwaitingAnswer) return;
  m_cpAwaitingAnswer = false;
  QZSDK* sdk = QZSDK::wasDestroyed ? nullptr : QZSDK::Instance();
  if (sdk && sdk->bannerMechanism && sdk->bannerMechanism->BannerOnScreen()) {
    QZSDK::HideBanner();
    // Remembers that the banner was up and was hidden here, so that closing brings back only a
    // banner that had been visible.
    m_showBannerAgain = true;
  }
  AdLedger::Get().Served(kKind, AdSource::CrossPromotion, m_lastPlacement,
                         m_cpInterstitial ? m_cpInterstitial->AdInfo().promotedAppName : "");
  InterstitialDisplayEvent.Invoke(m_lastPlacement);
}

void InterstitialMechanism::OnInterstitialClose() {
  if (m_showBannerAgain) {
    QZSDK::ShowBanner();
    m_showBannerAgain = false;
  }
  InterstitialCloseEvent.Invoke();
}

Platform::Routine InterstitialMechanism::WaitBeforeFail() {
  // The failure is raised after ShowInterstitial has returned, never from inside the caller's own
  // request.
  co_await Platform::Wait::EndOfFrame();
  InterstitialFailEvent.Invoke();
}

Platform::Routine InterstitialMechanism::CpClose() {
  co_await Platform::Wait::EndOfFrame();
  // The ad is gone and the state is Held before the close event, so a handler that requests the
  // next interstitial is not refused. No new ad is loaded here; the next TakeCpInterstitial does
  // that.
  DestroyCpInterstitial();
  m_cpState = CpState::Held;
  if (m_showBannerAgain) {
    QZSDK::ShowBanner();
    m_showBannerAgain = false;
  }
  InterstitialCloseEvent.Invoke();
}

Platform::Routine InterstitialMechanism::CpFail(const char* why) {
  co_await Platform::Wait::EndOfFrame();
  DestroyCpInterstitial();
  m_cpState = CpState::Held;
  AdLedger::Get().Served(kKind, AdSource::None, m_lastPlacement, why);
  InterstitialFailEvent.Invoke();
}

}  // namespace Mireo::VidavIzudid
