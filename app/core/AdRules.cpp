// When an ad may be offered: the settings of the configuration, the saved game count, the
// root's run-time counters and the SDK's readiness.
#include "app/core/ApplicationManager.h"
#include "platform/network/Reachability.h"
#include "sdk/facade/QZSDK.h"

namespace Nubra {

using Mireo::VidavIzudid::QZSDK;

// Looks only at the application switch; review mode and the ads settings do not enter into it.
bool ApplicationManager::isAdsEnabled() { return config().application.enableAds; }

bool ApplicationManager::ShouldShowBannerAd() {
  const GameConfig& c = config();
  return c.application.enableAds && c.ads.useBanner && !c.ads.reviewMode;
}

// Review mode is not consulted here, unlike in the banner and interstitial checks.
bool ApplicationManager::CanWatchRewardedVideo(const std::string& placement) {
  if (!isAdsEnabled() || !networkReachable()) return false;
  return QZSDK::IsRewardedReady(placement);
}

bool ApplicationManager::CanWatchInterstitial(const std::string& placement) {
  const GameConfig& c = config();
  if (!c.application.enableAds || c.ads.reviewMode || !c.ads.useInterstitial) return false;
  // Counted before the rules below, so a call that they refuse still moves the interval on.
  interstitialCounter += 1;
  // Spent by one refusal: the next call is judged by the usual rules.
  if (rewardedSkipNextInterstitial) {
    rewardedSkipNextInterstitial = false;
    return false;
  }
  if (datas().totalGameDoneCount() < c.ads.gamesBeforeFirstInterstitial) return false;

  const int D = c.ads.delayBetweenInterstitials;
  const int N = c.ads.intervalBetweenInterstitials;
  const float T = timeSinceLastInterstitial;
  const int C = interstitialCounter;
  if (D > 0 || N > 0) {
    // Both limits must hold here: with D 30 and N 3, T 40 and C 2 is refused.
    if (c.ads.useTimeAndInterval) {
      if (D > 0 && T < static_cast<float>(D)) return false;
      if (N > 0 && C < N) return false;
    } else {
      // Reaching either limit is enough here: with D 30 and N 3, T 10 and C 3 passes by count, T
      // 40 and C 1 by time.
      bool pass;
      if (D > 0 && T >= static_cast<float>(D))
        pass = true;
      else if (D < 0)
        pass = true;
      else if (N > 0)
        pass = C >= N;
      else
        pass = N < 0;
      if (!pass) return false;
    }
  }
  return QZSDK::IsInterstitialReady(placement);
}

void ApplicationManager::ResetInterstitialTimers() {
  timeSinceLastInterstitial = 0;
  interstitialCounter = 0;
}

}  // namespace Nubra
