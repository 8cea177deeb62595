#pragma once
// Stand-in for the ad mediation network's plugin: the calls the mediation adapter makes
// and the callbacks it listens to, answered on the main thread at frame boundaries as
// the settings say (initialisation answer, fill rate, load latency, revenue per
// impression, whether the user watches rewarded videos to the end). Every call is
// recorded in the call log under the party "mediation"; ad requests carry the device's
// advertising identifier as the network would collect it.
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "platform/runtime/Event.h"
#include "platform/sdks/common/StandInAnswer.h"

namespace Platform::StandIns {

struct MediationSettings {
  Answer initialization;               // when the SDK reports itself initialised ("fail": never)
  double fill = 1.0;                   // share of load requests that fill, spread evenly
  double latencySeconds = 0.0;         // real seconds from a load request to its answer
  double revenue = 0.01;               // US dollars per impression
  bool watchToEnd = true;              // rewarded videos earn their reward
  double showSeconds = 1.0;            // real seconds an ad stays on screen
  double rewardAfterHideSeconds = -1;  // < 0: the reward arrives before the ad hides
  bool displayFails = false;           // a ready ad fails to display
  std::string networkName = "StandInNetwork";

  // Fields as in the settings file; unknown fields and bad values throw
  // std::invalid_argument naming `where`. Fields absent keep the values of `base`.
  static MediationSettings Parse(const nlohmann::json& doc, const std::string& where, const MediationSettings& base);
};
nlohmann::json ToJson(const MediationSettings& settings);

// The revenue record of one impression.
struct MediationAdInfo {
  std::string adUnitIdentifier, networkName, networkPlacement, placement, creativeIdentifier;
  double revenue = 0;
};

class MediationNetwork {
 public:
  static constexpr const char* kParty = "mediation";

  static void Configure(MediationSettings settings);
  static const MediationSettings& settings();

  // --- Calls -----------------------------------------------------------------------------
  static void SetUserId(const std::string& userId);
  static void SetSdkKey(const std::string& key);
  static void InitializeSdk();
  static bool IsInitialized();
  static void SetHasUserConsent(bool consent);
  static void SetDoNotSell(bool doNotSell);
  static void LoadRewardedAd(const std::string& unit);
  static bool IsRewardedAdReady(const std::string& unit);
  static void ShowRewardedAd(const std::string& unit, const std::string& placement);
  static void LoadInterstitial(const std::string& unit);
  static bool IsInterstitialReady(const std::string& unit);
  static void ShowInterstitial(const std::string& unit, const std::string& placement);
  static void CreateBanner(const std::string& unit, const std::string& position);
  static void ShowBanner(const std::string& unit);
  static void HideBanner(const std::string& unit);

  // --- Callbacks (main thread) -----------------------------------------------------------
  static inline Event<> OnSdkInitialized;
  static inline Event<const std::string&> OnRewardedLoaded;
  static inline Event<const std::string&, int> OnRewardedLoadFailed;  // unit, error code
  static inline Event<const std::string&> OnRewardedDisplayFailed;
  static inline Event<const std::string&> OnRewardedDisplayed;
  static inline Event<const std::string&> OnRewardedClicked;
  static inline Event<const std::string&> OnRewardedHidden;
  static inline Event<const std::string&> OnRewardReceived;
  static inline Event<const std::string&> OnInterstitialLoaded;
  static inline Event<const std::string&, int> OnInterstitialLoadFailed;
  static inline Event<const std::string&> OnInterstitialDisplayFailed;
  static inline Event<const std::string&> OnInterstitialHidden;
  static inline Event<const std::string&> OnInterstitialDisplayed;
  static inline Event<const std::string&> OnInterstitialClicked;
  static inline Event<const std::string&> OnBannerClicked;
  static inline Event<const std::string&, int> OnBannerLoadFailed;
  static inline Event<const std::string&, const MediationAdInfo&> OnInterstitialRevenuePaid;
  static inline Event<const std::string&, const MediationAdInfo&> OnRewardedRevenuePaid;
  static inline Event<const std::string&, const MediationAdInfo&> OnBannerRevenuePaid;
  static inline Event<const std::string&, const MediationAdInfo&> OnRewardedInterstitialRevenuePaid;

  // --- Test and scenario API -------------------------------------------------------------
  // No ad of that format is ready while withheld: what is loaded and what is asked for
  // waits, and comes in when it is no longer withheld. The next shows' outcomes can be
  // scripted through AdScript (platform/sdks/common).
  static void Withhold(bool rewarded, bool withhold);
  static bool withheld(bool rewarded);

  // The user taps the ad on screen (rewarded or interstitial).
  static bool ClickShownAd();
  static bool bannerVisible();
  // The full-screen ad on screen now (what a window draws), if any.
  struct ShownAd {
    bool rewarded = false;
    std::string unit, placement;
  };
  static std::optional<ShownAd> Displayed();
  static int loadRequests();
  static int impressions();
  // Settings back to defaults, nothing loaded, no subscribers.
  static void Reset();
};

}  // namespace Platform::StandIns
