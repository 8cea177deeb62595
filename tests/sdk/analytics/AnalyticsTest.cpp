// The analytics bridge, the ad tracker, attribution and crash reporting against their
// stand-ins.
#include <gtest/gtest.h>

#include <thread>

#include "platform/http/HttpClient.h"
#include "platform/network/Reachability.h"
#include "platform/prefs/Preferences.h"
#include "platform/runtime/Console.h"
#include "platform/sdks/attribution/AttributionSdk.h"
#include "platform/sdks/common/CallLog.h"
#include "platform/sdks/firebase/CrashReportingStandIn.h"
#include "platform/sdks/firebase/FirebaseAnalyticsStandIn.h"
#include "platform/sdks/firebase/PushMessagingStandIn.h"
#include "platform/sdks/nativeutils/NativeUtils.h"
#include "sdk/analytics/AnalyticsTracker.h"
#include "sdk/analytics/AndroidUtils.h"
#include "sdk/analytics/FirebaseBinding.h"
#include "sdk/analytics/FirebaseCrashlyticsService.h"
#include "sdk/attribution/AppsFlyerProvider.h"
#include "tests/platform/http/LocalServer.h"
#include "tests/sdk/facade/SdkTestSupport.h"

namespace Mireo::VidavIzudid::Test {
namespace {

using namespace Platform::StandIns;

class AnalyticsTest : public SdkTest {
 protected:
  AnalyticsTest() {
    // Collection granted: what is logged is what the back end receives.
    Platform::JavaBridge::CallStatic(FirebaseAnalyticsStandIn::kClassName, "setConsent", {true});
    tracker = world->CreateObject("AnalyticsTracker")->AddComponent<AnalyticsTracker>();
  }
  std::vector<std::string> Sent() {
    std::vector<std::string> names;
    for (auto& e : FirebaseAnalyticsStandIn::sent()) names.push_back(e["name"]);
    return names;
  }
  // Steps until the probe's answer is in (it may come from a worker thread).
  void WaitForProbe() {
    Step(2);  // the probe starts at the end of the frame
    // Up to 400 rounds of 5 ms, about two seconds of real time, because simulated frames pass too
    // fast for a worker thread's transfer. When no transfer is running, as with no probe address
    // set, the loop ends at once.
    for (int i = 0; i < 400 && Platform::HttpClient::Default().activeTransfers() > 0; ++i) {
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The transfer being over does not mean the tracker has acted on it; these frames let the
    // result get there.
    Step(3);
  }
  AnalyticsTracker* tracker = nullptr;
};

// Each C++ type has to reach the Bundle through the put method of its own type. The vector and the
// empty value have none and are left out without harming the rest, so eight parameters go in and
// six arrive.
TEST_F(AnalyticsTest, ParametersKeepTheirTypesInTheBundleAndUserPropertiesTravelWithEvents) {
  // Set before the event, which then carries it among its user properties.
  FirebaseBinding::SetProperty("ad_network", "organic");
  // 1 << 40 does not fit into 32 bits, so a put of the wrong width would show. 0.5 and 0.25 are
  // exact in binary and can be compared as equal after passing through float or double.
  FirebaseBinding::LogEvent("level_start", {{"text", std::string("a")},
                                            {"flag", true},
                                            {"i32", int32_t{-3}},
                                            {"i64", int64_t{1} << 40},
                                            {"single", 0.5f},
                                            {"double", 0.25},
                                            {"other", std::vector<int>{1}},
                                            {"empty", std::any()}});
  auto sent = FirebaseAnalyticsStandIn::sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(
      sent[0]["parameters"],
      (nlohmann::json{
          {"text", "a"}, {"flag", true}, {"i32", -3}, {"i64", int64_t{1} << 40}, {"single", 0.5}, {"double", 0.25}}));
  EXPECT_EQ(sent[0]["userProperties"], (nlohmann::json{{"ad_network", "organic"}}));
  // The puts come in the order of the keys, not in the order written above, so a different
  // container for the parameters would change this list.
  std::vector<std::string> puts;
  for (auto& c : Platform::JavaBridge::Calls())
    if (c.className == "android.os.Bundle" && c.method != "<init>") puts.push_back(c.method + " " + c.Text(0));
  EXPECT_EQ(puts, (std::vector<std::string>{"putDouble double", "putBoolean flag", "putInt i32", "putLong i64",
                                            "putFloat single", "putString text"}));
  // The line in analytics.jsonl is the one the back end got.
  std::ifstream file(dir / "save" / FirebaseAnalyticsStandIn::kFileName);
  std::string line;
  ASSERT_TRUE(std::getline(file, line));
  auto parsed = nlohmann::json::parse(line);
  EXPECT_EQ(parsed["name"], "level_start");
  EXPECT_TRUE(parsed.contains("time"));
}

TEST_F(AnalyticsTest, DisplaysCountTowardsMilestonesAndBannersNever) {
  tracker->TrackDisplay(AdType::rewarded, "RV_Revive");
  EXPECT_EQ(Sent(), (std::vector<std::string>{"ad", "ad_video"}));
  EXPECT_EQ(FirebaseAnalyticsStandIn::sent()[0]["parameters"],
            (nlohmann::json{{"ad_type", "rewarded"}, {"ad_location", "RV_Revive"}}));
  for (int i = 0; i < 3; ++i) tracker->TrackDisplay(AdType::interstitial, "I_end_game");
  tracker->TrackDisplay(AdType::banner, "");
  tracker->TrackFill(AdType::banner);
  auto names = Sent();
  // One video and three interstitials make four. Had the banner display or the fill been counted,
  // the milestone would already be here.
  EXPECT_EQ(std::count(names.begin(), names.end(), "ads_5"), 0);
  tracker->TrackDisplay(AdType::interstitial, "I_end_game");
  tracker->TrackDisplay(AdType::interstitial, "I_end_game");
  names = Sent();
  // The fifth display sends the milestone and the sixth does not repeat it, while the stored count
  // goes on to 6.
  EXPECT_EQ(std::count(names.begin(), names.end(), "ads_5"), 1);
  EXPECT_EQ(Platform::Preferences::GetInt(AnalyticsTracker::kDisplayedAdsKey), 6);
  tracker->TrackFill(AdType::rewarded);
  // A fill carries the ad type alone, without a location.
  EXPECT_EQ(FirebaseAnalyticsStandIn::sent().back()["parameters"], (nlohmann::json{{"ad_type", "rewarded"}}));
}

// TrackAdFail first asks the probe whether the device is online and sends its event only on a good
// answer. The three parts cover an address that answers, one that gives an HTTP error, and no
// address at all.
TEST_F(AnalyticsTest, AnAdFailureIsReportedOnlyWhileTheProbeAnswers) {
  NubraTest::LocalServer server;
  server.ServeFile("/generate_204", "", "text/plain");
  SdkStandIns::SetConnectivityProbeUrl(server.Url("/generate_204"));
  tracker->TrackAdFail(AdType::rewarded, "RV_Revive");
  WaitForProbe();
  EXPECT_EQ(Sent(), std::vector<std::string>{"ad_fail"});
  EXPECT_EQ(server.Hits("/generate_204"), 1);

  // The server has no such file, so the request completes, but with an error status.
  SdkStandIns::SetConnectivityProbeUrl(server.Url("/missing"));
  // Cleared so that the warning found below belongs to this probe.
  Platform::Console::ClearHistory();
  tracker->TrackAdFail(AdType::rewarded, "RV_Revive");
  WaitForProbe();
  EXPECT_EQ(Sent().size(), 1u) << "an HTTP error means offline";
  bool warned = false;
  for (auto& l : Platform::Console::History()) warned |= l.text == "No internet connection";
  EXPECT_TRUE(warned);

  // Without an address the device's reachability answers.
  SdkStandIns::SetConnectivityProbeUrl("");
  Platform::Network::SetInternetReachability(Platform::NetworkReachability::NotReachable);
  tracker->TrackAdFail(AdType::rewarded, "RV_Revive");
  WaitForProbe();
  EXPECT_EQ(Sent().size(), 1u);
  Platform::Network::SetInternetReachability(Platform::NetworkReachability::ViaLocalAreaNetwork);
  QZSDK::StartQZSDK();
  // The facade reports through its instance's tracker, so the fixture's tracker is put there. The
  // call then passes the same online check and adds the second event.
  QZSDK::Instance()->analyticsTracker = tracker;
  QZSDK::TrackNoRewardedVideo("RV_Shop");
  WaitForProbe();
  EXPECT_EQ(Sent().size(), 2u);
  EXPECT_EQ(FirebaseAnalyticsStandIn::sent().back()["parameters"]["ad_location"], "RV_Shop");
}

// A diagonal of 7 inches or more makes a tablet. 420 x 560 at 100 dpi is 4.2 by 5.6 inches, and
// the root of 17.64 + 31.36 = 49 is exactly 7, so the limit itself counts; 414 x 552 gives 6.9 and
// stays a phone.
TEST_F(AnalyticsTest, NoTabletIsOncePerInstallationOnPhonesOnly) {
  struct Case {
    int width, height;
    float dpi;
    bool tablet;
  } cases[] = {{414, 552, 100, false},    // a 6.9-inch diagonal
               {420, 560, 100, true},     // exactly 7.0 inches
               {1080, 2340, 422, false},  // a 6.1-inch phone
               {0, 0, 0, false}};         // metrics unreadable
  for (auto& c : cases) {
    NativeUtilsSettings s;
    // A dpi of 0 removes the metrics instead of passing zeros on; a device without them is not
    // taken for a tablet.
    if (c.dpi > 0)
      s.display = DisplayMetrics{c.width, c.height, c.dpi, c.dpi};
    else
      s.display.reset();
    NativeUtils::Configure(s);
    EXPECT_EQ(AnalyticsTracker::IsTablet(), c.tablet) << c.width << "x" << c.height;
  }
  NativeUtils::Configure({});
  tracker->TrackNoTablet();
  // The first call leaves a mark in the preferences, and the second finds it and sends nothing.
  // Stored there, the mark outlives the process.
  tracker->TrackNoTablet();
  EXPECT_EQ(Sent(), std::vector<std::string>{"no_tablet"});
  EXPECT_EQ(Platform::Preferences::GetInt("event_no_tablet_tracked"), 1);
}

TEST_F(AnalyticsTest, WithoutGoogleServicesNothingReachesTheLibrary) {
  NativeUtils::Configure(NativeUtilsSettings::Parse(nlohmann::json{{"hmsOnly", true}}, "test", {}));
  // The answer about the device is kept for the whole process, so it has to be dropped before the
  // new setting can take effect.
  AndroidUtils::ResetCache();
  FirebaseBinding::LogEvent("level_start");
  FirebaseBinding::SetProperty("campaign", "x");
  FirebaseBinding::SetConsent(true);
  EXPECT_TRUE(Platform::JavaBridge::CallsTo(FirebaseBinding::FirebaseAnalyticsJavaClass, "logEvent").empty());
  EXPECT_TRUE(Platform::JavaBridge::CallsTo(FirebaseBinding::FirebaseAnalyticsJavaClass, "setUserProperty").empty());
  // Three calls to the binding lead to a single question, so the later two used the kept answer.
  EXPECT_EQ(CallLog::Count(NativeUtils::kParty, "IsHmsOnly"), 1u) << "asked once per process";
}

// The count of notifications is kept beside the provider so that a second delivery of the same
// data would be noticed.
class AttributionTest : public AnalyticsTest {
 protected:
  AppsFlyerProvider* Start(const std::string& conversionData, Answer answer = Answer::Now()) {
    AttributionSdk::Configure({answer, conversionData, AttributionSdk::settings().deviceId});
    provider = world->CreateObject("AppsFlyerProvider")->AddComponent<AppsFlyerProvider>();
    provider->ReceivedConversionData.Subscribe([this] { ++received; });
    provider->Initialize("com.mireo.nubra", "dev-key");
    return provider;
  }
  // Returns the first value logged for the name, or an empty string when it was never set. An
  // older entry would win over a newer one, so the log is cleared before each further Start.
  std::string Property(const std::string& name) {
    for (auto& c : CallLog::CallsTo("analytics", "setUserProperty"))
      if (c.Arg("name") == name) return c.Arg("value");
    return {};
  }
  AppsFlyerProvider* provider = nullptr;
  int received = 0;
};

// The network is the media source only for a non-organic install that names one. "Organic" wins
// over a given source, and a missing source also gives "organic". Without af_status no network is
// set, though the campaign still is. Text that cannot be parsed sets neither, but the provider
// still finishes and notifies once.
TEST_F(AttributionTest, ConversionDataSetsTheSourceAndCampaign) {
  struct Case {
    const char* data;
    const char* adNetwork;
    const char* campaign;
  } cases[] = {
      {R"({"af_status": "Non-organic", "media_source": "tiktok", "campaign": "summer"})", "tiktok", "summer"},
      {R"({"af_status": "Organic", "media_source": "tiktok"})", "organic", ""},
      {R"({"af_status": "Non-organic"})", "organic", ""},
      {R"({"campaign": "winter"})", "", "winter"},
      {R"(not json)", "", ""},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.data);
    CallLog::Clear();
    AttributionSdk::Reset();  // a new process: the SDK starts again
    // Otherwise the source saved by the case before could be taken for this one's.
    Platform::Preferences::DeleteKey(AppsFlyerProvider::kAdSourceKey);
    received = 0;
    Start(c.data);
    Step(2);
    EXPECT_TRUE(provider->HasConversionData);
    EXPECT_EQ(received, 1);
    EXPECT_EQ(Property("ad_network"), c.adNetwork);
    EXPECT_EQ(Property("campaign"), c.campaign);
    if (*c.adNetwork) {
      EXPECT_EQ(Platform::Preferences::GetString(AppsFlyerProvider::kAdSourceKey), c.adNetwork);
    }
    Platform::Destroy(&provider->sceneObject());
    Step();
  }
}

// A failure and a silent SDK end alike, with "unknown" and one notification. The silent one is
// given ten seconds: nothing is decided after 9.8 s, and the result is there by 10.2 s.
TEST_F(AttributionTest, AFailureOrTenSilentSecondsReportUnknown) {
  Start("{}", Answer::Failing());
  Step(2);
  EXPECT_EQ(Property("ad_network"), "unknown");
  EXPECT_EQ(received, 1);
  Platform::Destroy(&provider->sceneObject());
  Step();
  CallLog::Clear();
  AttributionSdk::Reset();
  received = 0;
  Start("{}", Answer::NeverAnswers());
  StepSeconds(9.8);
  EXPECT_FALSE(provider->HasConversionData);
  StepSeconds(0.4);
  EXPECT_TRUE(provider->HasConversionData);
  EXPECT_EQ(Property("ad_network"), "unknown");
  EXPECT_EQ(received, 1);
}

TEST_F(AttributionTest, DeepLinksAreLoggedAndTheUninstallTokenFollowsThePushToken) {
  // The half-second delay leaves time to see that nothing is passed on before the token exists.
  PushMessagingStandIn::Configure({Answer::After(0.5), "push-token-abcdef123456"});
  StartHost();
  Start(R"({"af_status": "Organic"})");
  AttributionSdk::OpenDeepLink("nubra://level/3");
  // Cleared after the link was opened, so the line must be written in the frames that follow, when
  // the link reaches the provider.
  Platform::Console::ClearHistory();
  Step(2);
  bool logged = false;
  for (auto& l : Platform::Console::History()) logged |= l.text == "onAppOpenAttribution: nubra://level/3";
  EXPECT_TRUE(logged);
  EXPECT_EQ(CallLog::Count("attribution", "updateServerUninstallToken"), 0u);
  StepSeconds(0.6);
  auto token = CallLog::CallsTo("attribution", "updateServerUninstallToken");
  ASSERT_EQ(token.size(), 1u) << "passed on when the token arrives";
  EXPECT_EQ(token[0].Arg("uninstallToken"), "push-token-abcdef123456");
  // In the events file the token is masked.
  bool masked = false;
  // Only the last four characters stay readable in the file, while the call log checked above
  // holds the whole token.
  for (auto& e : Events("sdk_call"))
    if (e["operation"] == "updateServerUninstallToken") masked = e["args"]["uninstallToken"] == "****3456";
  EXPECT_TRUE(masked);
}

// A crash test would end the whole test program, so aborting is switched off while a test runs and
// on again afterwards for the other suites.
class CrashReportingTest : public SdkTest {
 protected:
  CrashReportingTest() { CrashReportingStandIn::SetAbortOnCrash(false); }
  ~CrashReportingTest() override { CrashReportingStandIn::SetAbortOnCrash(true); }
};

TEST_F(CrashReportingTest, TheServiceReportsTheSdkVersionAndModulesWhenItStarts) {
  StartHost();
  // These keys are there before StartQZSDK is called: starting the host is enough for the service
  // to write them.
  auto keys = CrashReportingStandIn::customKeys();
  EXPECT_EQ(keys["QZSDK Version"], "1.32.0 - VUROV");
  EXPECT_EQ(keys.count("Vantor.Core"), 1u);
  auto service = Vantor::Core::GetService<Vantor::Native::IFirebaseCrashlyticsService>();
  ASSERT_NE(service, nullptr);
  QZSDK::StartQZSDK();
  QZSDK::CrashlyticsSetCustomKey("level", 3);
  QZSDK::CrashlyticsSetCustomKey("speed", 1.5f);
  QZSDK::CrashlyticsSetCustomKey("boosted", true);
  // Values are stored as text whatever type was given: 3 becomes "3", 1.5f becomes "1.5" and true
  // becomes "true".
  EXPECT_EQ(CrashReportingStandIn::customKeys()["level"], "3");
  EXPECT_EQ(CrashReportingStandIn::customKeys()["speed"], "1.5");
  EXPECT_EQ(CrashReportingStandIn::customKeys()["boosted"], "true");
}

// Each case plays two starts of the app. The first crashes and leaves a report file, and the
// second decides its fate by the consent: granted sends it, denied deletes it unsent.
TEST_F(CrashReportingTest, ACrashIsSentAtTheNextStartOnlyWhenCollectionIsOn) {
  struct Case {
    ConsentStatus analytics;
    size_t sentNextStart;
  } cases[] = {{ConsentStatus::Granted, 1}, {ConsentStatus::Denied, 0}};
  for (auto& c : cases) {
    SCOPED_TRACE(Vantor::Privacy::ToString(c.analytics));
    // The first run: a non-fatal report and then the crash test.
    Testing::SdkProcess::Reset();
    // Repeated after each Reset, since the fixture's own setting was made before it and the crash
    // below must return to the test.
    CrashReportingStandIn::SetAbortOnCrash(false);
    StartHost({{ConsentType::Analytics, c.analytics}});
    QZSDK::StartQZSDK();
    QZSDK::CrashlyticsLogMessage("entering level 3");
    QZSDK::CrashlyticsLogException("NullReference in Level.Start");
    Vantor::Core::GetService<Vantor::Native::IFirebaseCrashlyticsService>()->CrashlyticsCrash();
    ASSERT_TRUE(fs::exists(dir / "save" / CrashReportingStandIn::kReportFile));
    // The same number fits both starts. Here it counts the non-fatal report, sent at once; the
    // crash is still waiting in its file.
    EXPECT_EQ(CrashReportingStandIn::sent().size(), c.sentNextStart) << "the non-fatal report, when collecting";
    Platform::Destroy(&QZSDK::Instance()->sceneObject());
    Step();

    // The next start.
    Testing::SdkProcess::Reset();
    CrashReportingStandIn::SetAbortOnCrash(false);
    StartHost({{ConsentType::Analytics, c.analytics}});
    QZSDK::StartQZSDK();
    // This holds the reports of the second start only, so the non-fatal one from the first run is
    // not counted again.
    auto sent = CrashReportingStandIn::sent();
    ASSERT_EQ(sent.size(), c.sentNextStart);
    if (!sent.empty()) {
      EXPECT_EQ(sent[0]["kind"], "fatal");
      // The message logged before the crash travels with the report across the restart; the
      // exception logged after it is not among these lines.
      EXPECT_EQ(sent[0]["logs"], nlohmann::json::array({"entering level 3"}));
    }
    EXPECT_FALSE(fs::exists(dir / "save" / CrashReportingStandIn::kReportFile)) << "sent or dropped, never kept";
    Platform::Destroy(&QZSDK::Instance()->sceneObject());
    Step();
  }
}

}  // namespace
}  // namespace Mireo::VidavIzudid::Test
