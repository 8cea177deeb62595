#pragma once
// Turns ad callbacks into analytics events: displays ("ad", "ad_video", the "ads_N"
// milestones of the displayed-ads counter), fills ("ad_fill") and failures ("ad_fail",
// only while the device is online), and the once-only "no_tablet". Banners never count.
#include <set>
#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Routine.h"
#include "sdk/facade/AdTypes.h"
#include "sdk/facade/SdkParts.h"

namespace Mireo::VidavIzudid {

class AnalyticsTracker : public Platform::Component, public IAdTracker {
 public:
  static constexpr const char* kObjectName = "AnalyticsTracker";
  static constexpr const char* kDisplayedAdsKey = "qz_displayed_ads_count";

  void TrackDisplay(AdType adType, const std::string& placement);
  void TrackFill(AdType adType);
  void TrackAdFail(AdType adType, const std::string& placement);
  void TrackNoTablet();
  void TrackNoRewardedVideo(const std::string& placement) override { TrackAdFail(AdType::rewarded, placement); }
  static bool IsTablet();
  static bool IsLimitedAdTracking() { return false; }

  const std::set<int>& trackedNumbers() const { return m_trackedNumbers; }

 private:
  Platform::Routine AdFailAfterProbe(AdType adType, std::string placement);
  std::set<int> m_trackedNumbers{5, 10, 25, 50, 75, 100, 200};
};

const char* AdTypeName(AdType type);

}  // namespace Mireo::VidavIzudid
