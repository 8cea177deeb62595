/*
 * Decides which source fills an interstitial request and reports both sources through the same
 * click, display, close and fail events. ShowInterstitial tries cross-promotion when its turn is
 * due, then a ready mediation ad, then cross-promotion as the fallback, and fails when none
 * serves. Mediation answers arrive through the adapter subscriptions, cross-promotion ones through
 * the slot's hooks, and both displays and failures are entered in the ledger.
 */
#include "sdk/ads/InterstitialMechanism.h"

#include "framework/crosspromo/presenters/IAd.h"
#include "sdk/ads/AdLedger.h"
#include "sdk/facade/FirebaseRemoteConfig.h"
#include "sdk/facade/QZSDK.h"

namespace Mireo::VidavIzudid {

using Vantor::CrossPromo::AdUnit;

namespace {
constexpr const char* kKind = "interstitial";
}

InterstitialMechanism::InterstitialMechanism()
    : m_cp(*this, AdUnit::Interstitial,
           "InterstitialMechanism - the cross-promotion interstitial did not answer; failed",
           {.clicked = [this] { InterstitialClickEvent.Invoke(); },
            .shown = [this] { OnCpShown(); },
            .hidden = [this](const Vantor::CrossPromo::IAd*) { OnInterstitialClose(); },
            .failed = [this](const char* why) { OnCpFailed(why); }}) {}

void InterstitialMechanism::Initialize() {
  GetConfiguration();
  Platform::Ref<InterstitialMechanism> self(this);
  m_fetchSucceeded = Platform::Listen(FirebaseRemoteConfig::FirebaseRemoteConfigFetchedSuccessfulEvent, [self] {
    if (auto* m = self.get()) m->GetConfiguration();
  });
}

// Empty text keeps the interval in force, which is -1 at first. Text that is no whole number sets
// -1 and so turns cross-promotion off: "3" gives 3, "abc" gives -1.
void InterstitialMechanism::GetConfiguration() {
  std::string text = QZSDK::GetParameter(kIntervalKey);
  if (text.empty()) return;
  m_cp.SetInterval(ParseInterval(text).value_or(-1));
}

void InterstitialMechanism::SetAdsProvider(IAdsProvider* provider) {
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

// Asking can change state: with no mediation ad ready, Take may fetch a cross-promotion ad and
// keep it for a later show.
bool InterstitialMechanism::IsInterstitialReady(const std::string& placement) {
  if (IAdsProvider* p = m_adsProvider.get(); p && p->IsInterstitialReady(placement)) return true;
  return m_cp.Take();
}

// The slot counts as on screen until a frame after its ad ended, but is free before its hooks run,
// so a close or fail handler no longer sees the ended cross-promotion ad here.
bool InterstitialMechanism::IsOnScreen() const {
  if (m_cp.onScreen()) return true;
  IAdsProvider* p = m_adsProvider.get();
  return p && p->IsInterstitialShowed();
}

void InterstitialMechanism::StartCachingInterstitial() {
  if (IAdsProvider* p = m_adsProvider.get()) p->StartCachingInterstitial();
}

void InterstitialMechanism::ShowInterstitial(const std::string& placement) {
  m_lastPlacement = placement;
  if (m_cp.onScreen()) {
    // One full-screen ad at a time: the one on screen keeps its events.
    AdLedger::Get().Served(kKind, AdSource::None, placement, "a cross-promotion interstitial is on screen");
    StartRoutine(WaitBeforeFail());
    return;
  }
  if (m_cp.TakeForTurn()) return m_cp.Show();
  if (IAdsProvider* p = m_adsProvider.get(); p && p->IsInterstitialReady(placement)) {
    m_cp.CountMediationShow();
    p->ShowAdWithLocation(placement);
    return;
  }
  // Open even when no turn is due: interval 3 with count 0 still allows cross-promotion here, and
  // its Show sets the count back to 0.
  if (m_cp.TakeAsFallback()) return m_cp.Show();
  AdLedger::Get().Served(kKind, AdSource::None, placement, "no fill");
  StartRoutine(WaitBeforeFail());
}

void InterstitialMechanism::OnInterstitialDisplay(const std::string& placement) {
  AdLedger::Get().Served(kKind, AdSource::Mediation, placement);
  InterstitialDisplayEvent.Invoke(placement);
}

void InterstitialMechanism::OnCpShown() {
  QZSDK* sdk = QZSDK::wasDestroyed ? nullptr : QZSDK::Instance();
  if (sdk && sdk->bannerMechanism && sdk->bannerMechanism->BannerOnScreen()) {
    QZSDK::HideBanner();
    m_showBannerAgain = true;
  }
  AdLedger::Get().Served(kKind, AdSource::CrossPromotion, m_lastPlacement,
                         m_cp.ad() ? m_cp.ad()->AdInfo().promotedAppName : "");
  InterstitialDisplayEvent.Invoke(m_lastPlacement);
}

// Both sources end here. The banner is asked for again only if OnCpShown hid it, and before close
// handlers run.
void InterstitialMechanism::OnInterstitialClose() {
  if (m_showBannerAgain) {
    QZSDK::ShowBanner();
    m_showBannerAgain = false;
  }
  InterstitialCloseEvent.Invoke();
}

// Lets ShowInterstitial return before the failure is raised; otherwise a handler that asks again
// at once would recurse into it.
Platform::Routine InterstitialMechanism::WaitBeforeFail() {
  co_await Platform::Wait::EndOfFrame();
  InterstitialFailEvent.Invoke();
}

// No wait is needed here: the slot's Fail has already let the frame end and freed the slot.
void InterstitialMechanism::OnCpFailed(const char* why) {
  AdLedger::Get().Served(kKind, AdSource::None, m_lastPlacement, why);
  InterstitialFailEvent.Invoke();
}

}  // namespace Mireo::VidavIzudid
