/*
 * Filters and counts ad callbacks before they go to FirebaseBinding. Displays and fills are logged
 * at once, while a failure waits in a routine for the ConnectivityProbe answer and is dropped when
 * the device is offline. The displayed-ads count lives in Preferences, so it carries on across
 * launches.
 */
#include "sdk/analytics/AnalyticsTracker.h"

#include <cmath>
#include <memory>

#include "platform/prefs/Preferences.h"
#include "platform/runtime/Console.h"
#include "platform/sdks/nativeutils/NativeUtils.h"
#include "sdk/analytics/ConnectivityProbe.h"
#include "sdk/analytics/FirebaseBinding.h"

namespace Mireo::VidavIzudid {

const char* AdTypeName(AdType type) {
  switch (type) {
    case AdType::interstitial: return "interstitial";
    case AdType::rewarded: return "rewarded";
    case AdType::banner: return "banner";
  }
  return "banner";
}

void AnalyticsTracker::TrackDisplay(AdType adType, const std::string& placement) {
  if (adType == AdType::banner) return;
  FirebaseBinding::LogEvent("ad", {{"ad_type", std::string(AdTypeName(adType))}, {"ad_location", placement}});
  if (adType == AdType::rewarded) FirebaseBinding::LogEvent("ad_video", {{"ad_location", placement}});
  int count = Platform::Preferences::GetInt(kDisplayedAdsKey, 0) + 1;
  Platform::Preferences::SetInt(kDisplayedAdsKey, count);
  // Only an exact match logs a milestone: a stored 9 becomes 10 and sends "ads_10", while 11 sends
  // nothing.
  if (m_trackedNumbers.count(count)) FirebaseBinding::LogEvent("ads_" + std::to_string(count));
}

void AnalyticsTracker::TrackFill(AdType adType) {
  if (adType == AdType::banner) return;
  FirebaseBinding::LogEvent("ad_fill", {{"ad_type", std::string(AdTypeName(adType))}});
}

void AnalyticsTracker::TrackAdFail(AdType adType, const std::string& placement) {
  if (adType == AdType::banner) return;
  StartRoutine(AdFailAfterProbe(adType, placement));
}

// The placement is taken by value because the routine outlives the caller's string.
Platform::Routine AnalyticsTracker::AdFailAfterProbe(AdType adType, std::string placement) {
  co_await Platform::Wait::EndOfFrame();
  // -1 while the probe runs; the answer may come after this tracker is gone.
  auto online = std::make_shared<int>(-1);
  ConnectivityProbe::Check([online](bool ok) { *online = ok ? 1 : 0; });
  // The condition captures a plain pointer: the frame's own `online` keeps it alive.
  const int* answer = online.get();
  co_await Platform::Wait::Until([answer] { return *answer >= 0; });
  if (*online == 0) {
    Platform::Console::Warning("No internet connection");
    co_return;
  }
  FirebaseBinding::LogEvent("ad_fail", {{"ad_type", std::string(AdTypeName(adType))}, {"ad_location", placement}});
}

void AnalyticsTracker::TrackNoTablet() {
  if (!IsTablet()) FirebaseBinding::LogEventOnce("no_tablet");
}

bool AnalyticsTracker::IsTablet() {
  auto m = Platform::StandIns::NativeUtils::GetDisplayMetrics();
  // Missing or zero densities would make the division below meaningless; such a device counts as
  // no tablet.
  if (!m || m->xdpi <= 0 || m->ydpi <= 0) return false;
  // Pixels over dots per inch give inches. A 1200 x 1920 screen at 320 dpi is 3.75 by 6 inches, a
  // diagonal of about 7.08, so it is a tablet.
  double h = m->heightPixels / static_cast<double>(m->ydpi);
  double w = m->widthPixels / static_cast<double>(m->xdpi);
  // A hair of tolerance: metrics that make exactly 7 inches count as a tablet.
  return std::sqrt(h * h + w * w) >= 7.0 - 1e-9;
}

}  // namespace Mireo::VidavIzudid
