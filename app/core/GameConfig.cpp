/*
 * Settles the values the game runs with: the designer values, with ad and rating-box settings
 * overridden by remote parameters when a fetch has delivered them. Inititialize either goes
 * straight to OnRemoteSettingsUpdate or subscribes it to both fetch events, where the first
 * outcome wins. That method applies the parameters, primes the interstitial counters in
 * ApplicationManager, marks the configuration initialised and raises onInitialized.
 */
#include "app/core/GameConfig.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "app/core/ApplicationManager.h"
#include "app/core/BuildInfo.h"
#include "platform/runtime/Console.h"
#include "sdk/facade/FirebaseRemoteConfig.h"
#include "sdk/facade/QZSDK.h"

namespace Nubra {

using Mireo::VidavIzudid::FirebaseRemoteConfig;
using Mireo::VidavIzudid::QZSDK;

namespace {
// The lambda takes unsigned char because std::toupper is undefined for negative char values.
std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// "TRUE"/"FALSE" in any case; anything else leaves the designer value.
void ApplySwitch(const char* key, bool& target) {
  std::string v = Upper(QZSDK::GetParameter(key));
  if (v == "FALSE") target = false;
  if (v == "TRUE") target = true;
}

// A decimal integer (surrounding blanks and a sign allowed); anything else is 0.
int ParseInteger(const std::string& text) {
  size_t b = 0, e = text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  // One sign at most: "+-3" is no number.
  if (b < e && text[b] == '+' && !(b + 1 < e && text[b + 1] == '-')) ++b;
  // std::from_chars accepts a minus but no plus, hence the skip above. " +42 " gives 42; "12s"
  // stops before the end and gives 0, as does a number too large for int.
  int value = 0;
  auto r = std::from_chars(text.data() + b, text.data() + e, value);
  if (b == e || r.ec != std::errc() || r.ptr != text.data() + e) return 0;
  return value;
}
// Unlike ApplySwitch, this always overwrites the target: text that is no integer sets it to 0.
void ApplyInteger(const char* key, int& target) { target = ParseInteger(QZSDK::GetParameter(key)); }
}  // namespace

void GameConfig::Inititialize() {
  isInitialized = false;
  if (FirebaseRemoteConfig::firebaseConfigFetched) {
    OnRemoteSettingsUpdate();
    return;
  }
  m_fetchSucceeded = Platform::Listen(FirebaseRemoteConfig::FirebaseRemoteConfigFetchedSuccessfulEvent,
                                      [this] { OnRemoteSettingsUpdate(); });
  m_fetchFailed = Platform::Listen(FirebaseRemoteConfig::FirebaseRemoteConfigFetchedFailEvent,
                                   [this] { OnRemoteSettingsUpdate(); });
}

void GameConfig::OnRemoteSettingsUpdate() {
  // Only the first outcome counts; a later call must not prime the counters again.
  if (isInitialized) return;
  m_fetchSucceeded.Reset();
  m_fetchFailed.Reset();

  // After a failed fetch this block is skipped and the designer values stand.
  if (FirebaseRemoteConfig::firebaseConfigFetched && FirebaseRemoteConfig::firebaseConfigReady) {
    ApplySwitch("INTERSTITIALS_ACTIVE", ads.useInterstitial);
    ApplySwitch("BANNERS_ACTIVE", ads.useBanner);
    ApplySwitch("RV_RESET_INT_QUEUE", ads.rewardedResetsInterTimers);
    // An absent value never matches, even a build that does not know its version.
    std::string review = QZSDK::GetParameter("REVIEW_MODE");
    ads.reviewMode = !review.empty() && review == BuildInfo::Version();
    ApplyInteger("INTERSTITIAL_AD_TIME_INTERVAL", ads.delayBetweenInterstitials);
    ApplyInteger("INTERSTITIAL_AD_FREQUENCY_INTERVAL", ads.intervalBetweenInterstitials);
    std::string dependency = Lower(QZSDK::GetParameter("INTERSTITIAL_AD_INTERVAL_DEPENDENCY"));
    if (dependency == "and") ads.useTimeAndInterval = true;
    if (dependency == "or") ads.useTimeAndInterval = false;
    ApplyInteger("INTERSTITIAL_FIRST_SHOW_AT_PLACEMENT", ads.gamesBeforeFirstInterstitial);
    ApplySwitch("RATEME_ENABLED", ratebox.useRatebox);
    ApplyInteger("RATEME_FIRST_SHOW", ratebox.delayFirstShow);
    ApplyInteger("RATEME_MIN_EVENT_COUNT", ratebox.minEventCount);
    ApplyInteger("RATEME_INTERVAL", ratebox.intervalBetweenShow);
    ApplyInteger("RATEME_DELAY_AFTER_LAUNCH", ratebox.delayAfterLaunch);
  }

  // The first interstitial is then gated only by the games-before-first rule.
  ApplicationManager::timeSinceLastInterstitial = static_cast<float>(ads.delayBetweenInterstitials);
  // Must follow the overrides above, so that both counters start at the limits actually in force.
  ApplicationManager::interstitialCounter = ads.intervalBetweenInterstitials;
  // Set before the event, so that its handlers already see an initialised configuration.
  isInitialized = true;
  Platform::Console::Info("GameConfig - OnRemoteSettingsUpdate()");
  if (!onInitialized.Empty()) onInitialized.Invoke();
  onInitialized.Clear();
}

}  // namespace Nubra
