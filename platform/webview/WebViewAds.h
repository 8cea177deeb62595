#pragma once
// Stand-in for the publisher's native web-view ad component. It answers the static Java
// calls that show banners, interstitials and rewarded ads (recorded by the Java bridge)
// and sends the component's events back at a frame boundary: rewarded events through the
// listener object given to "ShowRewarded", banner and interstitial events through the
// entry point their framework side installs. Tests and scenario steps send events by
// hand; desktop runs may let it answer by itself (shown, then hidden after a while). A
// full-screen ad whose outcome is scripted (AdScript) answers that way, also by hand.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/bridge/JavaBridge.h"

namespace Platform {

struct WebViewAdSettings {
  bool autoAnswer = false;  // report "shown" (and "hidden" for full-screen ads) by itself
  int shownFrames = 2;      // frame boundaries until "shown"
  int hiddenFrames = 180;   // after "shown", until "hidden" of interstitials and rewarded ads
  bool grantReward = true;  // data of the rewarded "hidden"
  // "manual", or "auto" optionally followed by ":HIDDEN_FRAMES".
  static WebViewAdSettings Parse(const std::string& text);
};

class WebViewAds {
 public:
  static constexpr const char* BannerClass = "com.mireo.crosspromotion.WebViewBanner";
  static constexpr const char* InterstitialClass = "com.mireo.crosspromotion.WebViewInterstitial";
  static constexpr const char* RewardedClass = "com.mireo.crosspromotion.WebViewRewarded";
  static constexpr const char* ListenerInterface = "com.mireo.crosspromotion.WebViewAdEventListner";

  enum class Kind { Banner, Interstitial, Rewarded };
  using EventFn = std::function<void(const std::string& adId, const std::string& eventId, const std::string& data)>;

  // Installs the call handlers on the Java bridge (again after JavaBridge::Reset).
  static void Install();
  static void Configure(WebViewAdSettings settings);
  static WebViewAdSettings settings();

  // A Java interface proxy whose single method receives the component's events.
  static JavaObject CreateListener(EventFn onEvent);
  // Where banner or interstitial events go; empty to drop them.
  static void SetEventEntry(Kind kind, EventFn entry);

  struct ShowCall {
    Kind kind;
    std::string id, htmlContentPath, displayContent;
  };
  static std::vector<ShowCall> Shows();
  // The ad of that kind on screen now: shown and neither hidden, failed nor unloaded.
  static std::optional<ShowCall> Displayed(Kind kind);
  static std::optional<Kind> KindOf(const std::string& adId);
  // The id of the ad shown last, empty when none.
  static std::string LastShownId(std::optional<Kind> kind = std::nullopt);

  // Sends event `eventId` with `data` for an ad shown earlier, at the `frames`-th frame
  // boundary. False when no ad with that id was shown.
  static bool SendEvent(const std::string& eventId, const std::string& adId, const std::string& data, int frames = 1);

  // Everything forgotten; manual answering (tests).
  static void Reset();
};

const char* ToString(WebViewAds::Kind kind);

}  // namespace Platform
