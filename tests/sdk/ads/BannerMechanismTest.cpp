// The banner mechanism over the mediation stand-in and the cross-promotion banners of the
// local ad server: rotation by interval, the refresh period, full-screen ads, the game's
// hide, and shows asked for before the adapter or the network is up.
#include <gtest/gtest.h>

#include "platform/runtime/Console.h"
#include "platform/sdks/common/CallLog.h"
#include "platform/sdks/mediation/MediationNetwork.h"
#include "tests/sdk/ads/AdsTestSupport.h"

namespace Mireo::VidavIzudid::Test {
namespace {

using Kind = Platform::WebViewAds::Kind;
using Platform::StandIns::CallLog;
using Platform::StandIns::MediationNetwork;

class BannerTest : public AdsTest {
 protected:
  // LastShownId names the banner shown last, so an id alone does not prove that one is up now;
  // lumoOnScreen adds the mechanism's own view.
  bool CrossPromoBannerUp() {
    return !Platform::WebViewAds::LastShownId(Kind::Banner).empty() && banner().lumoOnScreen();
  }
};

// With interval 2, shows 1 and 3 come from cross-promotion and show 2 from mediation. Time runs in
// frames, 60 to the second: 2 + 174 frames stay under the 180 of the 3 s period and 12 more pass
// it. The second period is then some 10 frames old, so 186 more reach the third show but no
// fourth.
TEST_F(BannerTest, IntervalTwoAlternatesCrossPromotionAndMediationOnEachRefreshPeriod) {
  Boot({{"LumoBannerInterval", "2"}, {"BannerRefreshTime", "3"}});
  QZSDK::ShowBanner();
  EXPECT_EQ(banner().count(), 1);
  EXPECT_TRUE(CrossPromoBannerUp()) << "the first banner is a cross-promotion one";
  Native(Kind::Banner, "shown");
  Step(2);
  EXPECT_FALSE(MediationNetwork::bannerVisible());
  EXPECT_EQ(bannerDisplays, 1);
  std::string first = Platform::WebViewAds::LastShownId(Kind::Banner);

  StepSeconds(2.9);
  EXPECT_EQ(banner().count(), 1) << "not before the period";
  StepSeconds(0.2);
  EXPECT_EQ(banner().count(), 2);
  EXPECT_FALSE(banner().lumoOnScreen());
  Step(2);
  EXPECT_TRUE(MediationNetwork::bannerVisible());

  StepSeconds(3.1);
  EXPECT_EQ(banner().count(), 3);
  EXPECT_TRUE(CrossPromoBannerUp());
  EXPECT_NE(Platform::WebViewAds::LastShownId(Kind::Banner), first) << "a banner shown a whole period is replaced";
  Native(Kind::Banner, "shown");
  Step(2);
  EXPECT_FALSE(MediationNetwork::bannerVisible());
  EXPECT_EQ(Served("banner"), (std::vector<std::string>{"crosspromo ", "mediation ", "crosspromo "}));
  // The mediation banner in the middle adds nothing to the server's count, so three shows give 2.
  // The reports travel in real time, hence FramesUntil with its pauses instead of plain steps.
  EXPECT_TRUE(FramesUntil([this] { return server->stats().TotalImpressions() == 2; }, 5))
      << "one per cross-promotion banner shown";
}

// Absent, zero and negative values fall back to 20 s silently; text that is no number falls back
// too but leaves a message on the console.
TEST_F(BannerTest, TheRefreshPeriodIsTwentySecondsUnlessAPositiveNumberIsGiven) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> remote;
    float period;
    bool warned;
  } cases[] = {
      {"absent", {}, 20, false},
      {"0", {{"BannerRefreshTime", "0"}}, 20, false},
      {"negative", {{"BannerRefreshTime", "-5"}}, 20, false},
      {"not a number", {{"BannerRefreshTime", "soon"}}, 20, true},
      {"7.5", {{"BannerRefreshTime", "7.5"}}, 7.5f, false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto remote = c.remote;
    remote["LumoBannerInterval"] = "1";
    Boot(remote);
    // Cleared after Boot and before the show, so a message found below was written by ShowBanner,
    // which is where the value is parsed.
    Platform::Console::ClearHistory();
    QZSDK::ShowBanner();
    EXPECT_FLOAT_EQ(banner().refreshTimer(), c.period);
    EXPECT_EQ(Platform::Console::Contains("lumo banner time refresh parse error: "), c.warned);
    // The period drives the next show; a period of 0 or below never reloads every frame.
    StepSeconds(c.period - 0.2);
    EXPECT_EQ(banner().count(), 1);
    // The two steps straddle the period: for 7.5 s they are 438 and then 24 frames, 462 in all
    // against 450.
    StepSeconds(0.4);
    EXPECT_EQ(banner().count(), 2);
    Reboot();
  }
}

TEST_F(BannerTest, FullScreenAdsHideTheBannerAndOnlyTheGamesHideKeepsItAway) {
  Boot();
  QZSDK::ShowBanner();
  Step(2);
  ASSERT_TRUE(MediationNetwork::bannerVisible());
  // The order of the rounds matters. The first leaves the banner up, which the second needs as its
  // start; the other way round the game's hide would carry over into the round that expects the
  // banner back.
  for (bool gameHides : {false, true}) {
    SCOPED_TRACE(gameHides ? "hidden by the game during the interstitial" : "left alone");
    ASSERT_TRUE(FramesUntil([] { return QZSDK::IsInterstitialReady("I_end_game"); }, 5));
    size_t before = outcomes.size();
    QZSDK::ShowInterstitial("I_end_game");
    EXPECT_FALSE(MediationNetwork::bannerVisible()) << "hidden before the interstitial shows";
    EXPECT_TRUE(banner().interstitialOnScreen());
    if (gameHides) QZSDK::HideBanner();
    // In the second round a remembered request would bring the banner back after the close and
    // fail the checks below.
    QZSDK::ShowBanner();  // refused while the interstitial covers the screen
    ASSERT_TRUE(FramesUntil([&] { return outcomes.size() >= before + 2; }, 5));
    Step(2);
    EXPECT_EQ(outcomes.back(), "interstitial close");
    EXPECT_EQ(MediationNetwork::bannerVisible(), !gameHides);
    EXPECT_EQ(banner().BannerOnScreen(), !gameHides);
  }
}

TEST_F(BannerTest, AFullScreenAdThatEndsUnderAnotherLeavesTheBannerHiddenUntilTheLastEnds) {
  Network({{"showSeconds", 2.0}});
  Boot();
  QZSDK::ShowBanner();
  // The video must be ready too; otherwise its failure could come from an empty network and not
  // from the interstitial in its way.
  ASSERT_TRUE(FramesUntil([] { return QZSDK::IsInterstitialReady("I_end_game") && QZSDK::IsRewardedReady("RV"); }, 5));
  QZSDK::ShowInterstitial("I_end_game");
  Step(2);
  // A video asked for while the interstitial is up: the network cannot show it and it fails.
  QZSDK::ShowRewarded("RV_FreeUpgrade");
  Step(3);
  ASSERT_EQ(outcomes.back(), "video fail");
  EXPECT_FALSE(MediationNetwork::bannerVisible()) << "the interstitial still covers the screen";
  EXPECT_TRUE(banner().interstitialOnScreen());
  ASSERT_TRUE(FramesUntil([&] { return outcomes.back() == "interstitial close"; }, 5));
  Step(2);
  EXPECT_TRUE(MediationNetwork::bannerVisible()) << "back after the last one";
}

// Boot grants every consent, so the test starts the host itself to hold the SDK before ad
// initialisation. A show asked for this early is dropped, unlike one made once initialisation has
// begun, which is queued until the adapter exists.
TEST_F(BannerTest, ABannerBeforeAdInitialisationIsRefused) {
  StartHost({});  // no consent answer yet: ads wait
  QZSDK::StartQZSDK();
  Step(3);
  ASSERT_FALSE(QZSDK::initializationComplete);
  QZSDK::ShowBanner();
  EXPECT_FALSE(banner().bannerShouldBeShowed());
  EXPECT_EQ(banner().count(), 0);
  AnswerConsent(ConsentType::All, ConsentStatus::Granted);
  StepSeconds(1);
  ASSERT_TRUE(QZSDK::initializationComplete);
  EXPECT_FALSE(MediationNetwork::bannerVisible()) << "a refused request is not remembered";
}

TEST_F(BannerTest, ABannerAskedForBeforeTheNetworkIsUpIsShownOnceItIsUnlessHidden) {
  for (bool hiddenMeanwhile : {false, true}) {
    SCOPED_TRACE(hiddenMeanwhile ? "hidden meanwhile" : "kept");
    Network({{"initialization", "delay:1"}});
    size_t servedBefore = Served("banner").size();
    Boot();
    QZSDK::ShowBanner();
    // The mechanism already records the banner as on screen while the network, still starting,
    // shows nothing. HideBanner must therefore also cancel a show the network has yet to carry
    // out.
    EXPECT_TRUE(banner().BannerOnScreen());
    Step(2);
    EXPECT_FALSE(MediationNetwork::bannerVisible());
    if (hiddenMeanwhile) QZSDK::HideBanner();
    StepSeconds(1.2);
    ASSERT_TRUE(MediationNetwork::IsInitialized());
    Step(2);
    EXPECT_EQ(MediationNetwork::bannerVisible(), !hiddenMeanwhile);
    // Served lists all banners so far, so the first round's banner is subtracted in the second.
    EXPECT_EQ(Served("banner").size() - servedBefore, hiddenMeanwhile ? 0u : 1u);
    Reboot();
  }
}

TEST_F(BannerTest, AShowAskedForBeforeTheAdapterExistsWaitsForItAndChecksAgain) {
  enum class Meanwhile { Nothing, GameHides, Interstitial };
  struct Case {
    const char* name;
    Meanwhile meanwhile;
    bool shownWhenTheQueueFires, shownAtTheEnd;
  } cases[] = {
      {"nothing in between", Meanwhile::Nothing, true, true},
      {"hidden by the game", Meanwhile::GameHides, false, false},
      {"an interstitial on screen", Meanwhile::Interstitial, false, true},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Network({{"showSeconds", 2.0}});
    // The game asks for the banner as ads start, before the adapter is made.
    auto early = Platform::Listen(QZSDK::InitializationStartEvent, [] { QZSDK::ShowBanner(); });
    Boot();
    EXPECT_TRUE(banner().bannerQueued());
    EXPECT_FALSE(banner().BannerOnScreen());
    if (c.meanwhile == Meanwhile::GameHides) QZSDK::HideBanner();
    if (c.meanwhile == Meanwhile::Interstitial) {
      ASSERT_TRUE(QZSDK::IsInterstitialReady("I_end_game"));
      QZSDK::ShowInterstitial("I_end_game");
    }
    // The queue waits about a second: 66 frames see it fire while the 2 s interstitial is still
    // up. The state is checked again at that moment. The game's hide drops the show for good; an
    // interstitial puts it off until it closes, which the further 2.5 s cover.
    StepSeconds(1.1);
    EXPECT_FALSE(banner().bannerQueued());
    EXPECT_EQ(MediationNetwork::bannerVisible(), c.shownWhenTheQueueFires);
    EXPECT_EQ(banner().BannerOnScreen(), c.shownWhenTheQueueFires) << "recorded as shown only when it is";
    StepSeconds(2.5);
    EXPECT_EQ(MediationNetwork::bannerVisible(), c.shownAtTheEnd);
    // Unsubscribed before the process is reset, not at the end of the scope, so this round's
    // listener does not outlive it.
    early.Reset();
    Reboot();
  }
}

TEST_F(BannerTest, TheMediationBannerNeverCoversACrossPromotionBanner) {
  Boot({{"LumoBannerInterval", "1"}});
  QZSDK::ShowBanner();
  Native(Kind::Banner, "shown");
  Step(2);
  ASSERT_TRUE(CrossPromoBannerUp());
  // The adapter's banner shown by someone else (the tester overlay, a runner step).
  adapter()->ShowBanner();
  Step(2);
  EXPECT_FALSE(MediationNetwork::bannerVisible()) << "hidden again after the adapter showed it";
  // bannerVisible would also be false if the adapter had shown nothing at all. The log proves that
  // it did: the last two banner calls are a show and then a hide.
  auto calls = CallLog::Calls();
  // This local hides the fixture's banner() for the rest of the test.
  std::vector<std::string> banner;
  for (auto& c : calls)
    if (c.party == "mediation" && (c.operation == "ShowBanner" || c.operation == "HideBanner"))
      banner.push_back(c.operation);
  // Stops the test if the log is too short, as size() - 2 would wrap around on an unsigned size.
  ASSERT_GE(banner.size(), 2u);
  EXPECT_EQ(banner.back(), "HideBanner");
  EXPECT_EQ(banner[banner.size() - 2], "ShowBanner");
}

}  // namespace
}  // namespace Mireo::VidavIzudid::Test
