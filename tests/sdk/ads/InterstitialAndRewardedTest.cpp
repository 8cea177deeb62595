// The interstitial and rewarded mechanisms between the mediation stand-in and the
// cross-promotion service of the local ad server: which source serves each request by the
// remote interval, the fallbacks, the events of both sources, and the guards of the
// cross-promotion side.
#include <gtest/gtest.h>

#include "framework/crosspromo/presenters/AdControllers.h"
#include "platform/sdks/mediation/MediationNetwork.h"
#include "tests/sdk/ads/AdsTestSupport.h"

namespace Mireo::VidavIzudid::Test {
namespace {

using Kind = Platform::WebViewAds::Kind;
using Platform::StandIns::MediationNetwork;

// Shows one interstitial to its end: the cross-promotion one is answered by hand.
class InterstitialTest : public AdsTest {
 protected:
  // Mediation ads close by themselves; a cross-promotion one waits for the shown and hidden given
  // here. Either way two events must follow, display and close, so a failed show, which raises
  // one, runs into the 5 s limit. A failed ASSERT ends just this helper: the test that called it
  // goes on.
  void ShowToTheEnd(const std::string& placement) {
    size_t before = outcomes.size();
    QZSDK::ShowInterstitial(placement);
    Step(2);
    if (interstitial().cpInterstitialOnScreen()) {
      Native(Kind::Interstitial, "shown");
      // Native answers arrive at a frame boundary. The frames between the two let the display be
      // handled before the ad is hidden.
      Step(2);
      Native(Kind::Interstitial, "hidden");
    }
    ASSERT_TRUE(FramesUntil([&] { return outcomes.size() >= before + 2; }, 5)) << ::testing::PrintToString(outcomes);
    Step(2);
  }
};

// The mechanism counts mediation shows: after two of them the third request goes to
// cross-promotion and the count is back at 0, so requests 3 and 6 of the six are the
// cross-promotion ones.
TEST_F(InterstitialTest, IntervalThreeServesTwoMediationAdsThenACrossPromotionOne) {
  Boot({{"LumoInterstitialInterval", "3"}});
  EXPECT_EQ(interstitial().cpInterstitialInterval(), 3);
  EXPECT_TRUE(interstitial().holdsCpInterstitial()) << "a positive interval preloads one";
  for (int i = 1; i <= 6; ++i) ShowToTheEnd("I_end_game_" + std::to_string(i));
  EXPECT_EQ(Served("interstitial"),
            (std::vector<std::string>{"mediation I_end_game_1", "mediation I_end_game_2", "crosspromo I_end_game_3",
                                      "mediation I_end_game_4", "mediation I_end_game_5", "crosspromo I_end_game_6"}));
  std::vector<std::string> expected;
  for (int i = 0; i < 6; ++i) expected.insert(expected.end(), {"interstitial display", "interstitial close"});
  EXPECT_EQ(outcomes, expected) << "both sources end the same way, each once";
  EXPECT_EQ(interstitial().normalAdsCounter(), 0);
  EXPECT_TRUE(FramesUntil([this] { return server->stats().TotalImpressions() == 2; }, 5)) << server->stats().ToJson();
  // The analytics tracker saw every display with its placement, whatever the source.
  int displays = 0;
  for (auto& e : Collected("ad"))
    if (e["parameters"]["ad_type"] == "interstitial") ++displays;
  EXPECT_EQ(displays, 6);
}

// A fill of 0 leaves mediation with nothing to show, so the interval alone decides. 0 lets
// cross-promotion step in when mediation is empty, -1 turns it off, and an absent or unreadable
// value ends up as -1, the same as off.
TEST_F(InterstitialTest, WithMediationEmptyTheIntervalDecidesTheFallback) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> remote;
    bool crossPromo;
  } cases[] = {
      {"0: cross-promotion as the fallback", {{"LumoInterstitialInterval", "0"}}, true},
      {"-1: never", {{"LumoInterstitialInterval", "-1"}}, false},
      {"absent", {}, false},
      {"not a number", {{"LumoInterstitialInterval", "three"}}, false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Network({{"fill", 0.0}});
    Boot(c.remote);
    outcomes.clear();
    // For interstitials a held cross-promotion ad makes the placement ready although mediation has
    // none; rewarded videos differ when there is an adapter.
    EXPECT_EQ(QZSDK::IsInterstitialReady("I_end_game"), c.crossPromo);
    QZSDK::ShowInterstitial("I_end_game");
    EXPECT_TRUE(outcomes.empty()) << "nothing is raised inside the request";
    Step();
    if (c.crossPromo) {
      EXPECT_TRUE(interstitial().cpInterstitialOnScreen());
      EXPECT_FALSE(Displayed(Kind::Interstitial).empty());
      EXPECT_EQ(interstitial().normalAdsCounter(), 0);
    } else {
      EXPECT_EQ(outcomes, std::vector<std::string>{"interstitial fail"}) << "one frame later";
      EXPECT_TRUE(crossPromo()->interstitialController().activeAds().empty()) << "the service was not asked";
      EXPECT_EQ(interstitial().cpInterstitialInterval(), -1);
    }
    Step(3);
    if (!c.crossPromo) {
      EXPECT_EQ(outcomes.size(), 1u);
    }
    // The next case is a fresh process.
    Reboot();
  }
}

// The wait is counted in frames: 294 stay under five seconds, 306 pass them. Until then the
// mechanism holds the ad as on screen, and giving up frees it for the next request.
TEST_F(InterstitialTest, ACrossPromotionAdThatNeverAnswersFailsAfterFiveSeconds) {
  Network({{"fill", 0.0}});
  Boot({{"LumoInterstitialInterval", "0"}});
  QZSDK::ShowInterstitial("I_end_game");
  StepSeconds(4.9);
  EXPECT_TRUE(outcomes.empty());
  EXPECT_TRUE(interstitial().cpInterstitialOnScreen());
  StepSeconds(0.2);
  EXPECT_EQ(outcomes, std::vector<std::string>{"interstitial fail"});
  EXPECT_FALSE(interstitial().cpInterstitialOnScreen()) << "the next request may show again";
  // A late answer of the given-up ad changes nothing.
  Native(Kind::Interstitial, "shown");
  Step(2);
  Native(Kind::Interstitial, "hidden");
  Step(3);
  // If the mechanism still listened to the ad, the two late answers would have added a display and
  // a close.
  EXPECT_EQ(outcomes, std::vector<std::string>{"interstitial fail"});
}

TEST_F(InterstitialTest, WithoutAMediationAdapterCrossPromotionOutcomesStillReachTheGame) {
  // A registration without an adapter (a storefront that has none).
  Boot({{"LumoInterstitialInterval", "0"}, {"LumoRewardedInterval", "0"}}, false);
  EXPECT_TRUE(QZSDK::IsRewardedReady("RV_FreeUpgrade")) << "without an adapter a held ad counts";
  QZSDK::ShowInterstitial("I_end_game");
  Step();
  Native(Kind::Interstitial, "shown");
  Step(2);
  Native(Kind::Interstitial, "hidden");
  Step(3);
  QZSDK::ShowRewarded("RV_FreeUpgrade");
  Step();
  Native(Kind::Rewarded, "shown");
  Step(2);
  // The data of hidden says whether the reward was earned, so "true" ends as a video success.
  Native(Kind::Rewarded, "hidden", "true");
  Step(3);
  EXPECT_EQ(outcomes,
            (std::vector<std::string>{"interstitial display", "interstitial close", "video display", "video success"}));
}

class RewardedTest : public AdsTest {};

TEST_F(RewardedTest, WithAnAdapterReadinessIsTheAdaptersEvenWhenACrossPromotionAdIsHeld) {
  Network({{"fill", 0.0}});
  Boot({{"LumoRewardedInterval", "0"}, {"LumoInterstitialInterval", "-1"}});
  // Without the adapter a held ad would count; with it only the adapter's video does.
  EXPECT_TRUE(QZSDK::Instance()->rewardedMechanism->WillShowRewarded("RV_LosePopUp_Retry"));
  EXPECT_TRUE(rewarded().holdsCpRewarded());
  // An ad is held and WillShowRewarded agrees, yet readiness says no. A game that asks for
  // readiness first would not reach this fallback, while a direct ShowRewarded does.
  EXPECT_FALSE(QZSDK::IsRewardedReady("RV_LosePopUp_Retry"));
  // The request still falls back to cross-promotion, and the banner makes way for it.
  QZSDK::ShowBanner();
  Step(2);
  EXPECT_TRUE(banner().BannerOnScreen());
  QZSDK::ShowRewarded("RV_LosePopUp_Retry");
  // The flag covers rewarded videos as well, despite its name. It is checked before any frame
  // runs: the banner has to be gone by the time ShowRewarded returns.
  EXPECT_TRUE(banner().interstitialOnScreen());
  EXPECT_FALSE(MediationNetwork::bannerVisible());
  Step();
  ASSERT_FALSE(Displayed(Kind::Rewarded).empty());
  Native(Kind::Rewarded, "shown");
  Step(2);
  EXPECT_EQ(outcomes, std::vector<std::string>{"video display"});
  EXPECT_EQ(Served("rewarded"), std::vector<std::string>{"crosspromo RV_LosePopUp_Retry"});

  // Hidden with the reward: success one frame after, and at once a new ad is held.
  Native(Kind::Rewarded, "hidden", "true");
  Platform::JavaBridge::DeliverPending(*world);  // the native answer arrives between frames
  // Delivery alone raises nothing; the success comes with the next frame. The fixture's Step would
  // do both in one go, so they are split here to show the gap.
  EXPECT_EQ(outcomes.size(), 1u);
  world->Step(1.0f / 60.0f);
  EXPECT_EQ(outcomes, (std::vector<std::string>{"video display", "video success"}));
  EXPECT_TRUE(rewarded().holdsCpRewarded()) << "asked for again at once";
  EXPECT_FALSE(rewarded().cpRewardedOnScreen());
  EXPECT_TRUE(banner().BannerOnScreen()) << "back after the video";
  EXPECT_TRUE(FramesUntil([this] { return server->stats().TotalImpressions() == 1; }, 5));

  // Hidden without it: cancelled.
  QZSDK::ShowRewarded("RV_FreeUpgrade");
  Step();
  Native(Kind::Rewarded, "shown");
  Step(2);
  // The same event with other data: "false" ends the video as a cancel, without a success.
  Native(Kind::Rewarded, "hidden", "false");
  Step(2);
  EXPECT_EQ(outcomes, (std::vector<std::string>{"video display", "video success", "video display", "video cancel"}));
}

TEST_F(RewardedTest, ARequestWhileACrossPromotionVideoIsOnScreenFailsAndTheFirstStillPaysOnce) {
  Network({{"fill", 0.0}});
  Boot({{"LumoRewardedInterval", "0"}});
  QZSDK::ShowRewarded("RV_WinPanel_GaugeMultiplyReward");
  Step();
  std::string first = Displayed(Kind::Rewarded);
  ASSERT_FALSE(first.empty());
  Native(Kind::Rewarded, "shown");
  Step(2);
  QZSDK::ShowRewarded("RV_FreeUpgrade");
  Step(2);
  EXPECT_EQ(outcomes, (std::vector<std::string>{"video display", "video fail"}));
  EXPECT_EQ(Platform::WebViewAds::LastShownId(Kind::Rewarded), first) << "no second video over the first";
  // This goes to the ad shown last, which is still the first video. The full list below holds one
  // success, so the refused request neither takes the reward nor doubles it.
  Native(Kind::Rewarded, "hidden", "true");
  Step(3);
  EXPECT_EQ(outcomes, (std::vector<std::string>{"video display", "video fail", "video success"}));
}

// Interval 2 gives the odd requests to mediation and the even ones to cross-promotion. Mediation
// videos run to their end by themselves; the others are answered by hand.
TEST_F(RewardedTest, MediationVideosPayThroughTheMechanismAndIntervalTwoAlternates) {
  Boot({{"LumoRewardedInterval", "2"}});
  for (int i = 1; i <= 4; ++i) {
    size_t before = outcomes.size();
    QZSDK::ShowRewarded("RV_" + std::to_string(i));
    Step(2);
    if (rewarded().cpRewardedOnScreen()) {
      Native(Kind::Rewarded, "shown");
      Step(2);
      Native(Kind::Rewarded, "hidden", "true");
    }
    // Two events per video, display and success. The next request waits for both, so no video is
    // refused for being asked for over another.
    ASSERT_TRUE(FramesUntil([&] { return outcomes.size() >= before + 2; }, 5)) << ::testing::PrintToString(outcomes);
  }
  EXPECT_EQ(Served("rewarded"),
            (std::vector<std::string>{"mediation RV_1", "crosspromo RV_2", "mediation RV_3", "crosspromo RV_4"}));
  int successes = 0;
  for (auto& o : outcomes) successes += o == "video success";
  EXPECT_EQ(successes, 4);
  // Mediation impressions carry their revenue to analytics.
  int impressions = 0;
  for (auto& e : Collected("ad_impression")) {
    ++impressions;
    EXPECT_GT(e["parameters"]["value"].get<double>(), 0);
  }
  // These are RV_1 and RV_3: the cross-promotion videos send no ad_impression, so they add no
  // revenue here.
  EXPECT_EQ(impressions, 2);
}

}  // namespace
}  // namespace Mireo::VidavIzudid::Test
