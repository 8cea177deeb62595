#include "sdk/ads/BannerMechanism.h"

#include "framework/crosspromo/CrossPromoService.h"
#include "framework/crosspromo/presenters/IAd.h"
#include "platform/runtime/Console.h"
#include "platform/runtime/World.h"
#include "sdk/ads/AdLedger.h"
#include "sdk/facade/QZSDK.h"

namespace Mireo::VidavIzudid {

using Vantor::CrossPromo::AdUnit;

namespace {
constexpr const char* kKind = "banner";
}

void BannerMechanism::OnCreate() {
  // Made at start, before the game's scenes: after a full-screen ad the banner is back
  // (where it should be) before any game handler runs.
  Platform::Ref<BannerMechanism> self(this);
  auto after = [self] {
    if (auto* m = self.get()) m->AfterFullscreenAd();
  };
  m_interstitialClose = Platform::Listen(QZSDK::InterstitialCloseEvent, after);
  m_interstitialFail = Platform::Listen(QZSDK::InterstitialFailEvent, after);
  m_videoCancel = Platform::Listen(QZSDK::VideoCancelEvent, after);
  m_videoFail = Platform::Listen(QZSDK::VideoFailEvent, after);
  m_videoSuccess = Platform::Listen(QZSDK::VideoSuccessEvent, after);
}

double BannerMechanism::Now() const { return world().clock().realtimeSinceStartup; }

void BannerMechanism::SetAdsProvider(IAdsProvider* provider) {
  if (!provider || m_adsProvider) return;
  m_adsProvider.Set(provider);
  Platform::Ref<BannerMechanism> self(this);
  provider->BannerShowEvent.Subscribe([self] {
    if (auto* m = self.get()) m->CatchBanner();
  });
}

void BannerMechanism::ShowBanner() {
  if (!QZSDK::initializationComplete || m_bannerOnScreen || m_interstitialOnScreen) return;
  HideBanner(true);
  m_bannerShouldBeShowed = true;

  // The refresh period, straight from the remote configuration.
  std::string refresh = QZSDK::GetRemoteParameter(kRefreshKey);
  if (refresh.empty())
    m_refreshTimer = kDefaultRefreshSeconds;
  else if (auto seconds = ParseSeconds(refresh))
    m_refreshTimer = static_cast<float>(*seconds);
  else
    Platform::Console::Warning("lumo banner time refresh parse error: '" + refresh + "' is not a number");
  m_timerRunning = true;
  // Zero or below would reload the banner every frame.
  if (m_refreshTimer <= 0) m_refreshTimer = kDefaultRefreshSeconds;
  m_timer = Now();

  std::string interval = QZSDK::GetRemoteParameter(kIntervalKey);
  if (interval.empty()) {
    m_interval = 0;
  } else if (auto n = ParseInterval(interval)) {
    m_interval = *n;
  } else {
    Platform::Console::Warning("lumo banner interval parse error: '" + interval + "' is not a whole number");
    m_interval = 0;
  }

  if (m_interval > 0 && m_count % m_interval == 0) return ShowCrossPromoTurn();
  if (IAdsProvider* p = m_adsProvider.get()) {
    p->ShowBanner();
    m_bannerOnScreen = true;
    m_count += 1;
    return;
  }
  if (!m_bannerQueued) {
    m_bannerQueued = true;
    StartRoutine(QueueShow());
  }
}

void BannerMechanism::ShowCrossPromoTurn() {
  m_lumoOnScreen = true;
  // A held banner may have been disposed by its side: a fresh one is asked for once.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!m_currentlyDisplayedCrossPromoBanner)
      if (auto service = CrossPromo()) m_currentlyDisplayedCrossPromoBanner = service->GetAd(AdUnit::Banner);
    auto banner = m_currentlyDisplayedCrossPromoBanner;
    if (!banner) break;
    Platform::Ref<BannerMechanism> self(this);
    m_crossPromoShown = Platform::Listen(banner->Shown, [self] {
      auto* m = self.get();
      if (!m) return;
      auto& held = m->m_currentlyDisplayedCrossPromoBanner;
      AdLedger::Get().Served(kKind, AdSource::CrossPromotion, "", held ? held->AdInfo().promotedAppName : "");
      m->BannerShown.Invoke();
    });
    try {
      banner->Show();
      break;
    } catch (const Vantor::CrossPromo::AdDisposedError&) {
      ForgetCrossPromoBanner();
    }
  }
  // This turn belongs to cross-promotion even when it had no banner.
  if (IAdsProvider* p = m_adsProvider.get()) p->HideBanner();
  m_bannerOnScreen = true;
  m_count += 1;
}

void BannerMechanism::ForgetCrossPromoBanner() {
  m_crossPromoShown.Reset();
  m_currentlyDisplayedCrossPromoBanner.reset();
}

void BannerMechanism::HideBanner(bool userAction) {
  if (m_lumoOnScreen) m_lumoBannerTime += static_cast<float>(Now() - m_timer);
  if (userAction) m_bannerShouldBeShowed = false;
  m_bannerOnScreen = false;
  m_lumoOnScreen = false;
  m_timerRunning = false;
  m_crossPromoShown.Reset();
  if (m_lumoBannerTime > m_refreshTimer) {
    // Shown for a whole period: the next cross-promotion turn takes the next banner.
    if (auto banner = std::exchange(m_currentlyDisplayedCrossPromoBanner, nullptr)) banner->Destroy();
    m_lumoBannerTime = 0;
  } else if (auto& banner = m_currentlyDisplayedCrossPromoBanner) {
    banner->Hide();
  }
  if (IAdsProvider* p = m_adsProvider.get()) p->HideBanner();
}

void BannerMechanism::FullscreenAdShowed() {
  m_interstitialOnScreen = true;
  if (m_bannerOnScreen) HideBanner(false);
}

void BannerMechanism::AfterFullscreenAd() {
  // The ad that ended has left the screen by now; another one may still cover it (a second
  // request made while the first was up), and the banner waits for that one's end.
  QZSDK* sdk = QZSDK::wasDestroyed ? nullptr : QZSDK::Instance();
  if (sdk && ((sdk->interstitialMechanism && sdk->interstitialMechanism->IsOnScreen()) ||
              (sdk->rewardedMechanism && sdk->rewardedMechanism->IsOnScreen())))
    return;
  m_interstitialOnScreen = false;
  if (m_bannerShouldBeShowed && !m_bannerOnScreen) ShowBanner();
}

void BannerMechanism::ReloadBanners() {
  if (m_interval == 0) return;
  HideBanner(false);
  ShowBanner();
}

void BannerMechanism::OnFrame() {
  if (m_timerRunning && Now() - m_timer > m_refreshTimer) ReloadBanners();
}

void BannerMechanism::CatchBanner() {
  IAdsProvider* p = m_adsProvider.get();
  // The mediation banner never covers a cross-promotion one.
  if (m_lumoOnScreen) {
    if (p) p->HideBanner();
    return;
  }
  AdLedger::Get().Served(kKind, AdSource::Mediation, "");
}

Platform::Routine BannerMechanism::QueueShow() {
  while (!m_adsProvider) co_await Platform::Wait::RealSeconds(kQueueCheckSeconds);
  m_bannerQueued = false;
  // Decided again now: the game may have hidden the banner meanwhile, or a full-screen ad
  // or a cross-promotion banner may be on screen.
  if (!m_bannerShouldBeShowed || m_interstitialOnScreen || m_lumoOnScreen || m_bannerOnScreen) co_return;
  m_adsProvider->ShowBanner();
  m_bannerOnScreen = true;
  m_count += 1;
  m_timer = Now();
}

}  // namespace Mireo::VidavIzudid
