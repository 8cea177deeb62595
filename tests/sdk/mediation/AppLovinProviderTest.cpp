// The mediation adapter against the scripted network: initialisation, loads and retries,
// reloads after shows, the reward decision, the banner and impression revenue.
#include <gtest/gtest.h>

#include "platform/prefs/Preferences.h"
#include "platform/sdks/attribution/AttributionSdk.h"
#include "platform/sdks/common/CallLog.h"
#include "platform/sdks/firebase/FirebaseAnalyticsStandIn.h"
#include "platform/sdks/mediation/MediationNetwork.h"
#include "sdk/mediation/AdImpressionTracker.h"
#include "sdk/mediation/AppLovinProvider.h"
#include "tests/sdk/facade/SdkTestSupport.h"

namespace Mireo::VidavIzudid::Test {
namespace {

using Platform::StandIns::CallLog;
using Platform::StandIns::FirebaseAnalyticsStandIn;
using Platform::StandIns::MediationNetwork;
using Platform::StandIns::MediationSettings;

// Starts the SDK against a scripted network and writes what the adapter reports into outcomes, one
// string per event. Tests compare the list as a whole, which checks the order and the absence of
// extra events too.
class AppLovinProviderTest : public SdkTest {
 protected:
  AppLovinProviderTest() {
    WriteConfiguration({{"AppLovin_id", "sdk-key"},
                        {"applovin_video_id", "video-unit"},
                        {"applovin_interstitial_id", "inter-unit"},
                        {"applovin_banner_id", "banner-unit"}});
  }
  // The present settings go in together with the new ones, so a test can name just the keys it
  // changes, even in the middle of a run.
  void Network(const nlohmann::json& settings) {
    MediationNetwork::Configure(MediationSettings::Parse(settings, "test", MediationNetwork::settings()));
  }
  // The SDK started with every consent granted, up to the adapter's creation.
  AppLovinProvider* Boot() {
    StartHostGranted();
    QZSDK::StartQZSDK();
    Step(2);
    auto* adapter = dynamic_cast<AppLovinProvider*>(QZSDK::Instance()->adsProvider);
    // The ASSERT macros need a function that returns void, so this one records the failure and
    // returns null. Each caller has to check the pointer before using it.
    EXPECT_NE(adapter, nullptr);
    if (!adapter) return nullptr;
    Listen(*adapter);
    return adapter;
  }
  void Listen(AppLovinProvider& a) {
    a.VideoSuccessEvent.Subscribe([this] { outcomes.push_back("success"); });
    a.VideoCaneceledEvent.Subscribe([this] { outcomes.push_back("canceled"); });
    a.VideoFailEvent.Subscribe([this](const std::string& p) { outcomes.push_back("fail " + p); });
    a.VideoDisplayEvent.Subscribe([this](const std::string& p) { outcomes.push_back("display " + p); });
    a.EndOfAdEvent.Subscribe([this] { outcomes.push_back("end of ad"); });
    a.InterstitialDisplayEvent.Subscribe([this](const std::string& p) { outcomes.push_back("inter " + p); });
  }
  // Filled by the subscriptions made in Listen. It outlives a process reset, so a test with
  // several cases must clear it itself.
  std::vector<std::string> outcomes;
};

TEST_F(AppLovinProviderTest, InitialisesWithTheConfiguredIdsAndConsentThenLoadsEveryFormat) {
  // Half a second between the adapter's creation and the network being up gives the test time to
  // look at the state in between.
  Network({{"initialization", "delay:0.5"}});
  AppLovinProvider* a = Boot();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->sceneObject().name(), "AppLovinProvider");
  EXPECT_EQ(CallLog::CallsTo("mediation", "SetSdkKey").at(0).Arg("sdkKey"), "sdk-key");
  EXPECT_EQ(CallLog::CallsTo("mediation", "SetHasUserConsent").at(0).Arg("consent"), "true");
  EXPECT_EQ(CallLog::CallsTo("mediation", "SetDoNotSell").at(0).Arg("doNotSell"), "false");
  EXPECT_EQ(CallLog::CallsTo("mediation", "SetUserId").at(0).Arg("userId"),
            Platform::StandIns::AttributionSdk::settings().deviceId)
      << "the attribution id is the network's user id";
  EXPECT_FALSE(a->IsVideoAvailable("x")) << "not before the network reports itself initialised";
  EXPECT_EQ(CallLog::Count("mediation", "LoadRewardedAd"), 0u);
  // 0.6 s passes the 0.5 s initialisation and leaves time for the first loads to be answered.
  StepSeconds(0.6);
  EXPECT_TRUE(a->IsVideoAvailable("x"));
  EXPECT_TRUE(a->IsInterstitialReady("x"));
  EXPECT_EQ(CallLog::CallsTo("mediation", "CreateBanner").at(0).Arg("position"), "bottom_center");
  EXPECT_EQ(CallLog::CallsTo("mediation", "LoadRewardedAd").at(0).Arg("unit"), "video-unit");
}

TEST_F(AppLovinProviderTest, FailedLoadsRetryAfterAGrowingDelayAndASuccessResetsTheCount) {
  // The delay is 2 to the power of half the attempt number: attempt 1 gives 1.414 s, attempt 2
  // gives 2 s and attempt 6 gives 8 s, so it doubles every second attempt.
  EXPECT_NEAR(AppLovinProvider::RetryDelay(1), 1.414, 0.001);
  EXPECT_NEAR(AppLovinProvider::RetryDelay(2), 2.0, 0.001);
  EXPECT_NEAR(AppLovinProvider::RetryDelay(3), 2.828, 0.001);
  EXPECT_NEAR(AppLovinProvider::RetryDelay(6), 8.0, 0.001);
  Network({{"fill", 0.0}});
  AppLovinProvider* a = Boot();
  ASSERT_NE(a, nullptr);
  // Room for the first load and three retries: the delays add up to 6.242 s and the rest is slack.
  // That is why at least three delays and four loads are expected below.
  StepSeconds(1.0 + 1.414 + 2.0 + 2.828 + 0.2);
  // Interstitials and rewarded videos count their attempts separately, so the events are filtered
  // to one format before the delays are compared.
  auto retries = Events("ad_retry");
  std::vector<double> interstitialDelays;
  for (auto& r : retries)
    if (r["format"] == "interstitial") interstitialDelays.push_back(r["delay"]);
  ASSERT_GE(interstitialDelays.size(), 3u);
  EXPECT_NEAR(interstitialDelays[0], 1.414, 0.001);
  EXPECT_NEAR(interstitialDelays[1], 2.0, 0.001);
  EXPECT_NEAR(interstitialDelays[2], 2.828, 0.001);
  EXPECT_GE(a->retryAttempt(), 3);
  // The loads follow their delays (a frame of tolerance each).
  auto loads = CallLog::CallsTo("mediation", "LoadInterstitial");
  ASSERT_GE(loads.size(), 4u);
  EXPECT_NEAR(loads[1].realTime - loads[0].realTime, 1.414, 0.05);
  EXPECT_NEAR(loads[2].realTime - loads[1].realTime, 2.0, 0.05);
  Network({{"fill", 1.0}});
  // The fourth delay is 4 s by the same rule, so within 6 s a pending retry runs, gets an ad and
  // sets both counts back to 0.
  StepSeconds(6);
  EXPECT_EQ(a->retryAttempt(), 0);
  EXPECT_EQ(a->retryInterstitialAttempt(), 0);
  EXPECT_TRUE(a->IsVideoAvailable("x"));
}

// The video lasts 1 s and the outcome is settled 0.5 s after it hides. A reward 0.3 s after hiding
// still counts, while one after 0.8 s finds the video already reported as canceled.
TEST_F(AppLovinProviderTest, TheRewardDecisionWaitsHalfASecondAfterTheVideoHides) {
  struct Case {
    const char* name;
    nlohmann::json network;
    std::vector<std::string> outcomes;
  } cases[] = {
      {"watched to the end", {{"watchToEnd", true}, {"rewardAfterHide", -1}}, {"display RV_1", "success"}},
      {"closed early", {{"watchToEnd", false}}, {"display RV_1", "canceled"}},
      {"reward 0.3 s after hiding", {{"watchToEnd", true}, {"rewardAfterHide", 0.3}}, {"display RV_1", "success"}},
      {"reward 0.8 s after hiding", {{"watchToEnd", true}, {"rewardAfterHide", 0.8}}, {"display RV_1", "canceled"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Testing::SdkProcess::Reset();
    outcomes.clear();
    Network(c.network);
    AppLovinProvider* a = Boot();
    ASSERT_NE(a, nullptr);
    // Lets the first load finish; a show before that would end in a failure instead.
    Step(3);
    a->ShowVideo("RV_1");
    EXPECT_TRUE(a->IsVideoShowed());
    StepSeconds(1.0 + 0.1);
    EXPECT_FALSE(a->IsVideoShowed()) << "hidden";
    // One load from initialisation and one after hiding. The check comes 0.1 s after hiding, so
    // the reload does not wait for the reward decision.
    EXPECT_EQ(CallLog::Count("mediation", "LoadRewardedAd"), 2u) << "reloaded right after hiding";
    // Now 0.7 s after hiding: past the decision at 0.5 s but before the reward at 0.8 s.
    StepSeconds(0.6);
    EXPECT_EQ(outcomes, c.outcomes);
    Platform::Destroy(&QZSDK::Instance()->sceneObject());
    Step();
  }
}

TEST_F(AppLovinProviderTest, ALateRewardNeverPaysTheNextVideo) {
  Network({{"watchToEnd", true}, {"rewardAfterHide", 0.8}});
  AppLovinProvider* a = Boot();
  ASSERT_NE(a, nullptr);
  Step(3);
  a->ShowVideo("RV_1");
  StepSeconds(1.0 + 0.9);  // hidden, cancelled at 0.5 s, the reward came at 0.8 s
  ASSERT_EQ(outcomes.back(), "canceled");
  // The second video is closed early and earns nothing itself. If the adapter kept the late
  // reward, this video would end in success.
  Network({{"watchToEnd", false}});
  a->ShowVideo("RV_2");
  // Covers 1 s of video, the half second of waiting and some slack. The display of RV_2 is
  // recorded after the first cancellation, so a list ending in "canceled" speaks of the second
  // video.
  StepSeconds(1.7);
  EXPECT_EQ(outcomes.back(), "canceled") << "the late reward belonged to the earlier video";
}

// A failure names the last placement that was really shown. A refused request does not replace it,
// so both failures below carry RV_first.
TEST_F(AppLovinProviderTest, AShowWhileNotReadyFailsAFrameLaterWithThePreviousPlacement) {
  Network({{"fill", 1.0}});
  AppLovinProvider* a = Boot();
  ASSERT_NE(a, nullptr);
  Step(3);
  a->ShowVideo("RV_first");
  Network({{"fill", 0.0}});  // the reload after this show fails
  // Waits until the first video has its outcome, so that clearing the list leaves only what the
  // two refused requests produce.
  StepSeconds(1.7);
  outcomes.clear();
  a->ShowVideo("RV_second");
  a->ShowVideo("RV_third");
  EXPECT_TRUE(outcomes.empty());
  Step(2);
  EXPECT_EQ(outcomes, (std::vector<std::string>{"fail RV_first", "fail RV_first"}));
}

// Does the start by hand to set a 1 s initialisation and subscribe to the banner events itself.
TEST_F(AppLovinProviderTest, TheBannerShowsAndHidesOnlyOnceTheNetworkIsUp) {
  StartHostGranted();
  MediationNetwork::Configure(MediationSettings::Parse({{"initialization", "delay:1"}}, "test", {}));
  QZSDK::StartQZSDK();
  Step(2);
  auto* a = dynamic_cast<AppLovinProvider*>(QZSDK::Instance()->adsProvider);
  ASSERT_NE(a, nullptr);
  int shown = 0, hidden = 0, facadeShown = 0;
  a->BannerShowEvent.Subscribe([&] { ++shown; });
  a->BannerHideEvent.Subscribe([&] { ++hidden; });
  auto f = Platform::Listen(QZSDK::BannerDisplayEvent, [&] { ++facadeShown; });
  // Calls made before the network is up are ignored, not remembered: they raise no event and reach
  // no network, and later only the repeated ShowBanner is counted.
  a->ShowBanner();
  a->HideBanner();
  EXPECT_EQ(shown + hidden, 0);
  EXPECT_EQ(CallLog::Count("mediation", "ShowBanner"), 0u);
  StepSeconds(1.2);
  a->ShowBanner();
  // The show event comes at once, inside the call, while the network's banner is checked two
  // frames later. Hiding takes effect without a frame in between.
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(facadeShown, 1) << "the adapter's banner show reaches the facade";
  EXPECT_TRUE(a->IsBannerShowed());
  Step(2);
  EXPECT_TRUE(MediationNetwork::bannerVisible());
  a->HideBanner();
  EXPECT_EQ(hidden, 1);
  EXPECT_FALSE(MediationNetwork::bannerVisible());
}

TEST_F(AppLovinProviderTest, ImpressionsReachAnalyticsAndTheLifetimeRevenuePassesEachFloorOnce) {
  // One impression of 0.25 passes the floors 0.1 and 0.2 in a single step, and each must send its
  // own event; 0.3 is not reached.
  Network({{"revenue", 0.25}, {"showSeconds", 0.2}});
  AppLovinProvider* a = Boot();
  ASSERT_NE(a, nullptr);
  Step(3);
  a->ShowAdWithLocation("I_end_game");
  StepSeconds(0.4);
  ASSERT_NE(a->impressionTracker(), nullptr);
  EXPECT_DOUBLE_EQ(a->impressionTracker()->lifetimeRevenue(), 0.25);
  std::vector<std::string> names;
  nlohmann::json impression;
  for (auto& e : FirebaseAnalyticsStandIn::sent()) {
    names.push_back(e["name"]);
    if (e["name"] == "ad_impression") impression = e["parameters"];
  }
  EXPECT_EQ(std::count(names.begin(), names.end(), "ad_impression"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "ad_revenue_over_0_1"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "ad_revenue_over_0_2"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "ad_revenue_over_0_3"), 0);
  // Compares the whole object, so an added parameter fails as well. The ad_format value carries
  // the placement, not the kind of ad.
  EXPECT_EQ(impression, (nlohmann::json{{"ad_platform", "appLovinMAX"},
                                        {"ad_source", "StandInNetwork"},
                                        {"ad_format", "I_end_game"},
                                        {"ad_unit_name", "inter-unit"},
                                        {"currency", "USD"},
                                        {"value", 0.25}}));
  EXPECT_EQ(outcomes, (std::vector<std::string>{"inter I_end_game", "end of ad"}));
  EXPECT_EQ(CallLog::Count("mediation", "LoadInterstitial"), 2u) << "reloaded after the show";
  EXPECT_EQ(Platform::Preferences::GetString(AdImpressionTracker::kLifetimeRevenueKey), "0.25");
}

TEST_F(AppLovinProviderTest, FloorsAreStrictOncePerInstallationAndCanBeSwitchedOff) {
  StartHostGranted();
  // The tracker is used without an adapter, so that the amounts can be chosen exactly.
  auto* tracker = world->CreateObject("t")->AddComponent<AdImpressionTracker>();
  auto sent = [] {
    std::vector<std::string> names;
    for (auto& e : FirebaseAnalyticsStandIn::sent()) names.push_back(e["name"]);
    return names;
  };
  // StartQZSDK is not called in this test, so analytics gets its consent directly. Without it
  // events would be held back, and the empty list expected below would prove nothing.
  Platform::JavaBridge::CallStatic(FirebaseAnalyticsStandIn::kClassName, "setConsent", {true});
  double r = 0.1;
  tracker->IncreaseLifetimeRevenue(&r);
  EXPECT_TRUE(sent().empty()) << "0.1 is not over the 0.1 floor";
  // Brings the total to 0.1001, just over the first floor.
  double tiny = 0.0001;
  tracker->IncreaseLifetimeRevenue(&tiny);
  EXPECT_EQ(sent(), std::vector<std::string>{"ad_revenue_over_0_1"});
  double big = 5;
  tracker->IncreaseLifetimeRevenue(&big);
  // The total of 5.1001 passes all remaining floors at once: six more events after the first,
  // ending with the highest floor, 2.
  EXPECT_EQ(sent().size(), 7u);
  EXPECT_EQ(sent().back(), "ad_revenue_over_2");
  // A new run starts its floors at 0 but each event is once per installation.
  auto* again = world->CreateObject("t2")->AddComponent<AdImpressionTracker>();
  // The new tracker takes its total from the stored preference, not from the first tracker.
  EXPECT_NEAR(again->lifetimeRevenue(), 5.1001, 1e-9);
  // The total already lies above every floor, and a null amount adds no event. The count stays at
  // 7 because the record of sent events outlasts the tracker.
  again->IncreaseLifetimeRevenue(nullptr);
  EXPECT_EQ(sent().size(), 7u);
  // Unparsable text starts from 0.
  Platform::Preferences::SetString(AdImpressionTracker::kLifetimeRevenueKey, "lots");
  EXPECT_EQ(world->CreateObject("t3")->AddComponent<AdImpressionTracker>()->lifetimeRevenue(), 0.0);
  // Spaces around the number are accepted, unlike text that is no number.
  Platform::Preferences::SetString(AdImpressionTracker::kLifetimeRevenueKey, " 1.5 ");
  EXPECT_EQ(world->CreateObject("t4")->AddComponent<AdImpressionTracker>()->lifetimeRevenue(), 1.5);
  // A whole floor is written without decimals, while 0.1 becomes 0_1 with an underscore for the
  // point.
  EXPECT_EQ(AdImpressionTracker::FloorEventName(1.0), "ad_revenue_over_1");
}

TEST_F(AppLovinProviderTest, WithImpressionDataSwitchedOffRevenueStandsStillButImpressionsAreLogged) {
  WriteConfiguration({{"AppLovin_id", "k"},
                      {"applovin_video_id", "v"},
                      {"applovin_interstitial_id", "i"},
                      {"QZSDK_DISABLE_SENDING_IMPRESSION_DATA_IS", "TRUE"}});
  Network({{"revenue", 0.5}, {"showSeconds", 0.2}});
  AppLovinProvider* a = Boot();
  ASSERT_NE(a, nullptr);
  Step(3);
  a->ShowAdWithLocation("I_end_game");
  StepSeconds(0.4);
  // The total stays at 0 although the impression paid 0.5, so no floor can be passed.
  EXPECT_EQ(a->impressionTracker()->lifetimeRevenue(), 0.0);
  int impressions = 0, floors = 0;
  for (auto& e : FirebaseAnalyticsStandIn::sent()) {
    // Each comparison gives true or false and adds 1 or 0. The rfind call with position 0 tests
    // whether the name begins with the prefix.
    impressions += e["name"] == "ad_impression";
    floors += e["name"].get<std::string>().rfind("ad_revenue_over_", 0) == 0;
  }
  EXPECT_EQ(impressions, 1);
  EXPECT_EQ(floors, 0);
}

// With manual caching no interstitial is loaded after initialisation until the game asks for one.
TEST_F(AppLovinProviderTest, ManualCachingWaitsForTheFirstRequestOnly) {
  WriteConfiguration({{"applovin_interstitial_id", "i"}, {"manual_interstitial_caching", "TRUE"}});
  Network({{"showSeconds", 0.2}});
  AppLovinProvider* a = Boot();
  ASSERT_NE(a, nullptr);
  Step(3);
  EXPECT_EQ(CallLog::Count("mediation", "LoadInterstitial"), 0u);
  QZSDK::StartCachingInterstitial();
  Step(2);
  EXPECT_TRUE(a->IsInterstitialReady(""));
  a->ShowAdWithLocation("I_end_game");
  StepSeconds(0.4);
  // The first load is the requested one, the second follows the show without another
  // StartCachingInterstitial call.
  EXPECT_EQ(CallLog::Count("mediation", "LoadInterstitial"), 2u) << "after a show the next loads by itself";
}

}  // namespace
}  // namespace Mireo::VidavIzudid::Test
