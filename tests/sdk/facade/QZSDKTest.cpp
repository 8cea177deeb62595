/*
 * Drives the static QZSDK calls and checks what comes out at the far side: recorded calls, raised
 * events, and lines in the events file. AdLayer and Analytics are local recorders that a test
 * plugs into the live instance through its public pointers, so a call runs from the static facade
 * through the instance into the recorder. The instance, its flags and the events are static, which
 * is why the fixture resets the SDK process around each test. Results that take frames are read
 * after Step. Region conversion and the installed-app probe are called directly, without an
 * instance.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/packages/PackageManager.h"
#include "platform/runtime/SceneObject.h"
#include "sdk/facade/DeviceRegionMechanism.h"
#include "sdk/facade/WhitelistMechanism.h"
#include "tests/sdk/facade/SdkTestSupport.h"

namespace Mireo::VidavIzudid::Test {
namespace {

// Records what the facade asks of the ad layer, in order.
struct AdLayer : IInterstitialMechanism, IRewardedMechanism, IBannerMechanism, IAdsProvider {
  // One log for every interface: a test points several mechanisms at the same object, so the order
  // of calls across interfaces can be compared as one list.
  std::vector<std::string> calls;
  // Answers the interstitial, rewarded and video availability queries alike, and decides whether
  // ShowInterstitial raises the fail event.
  bool ready = false;
  bool rewardedOnScreen = false;
  // The comma operator logs the question and then yields the flag, so readiness queries appear in
  // the log next to the shows.
  bool IsInterstitialReady(const std::string& p) override { return calls.push_back("ready? " + p), ready; }
  void ShowInterstitial(const std::string& p) override {
    calls.push_back("show " + p);
    // Raised inside the show call itself, so a test can count the failure without stepping a
    // frame.
    if (!ready) QZSDK::InterstitialFailEvent.Invoke();
  }
  bool IsRewardedReady(const std::string& p) override { return calls.push_back("rewarded? " + p), ready; }
  void ShowRewarded(const std::string& p) override { calls.push_back("show rewarded " + p); }
  void ShowBanner() override { calls.push_back("banner"); }
  void HideBanner() override { calls.push_back("hide banner"); }
  void OnFullScreenAdWillShow() override { calls.push_back("cover"); }
  bool IsVideoShowed() override { return rewardedOnScreen; }
  void StartCachingInterstitial() override { calls.push_back("cache"); }
  void Initialize(bool) override {}
  void SetConsent(bool) override {}
  void ShowAdWithLocation(const std::string&) override {}
  bool IsVideoAvailable(const std::string&) override { return ready; }
  void ShowVideo(const std::string&) override {}
};

struct Analytics : IAnalyticsBridge {
  // Keeps copies of name and parameters, so they can still be examined after SendEvent has
  // returned.
  std::vector<std::pair<std::string, QZSDK::Parameters>> events;
  void LogEvent(const std::string& n, const std::map<std::string, std::any>& p) override { events.push_back({n, p}); }
  void SetUserProperty(const std::string&, const std::string&) override {}
};

TEST_F(SdkTest, AnyOperationStartsTheSdkOnceAndAnswersSafelyWithoutItsParts) {
  // No StartQZSDK comes before this, so the object counted below was created by this query or by
  // the Instance call after it.
  EXPECT_FALSE(QZSDK::IsRewardedReady("x"));
  EXPECT_NE(QZSDK::Instance(), nullptr);
  EXPECT_EQ(ObjectsNamed("QZSDK"), 1);
  QZSDK::StartQZSDK();
  QZSDK::StartQZSDK();
  EXPECT_EQ(ObjectsNamed("QZSDK"), 1);
  EXPECT_FALSE(QZSDK::InitializationComplete()) << "no consent service, no answer: ads wait";
  EXPECT_FALSE(QZSDK::IsInterstitialReady("I_end_game"));
  EXPECT_FALSE(QZSDK::IsRewardedShowed());
  int fails = 0;
  auto sub = Platform::Listen(QZSDK::InterstitialFailEvent, [&] { ++fails; });
  // No mechanism has been assigned here, so each of these calls has to return quietly with nobody
  // to forward to.
  QZSDK::ShowInterstitial("I_end_game");
  QZSDK::ShowRewarded("RV_FreeUpgrade");
  QZSDK::ShowBanner();
  QZSDK::HideBanner();
  QZSDK::StartCachingInterstitial();
  QZSDK::TrackNoRewardedVideo("RV_FreeUpgrade");
  QZSDK::CrashlyticsSetCustomKey("k", 3);
  QZSDK::SetReviewMode(true);
  // Two frames give a delayed event the chance to arrive before the count is compared with zero.
  Step(2);
  EXPECT_EQ(fails, 0) << "before the ad layer is wired no facade event is raised";
  EXPECT_EQ(QZSDK::GetDeviceRegion(), "DE") << "the stand-in device reports DEU";
  EXPECT_EQ(QZSDK::GetAppId(), "");
  // A zero wait only polls: ready means the future was already fulfilled although no consent
  // service exists, so a caller waiting on it would not hang.
  EXPECT_EQ(QZSDK::ShowConsent().wait_for(std::chrono::seconds(0)), std::future_status::ready);
  QZSDK::ShowWifiSettings();
  auto intents = Events("intent");
  ASSERT_EQ(intents.size(), 1u);
  EXPECT_EQ(intents[0]["action"], "android.settings.WIFI_SETTINGS");
}

TEST_F(SdkTest, AfterDestructionEverythingIsInert) {
  QZSDK* sdk = QZSDK::Instance();
  sdk->configuration = std::map<std::string, std::string>{{"appId", "com.example"}};
  AdLayer ads;
  // With the recorder ready, a false answer after destruction can only come from the facade, not
  // from the ad layer.
  ads.ready = true;
  sdk->rewardedMechanism = &ads;
  sdk->interstitialMechanism = &ads;
  // The two checks before the destruction prove that configuration and ad layer were connected,
  // which gives the empty answers afterwards their meaning.
  EXPECT_EQ(QZSDK::GetLocalParameter("appId"), "com.example");
  EXPECT_TRUE(QZSDK::IsRewardedReady("x"));
  Platform::Destroy(&sdk->sceneObject());
  // Destruction is given a frame to complete; from here on the sdk pointer must not be used.
  Step();
  EXPECT_TRUE(QZSDK::wasDestroyed);
  EXPECT_EQ(QZSDK::Instance(), nullptr);
  EXPECT_EQ(QZSDK::GetLocalParameter("appId"), "");
  EXPECT_FALSE(QZSDK::IsRewardedReady("x"));
  EXPECT_FALSE(QZSDK::IsInterstitialReady("x"));
  QZSDK::ShowInterstitial("x");
  QZSDK::SendEvent("ignored");
  // Even an explicit start does not bring the object back once wasDestroyed is set, as the count
  // of zero shows.
  QZSDK::StartQZSDK();
  EXPECT_EQ(ObjectsNamed("QZSDK"), 0);
  // The single entry is the rewarded query made before the destruction; the later queries and the
  // show left no trace.
  EXPECT_EQ(ads.calls, std::vector<std::string>{"rewarded? x"}) << "nothing reached the ad layer after destruction";
  EXPECT_TRUE(Events("analytics").empty());
}

TEST_F(SdkTest, ParametersPreferANonEmptyRemoteValue) {
  // The answer is set before the SDK starts, so that the module's first fetch already finds it.
  Platform::RemoteConfigStandIn::Configure(
      {Platform::RemoteConfigAnswer::Outcome::Success, 0, {{"A", "0"}, {"B", ""}, {"R", "remote only"}}});
  // A denial is still an answer: the fetch goes ahead and the remote values become ready.
  StartHost({{ConsentType::Analytics, ConsentStatus::Denied}});
  QZSDK* sdk = QZSDK::Instance();
  Step(3);
  ASSERT_TRUE(FirebaseRemoteConfig::firebaseConfigReady);
  // Assigned directly in place of a file. A and B exist on both sides, R only remotely and L only
  // locally, which covers each combination.
  sdk->configuration = std::map<std::string, std::string>{{"A", "5"}, {"B", "5"}, {"L", "local only"}};
  // The text "0" is not empty, so it counts as a value and wins over the local "5".
  EXPECT_EQ(QZSDK::GetParameter("A"), "0");
  EXPECT_EQ(QZSDK::GetParameter("B"), "5") << "an empty remote value does not hide the local one";
  EXPECT_EQ(QZSDK::GetParameter("R"), "remote only");
  EXPECT_EQ(QZSDK::GetParameter("L"), "local only");
  EXPECT_EQ(QZSDK::GetParameter("nothing"), "");
  // The single-source getters do not fall back on each other; only GetParameter combines the two.
  EXPECT_EQ(QZSDK::GetRemoteParameter("L"), "");
  EXPECT_EQ(QZSDK::GetLocalParameter("R"), "");
  // Drops the map altogether, which is a different state from a map without entries; the getter
  // has to answer the empty text in both.
  sdk->configuration.reset();
  EXPECT_EQ(QZSDK::GetLocalParameter("A"), "") << "no configuration file read";
}

TEST_F(SdkTest, ShowRequestsTellTheBannerFirstAndFailuresRaiseOnce) {
  QZSDK* sdk = QZSDK::Instance();
  AdLayer ads;
  // The same object stands behind all four pointers, so the expected lists below also fix the
  // order between mechanisms.
  sdk->interstitialMechanism = &ads;
  sdk->rewardedMechanism = &ads;
  sdk->bannerMechanism = &ads;
  sdk->adsProvider = &ads;
  int fails = 0, closes = 0;
  auto f = Platform::Listen(QZSDK::InterstitialFailEvent, [&] { ++fails; });
  auto c = Platform::Listen(QZSDK::InterstitialCloseEvent, [&] { ++closes; });
  // Not ready yet: the facade asks, forwards the show all the same, and the recorder raises the
  // fail event. The count of one shows that the facade adds no second failure of its own.
  QZSDK::ShowInterstitial("I_end_game");
  EXPECT_EQ(fails, 1);
  EXPECT_EQ(closes, 0);
  EXPECT_EQ(ads.calls, (std::vector<std::string>{"ready? I_end_game", "show I_end_game"})) << "no banner notice";
  ads.calls.clear();
  // Once ready, a show request puts the "cover" notice between the readiness question and the
  // show.
  ads.ready = true;
  QZSDK::ShowRewarded("RV_Shop_UnlockItem");
  QZSDK::ShowBanner();
  QZSDK::HideBanner();
  QZSDK::StartCachingInterstitial();
  EXPECT_EQ(ads.calls,
            (std::vector<std::string>{"rewarded? RV_Shop_UnlockItem", "cover", "show rewarded RV_Shop_UnlockItem",
                                      "banner", "hide banner", "cache"}));
  EXPECT_FALSE(QZSDK::IsRewardedShowed());
  ads.rewardedOnScreen = true;
  EXPECT_TRUE(QZSDK::IsRewardedShowed());
}

TEST_F(SdkTest, EventParametersKeepTheirTypesAndOthersAreLeftOut) {
  Analytics bridge;
  QZSDK::Instance()->analyticsBridge = &bridge;
  // Eight parameters go in and six come out: the vector and the empty any are dropped without
  // losing the event. The value 1 << 40 needs more than 32 bits, so narrowing would be noticed,
  // and 0.5 and 0.25 are exact in binary, so float and double compare equal in the JSON.
  QZSDK::SendEvent("level_start", {{"text", std::string("a")},
                                   {"flag", true},
                                   {"i32", int32_t{-3}},
                                   {"i64", int64_t{1} << 40},
                                   {"single", 0.5f},
                                   {"double", 0.25},
                                   {"list", std::vector<int>{1}},
                                   {"empty", std::any()}});
  QZSDK::SendEvent("plain");
  ASSERT_EQ(bridge.events.size(), 2u);
  EXPECT_EQ(bridge.events[0].second.size(), 6u);
  EXPECT_FALSE(bridge.events[0].second.contains("list"));
  // any_cast demands the exact stored type and throws otherwise, so this checks the type as well
  // as the number.
  EXPECT_EQ(std::any_cast<int64_t>(bridge.events[0].second.at("i64")), int64_t{1} << 40);
  // The same two events are also written to the events file, where the parameters must keep their
  // JSON types.
  auto lines = Events("analytics");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(
      lines[0]["parameters"],
      (nlohmann::json{
          {"text", "a"}, {"flag", true}, {"i32", -3}, {"i64", int64_t{1} << 40}, {"single", 0.5}, {"double", 0.25}}));
  EXPECT_EQ(lines[1]["name"], "plain");
}

TEST_F(SdkTest, EventsRunInOrderAndSurviveChangesDuringARaise) {
  std::vector<int> order;
  // Declared before the first handler, which captures it by reference and reads the id only when
  // the event is raised, after the assignment below.
  Platform::SubscriptionId second = 0;
  // First raise: 1 runs, removes 2 and adds a 3, giving {1}. Second raise: 1 runs, removes an id
  // that is already gone, adds another 3, and the earlier 3 runs, giving {1, 3}.
  QZSDK::VideoSuccessEvent.Subscribe([&] {
    order.push_back(1);
    QZSDK::VideoSuccessEvent.Unsubscribe(second);
    QZSDK::VideoSuccessEvent.Subscribe([&] { order.push_back(3); });
  });
  second = QZSDK::VideoSuccessEvent.Subscribe([&] { order.push_back(2); });
  QZSDK::VideoSuccessEvent.Invoke();
  EXPECT_EQ(order, std::vector<int>{1}) << "removed during the raise: not called; added: next raise";
  order.clear();
  QZSDK::VideoSuccessEvent.Invoke();
  EXPECT_EQ(order, (std::vector<int>{1, 3}));
  QZSDK::VideoCancelEvent.Invoke();  // no subscriber: nothing happens
}

TEST_F(SdkTest, ComingBackFromTheBackgroundIsReported) {
  // The SDK object must exist before the pause messages are sent, since the test starts nothing
  // else to receive them.
  QZSDK::Instance();
  int back = 0;
  auto sub = Platform::Listen(QZSDK::BackFromBackgroundEvent, [&] { ++back; });
  // A resume with no pause before it, as at application start, is not a return from the
  // background.
  world->SendApplicationPause(false);
  EXPECT_EQ(back, 0);
  world->SendApplicationPause(true);
  world->SendApplicationPause(false);
  EXPECT_EQ(back, 1);
}

TEST_F(SdkTest, TheReviewPromptRunsOnceUnlessSwitchedOff) {
  QZSDK* sdk = QZSDK::Instance();
  int prompts = 0;
  sdk->reviewModePrompt = [&] { ++prompts; };
  // The text "false" under this key turns the prompt off.
  sdk->configuration = std::map<std::string, std::string>{{"QZSDK_SHOW_IDFA_POPUP", "false"}};
  QZSDK::SetReviewMode(true);
  EXPECT_EQ(prompts, 0);
  // Empties the map but keeps it present: a missing key leaves the prompt on.
  sdk->configuration->clear();
  QZSDK::SetReviewMode(false);
  EXPECT_EQ(prompts, 0);
  // The earlier call that was switched off did not use up the one prompt: the first of these two
  // calls runs it, the second does not.
  QZSDK::SetReviewMode(true);
  QZSDK::SetReviewMode(true);
  EXPECT_EQ(prompts, 1);
}

TEST_F(SdkTest, TheLocalConfigurationReadsFromTheResourceOrIsAbsent) {
  fs::path file = dir / "data" / "resources" / "Android" / "AndroidConfiguration.plist";
  struct Case {
    const char* name;
    std::optional<std::string> text;  // none: no resource
    std::string appId;
  } cases[] = {
      {"a dictionary",
       R"(<?xml version="1.0"?><plist version="1.0"><dict><key>appId</key>)"
       R"(<string>com.mireo.nubra</string><key>wait_for_deeplink</key><true/></dict></plist>)",
       "com.mireo.nubra"},
      {"not a dictionary", R"(<?xml version="1.0"?><plist version="1.0"><array><string>x</string></array></plist>)",
       ""},
      {"not a property list", "appId = com.mireo.nubra", ""},
      {"missing", std::nullopt, ""},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Testing::SdkProcess::Reset();
    // Removed first, so that the "missing" case does not read the text the case before it left
    // behind.
    fs::remove(file);
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // SDK starts and reads it.
    if (c.text) std::ofstream(file) << *c.text;
    QZSDK::StartQZSDK();
    EXPECT_EQ(QZSDK::GetAppId(), c.appId);
    // Text that cannot be used leaves the configuration absent, the same as no resource, rather
    // than present and empty.
    EXPECT_EQ(QZSDK::Instance()->configuration.has_value(), !c.appId.empty());
    if (!c.appId.empty()) {
      // A plist boolean is turned into upper-case text, the spelling that the switches are
      // compared with.
      EXPECT_EQ(QZSDK::GetLocalParameter("wait_for_deeplink"), "TRUE");
    }
    // The old object has to be gone before the next pass resets the process and starts another.
    Platform::Destroy(&QZSDK::Instance()->sceneObject());
    Step();
  }
}

TEST_F(SdkTest, TheRegionComesFromTheThreeLetterCode) {
  // Lower case is accepted, and a code the conversion does not recognise, the empty one included,
  // gives US.
  struct Case {
    const char* iso3;
    const char* iso2;
  } cases[] = {{"DEU", "DE"}, {"fra", "FR"}, {"SCG", "CS"}, {"TAJ", "TJ"}, {"TJK", "US"}, {"", "US"}, {"XYZ", "US"}};
  for (auto& c : cases) EXPECT_EQ(DeviceRegionMechanism::ConvertISO3ToISO2(c.iso3), c.iso2) << c.iso3;
}

TEST_F(SdkTest, TheInstalledAppsProbeLooksForTheSocialNetworksApps) {
  // The installed packages are static state, so the test clears them before and after itself.
  Platform::PackageManager::Reset();
  EXPECT_FALSE(WhitelistMechanism::IsFbInstalled());
  // One matching package is enough for a yes.
  Platform::PackageManager::Install("com.facebook.orca");
  EXPECT_TRUE(WhitelistMechanism::IsFbInstalled());
  // The package is still installed here, so the no comes from the failed query alone.
  Platform::PackageManager::SetQueriesFail(true);
  EXPECT_FALSE(WhitelistMechanism::IsFbInstalled()) << "a failing query is no app";
  Platform::PackageManager::Reset();
}

TEST_F(SdkTest, ConsentRequestsGoToTheConsentService) {
  // Only the identifier has an answer; policy and analytics are open, so ShowConsent asks for
  // those two in one combined request.
  StartHost({{ConsentType::AdvertisingIdentifier, ConsentStatus::Denied}});
  QZSDK::StartQZSDK();
  EXPECT_EQ(QZSDK::ShowConsent().wait_for(std::chrono::seconds(0)), std::future_status::ready);
  ASSERT_EQ(consent->asked.size(), 1u);
  EXPECT_EQ(consent->asked[0], ConsentType::PrivacyPolicy | ConsentType::Analytics);
  QZSDK::SetReviewMode(true);
  EXPECT_EQ(consent->asked.size(), 1u) << "a refused identifier is not asked again in review mode";
  consent->statuses[ConsentType::AdvertisingIdentifier] = ConsentStatus::Unknown;
  // The review prompt runs once, so its flag is cleared to let the second attempt reach the
  // consent service, now with an open status.
  QZSDK::Instance()->reviewPopupShowed = false;
  QZSDK::SetReviewMode(true);
  ASSERT_EQ(consent->asked.size(), 2u);
  EXPECT_EQ(consent->asked[1], ConsentType::AdvertisingIdentifier);
}

}  // namespace
}  // namespace Mireo::VidavIzudid::Test
