// The start chain as the consent answers drive it, and what each outside party sees.
#include <gtest/gtest.h>

#include "platform/adid/AdvertisingId.h"
#include "platform/sdks/attribution/AttributionSdk.h"
#include "platform/sdks/common/CallLog.h"
#include "platform/sdks/firebase/FirebaseAnalyticsStandIn.h"
#include "platform/sdks/mediation/MediationNetwork.h"
#include "platform/sdks/nativeutils/NativeUtils.h"
#include "platform/sdks/social/SocialSdk.h"
#include "sdk/attribution/AppsFlyerProvider.h"
#include "tests/sdk/facade/SdkTestSupport.h"

namespace Mireo::VidavIzudid::Test {
namespace {

using namespace Platform::StandIns;

constexpr ConsentType kAnalytics = ConsentType::Analytics;
constexpr ConsentType kPrivacy = ConsentType::PrivacyPolicy;
constexpr ConsentType kAdId = ConsentType::AdvertisingIdentifier;
constexpr ConsentStatus kGranted = ConsentStatus::Granted;
constexpr ConsentStatus kDenied = ConsentStatus::Denied;

// Counts how often the initialisation start event is raised. The subscription is a member so that
// it lasts for the whole test and can be replaced when a test resets the process between its
// cases.
class StartSequenceTest : public SdkTest {
 protected:
  StartSequenceTest() {
    starts = Platform::Listen(QZSDK::InitializationStartEvent, [this] { ++initializationStarts; });
  }
  int initializationStarts = 0;
  Platform::ScopedSubscription starts;
};

// Three cases share one test body. An answer that is there at the start lets the chain finish
// within two frames; without it the chain stands still until the analytics answer arrives, and a
// denial releases it as well as a grant does.
TEST_F(StartSequenceTest, EachConsentOrderStartsTheChainOnceTheAnalyticsAnswerIsIn) {
  struct Case {
    const char* name;
    std::map<ConsentType, ConsentStatus> atStart;
    std::vector<std::pair<ConsentType, ConsentStatus>> later;
    // Expected in three places at once: the analytics consent, the crash collection switch and the
    // attribution provider's GDPR flag.
    bool analyticsCollected;
  } cases[] = {
      {"analytics first, ads later", {{kAnalytics, kGranted}}, {{kPrivacy, kGranted}, {kAdId, kGranted}}, true},
      {"both at once", {}, {{kPrivacy | kAnalytics, kGranted}}, true},
      {"denied", {}, {{kPrivacy | kAnalytics | kAdId, kDenied}}, false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Testing::SdkProcess::Reset();
    // Counter and listener are set up anew after the reset, so the single start expected below
    // belongs to this case alone.
    initializationStarts = 0;
    starts = Platform::Listen(QZSDK::InitializationStartEvent, [this] { ++initializationStarts; });
    StartHost(c.atStart);
    QZSDK::StartQZSDK();
    Step(2);
    // Looks for the exact key kAnalytics. A case that put a combined value such as kPrivacy |
    // kAnalytics into atStart would not be found here and would need another check.
    bool answeredAtStart = c.atStart.count(kAnalytics) > 0;
    EXPECT_EQ(QZSDK::initializationComplete, answeredAtStart);
    // Answers arrive one at a time with three frames between them. In the first case both come
    // after initialisation is complete, which is what could wrongly start the chain a second time.
    for (auto& [type, status] : c.later) {
      AnswerConsent(type, status);
      Step(3);
    }
    EXPECT_TRUE(QZSDK::initializationComplete);
    EXPECT_EQ(initializationStarts, 1) << "once, whatever came later";
    // These counts hold per case: if calls from an earlier case stayed in the log, the second case
    // would read 2.
    EXPECT_EQ(CallLog::Count(AttributionSdk::kParty, "startSDK"), 1u);
    EXPECT_EQ(CallLog::Count(MediationNetwork::kParty, "InitializeSdk"), 1u) << "one adapter";
    EXPECT_EQ(Platform::RemoteConfigStandIn::fetchCount(), 1);
    EXPECT_TRUE(FirebaseRemoteConfig::firebaseConfigFetched);
    EXPECT_EQ(FirebaseAnalyticsStandIn::consent(), c.analyticsCollected);
    EXPECT_EQ(CallLog::CallsTo("crash", "setCrashlyticsCollectionEnabled").at(0).Arg("enabled"),
              c.analyticsCollected ? "true" : "false");
    QZSDK* sdk = QZSDK::Instance();
    EXPECT_EQ(sdk->appsFlyer->hasGdprConsent, c.analyticsCollected);
    // The SDK's object goes, and a frame runs, before the next case resets the process.
    Platform::Destroy(&sdk->sceneObject());
    Step();
  }
}

TEST_F(StartSequenceTest, LaterConsentChangesNeitherRestartAdsNorRaiseTheStartAgain) {
  StartHost({{kAnalytics, kGranted}, {kPrivacy, kGranted}});
  QZSDK::StartQZSDK();
  Step(3);
  ASSERT_EQ(initializationStarts, 1);
  // Three changes after the start: analytics is withdrawn, then the identifier is granted and
  // refused. Each count below must stay at its value from the first start.
  AnswerConsent(kAnalytics, kDenied);
  AnswerConsent(kAdId, kGranted);
  AnswerConsent(kAdId, kDenied);
  Step(3);
  EXPECT_EQ(initializationStarts, 1);
  EXPECT_EQ(CallLog::Count(MediationNetwork::kParty, "InitializeSdk"), 1u);
  EXPECT_EQ(CallLog::Count(AttributionSdk::kParty, "initSDK"), 1u);
  EXPECT_EQ(CallLog::Count("analytics", "setConsent"), 1u) << "the analytics consent is applied once per run";
  EXPECT_EQ(ObjectsNamed("QZSDK"), 1);
}

// Nothing leaves the process before the answers it needs: the stand-ins' records show
// what each party received, and analytics.jsonl what the back end collected.
TEST_F(StartSequenceTest, PrivacyNothingIsSentBeforeTheAnswersAndARefusedIdentifierIsZero) {
  struct Case {
    const char* name;
    // An optional keeps "never answered" apart from "denied"; the two differ in whether
    // initialisation completes.
    std::optional<ConsentStatus> answer;  // all consents at once; none: never answered
  } cases[] = {{"granted", kGranted}, {"denied", kDenied}, {"unanswered", std::nullopt}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Testing::SdkProcess::Reset();
    // The test folder is shared by the cases, so the collected events are removed by hand.
    // Otherwise the denied case would read the lines the granted case wrote.
    fs::remove(dir / "save" / FirebaseAnalyticsStandIn::kFileName);
    StartHost();
    QZSDK::StartQZSDK();
    // Made before any answer, this event is the probe: it must turn up in the file after a grant
    // and in no other case.
    QZSDK::SendEvent("button_clicked", {{"button_name", std::string("Play")}});
    Step(30);
    // Before any answer the outside SDKs may start, and keep what they are given on the
    // device (events wait, crash keys stay local until collection is decided); no
    // attribution, ad request or advertising identifier goes anywhere.
    for (const SdkCall& call : CallLog::Calls()) {
      // The social SDK may make its Init call and nothing else; the other listed parties may be
      // called freely. A party missing from this list fails the test, so a new SDK that starts
      // before consent has to be added here on purpose.
      bool allowed = (call.party == SocialSdk::kParty && call.operation == "Init") || call.party == "analytics" ||
                     call.party == NativeUtils::kParty || call.party == "crash" || call.party == "messaging";
      EXPECT_TRUE(allowed) << call.party << "." << call.operation << " before the consent";
    }
    EXPECT_TRUE(FirebaseAnalyticsStandIn::sent().empty()) << "events wait on the device";
    EXPECT_EQ(Platform::RemoteConfigStandIn::fetchCount(), 0);
    EXPECT_FALSE(QZSDK::initializationComplete);
    EXPECT_EQ(CallLog::Count(MediationNetwork::kParty, "LoadRewardedAd"), 0u);

    // The unanswered case skips this block, and the checks after it then see the state the 30
    // frames left.
    if (c.answer) {
      AnswerConsent(ConsentType::All, *c.answer);
      StepSeconds(2);
      EXPECT_TRUE(QZSDK::initializationComplete);
      EXPECT_GT(CallLog::Count(MediationNetwork::kParty, "LoadRewardedAd"), 0u);
    }
    // A refused (or unanswered) identifier is the zero one everywhere; a granted one is
    // released once the platform has handed it over.
    std::string lastId;
    // Walks the whole log, calls from before the answer included. Calls without an identifier are
    // passed over, and lastId ends as the one sent last.
    for (const SdkCall& call : CallLog::Calls()) {
      if (!call.args.count("advertisingId")) continue;
      lastId = call.Arg("advertisingId");
      // An empty optional is unequal to kGranted, so the unanswered case is held to the same rule
      // as the denied one.
      if (c.answer != kGranted) {
        EXPECT_EQ(lastId, kZeroAdvertisingId) << call.party << "." << call.operation;
      }
    }
    // Only the last identifier is compared, because calls made before the platform handed it over
    // may still carry the zero one.
    if (c.answer == kGranted) {
      EXPECT_EQ(lastId, Platform::AdvertisingId::settings().id);
    }
    // If the file was never written the stream yields no lines and names stays empty, which is
    // what the cases without a grant expect.
    std::ifstream collected(dir / "save" / FirebaseAnalyticsStandIn::kFileName);
    std::vector<std::string> names;
    for (std::string line; std::getline(collected, line);) names.push_back(nlohmann::json::parse(line)["name"]);
    if (c.answer == kGranted) {
      EXPECT_NE(std::find(names.begin(), names.end(), "button_clicked"), names.end())
          << "the event made before the answer is sent once analytics is granted";
      EXPECT_NE(std::find(names.begin(), names.end(), "no_tablet"), names.end());
    } else {
      EXPECT_TRUE(names.empty()) << "nothing collected while collection is off or unanswered";
    }
    // The social SDK's advertiser tracking follows the identifier consent.
    if (c.answer) {
      EXPECT_EQ(SocialSdk::advertiserTrackingEnabled(), c.answer == kGranted);
    }
    if (auto* sdk = QZSDK::Instance()) Platform::Destroy(&sdk->sceneObject());
    Step();
  }
}

// The SDK is started before the host here, the reverse of the other tests. StartQZSDK is not
// called again, so the first call must still be waiting when the consent service appears.
TEST_F(StartSequenceTest, WithoutAConsentServiceTheStartWaitsForTheServiceHost) {
  QZSDK::StartQZSDK();
  Step(5);
  EXPECT_FALSE(QZSDK::initializationComplete);
  StartHost({{kAnalytics, kGranted}});
  Step(3);
  EXPECT_TRUE(QZSDK::initializationComplete) << "the host's initialisation brought the consent service";
  EXPECT_EQ(initializationStarts, 1);
}

TEST_F(StartSequenceTest, AfterInitialisationEveryShowRequestEndsWithOneFailureAFrameLater) {
  // Nothing fills, and cross-promotion is off (no interval).
  Platform::StandIns::MediationNetwork::Configure(Platform::StandIns::MediationSettings::Parse(
      {{"fill", 0.0}}, "test", Platform::StandIns::MediationNetwork::settings()));
  QZSDK::StartQZSDK();
  int interstitialFails = 0, videoFails = 0;
  // The handles i and v keep the subscriptions alive and have to stay in scope until the last
  // check.
  auto i = Platform::Listen(QZSDK::InterstitialFailEvent, [&] { ++interstitialFails; });
  auto v = Platform::Listen(QZSDK::VideoFailEvent, [&] { ++videoFails; });
  // These two early requests are dropped, not queued. Had they been kept, the totals after
  // initialisation would exceed one failure of each kind.
  QZSDK::ShowInterstitial("I_end_game");
  QZSDK::ShowRewarded("RV_Revive");
  Step(3);
  EXPECT_EQ(interstitialFails + videoFails, 0) << "before initialisation the facade stays silent";
  StartHost({{kAnalytics, kGranted}});
  Step(2);
  ASSERT_TRUE(QZSDK::initializationComplete);
  QZSDK::ShowInterstitial("I_end_game");
  QZSDK::ShowRewarded("RV_Revive");
  // The failure must not be raised from inside the show call; it arrives with the next frame.
  EXPECT_EQ(interstitialFails + videoFails, 0);
  Step();
  EXPECT_EQ(interstitialFails, 1);
  EXPECT_EQ(videoFails, 1);
  // Five more frames show that neither failure is repeated.
  Step(5);
  EXPECT_EQ(interstitialFails + videoFails, 2);
}

// In a first session conversion data at 0.5 s does not end the wait, which runs to the configured
// time or to 6 s. In a later one data at 1.5 s ends it, and silence ends it at 10 s. Without the
// setting nothing is waited for.
TEST_F(StartSequenceTest, TheFirstSessionWaitsForDeepLinksAndLaterOnesForConversionDataOnly) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> config;
    bool firstSession;
    // A negative value means that the conversion data never comes.
    double conversionAfter;  // seconds after the start
    // The start must fall at or after the first value and before the second; the margin leaves
    // room for the frames the chain itself needs.
    double expectStartAfter, expectStartBefore;
  } cases[] = {
      {"first run, default wait", {{"wait_for_deeplink", "TRUE"}}, true, 0.5, 6.0, 6.3},
      {"first run, the misspelt key",
       {{"wait_for_deeplink", "TRUE"}, {"deepling_wait_time", "2.5"}},
       true,
       0.5,
       2.5,
       2.8},
      {"first run, unparsable wait",
       {{"wait_for_deeplink", "TRUE"}, {"deeplink_wait_time", "soon"}},
       true,
       0.5,
       6.0,
       6.3},
      {"later run: conversion data only", {{"wait_for_deeplink", "TRUE"}}, false, 1.5, 1.5, 1.8},
      {"later run, no conversion data: the 10 s give-up", {{"wait_for_deeplink", "TRUE"}}, false, -1, 10.0, 10.3},
      {"no deep-link wait", {}, true, -1, 0.0, 0.2},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Testing::SdkProcess::Reset();
    // Has to be stored before the SDK starts, since the start itself turns it to 0.
    Platform::Preferences::SetInt(QZSDK::kFirstSessionKey, c.firstSession ? 1 : 0);
    WriteConfiguration(c.config);
    AttributionSdk::Configure({c.conversionAfter < 0 ? Answer::NeverAnswers() : Answer::After(c.conversionAfter),
                               AttributionSdk::settings().conversionData, AttributionSdk::settings().deviceId});
    StartHost({{kAnalytics, kGranted}});
    double t0 = world->clock().realtimeSinceStartup;
    QZSDK::StartQZSDK();
    double startedAt = -1;
    // At most 720 frames, 12 s at 60 frames a second and so beyond the 10.3 s limit. If the start
    // never comes, startedAt stays -1 and fails even the case that expects 0.0.
    for (int i = 0; i < 60 * 12 && startedAt < 0; ++i) {
      Step();
      if (QZSDK::initializationComplete) startedAt = world->clock().realtimeSinceStartup - t0;
    }
    EXPECT_GE(startedAt, c.expectStartAfter);
    EXPECT_LT(startedAt, c.expectStartBefore);
    // The default of 1 makes a missing key fail here too.
    EXPECT_EQ(Platform::Preferences::GetInt(QZSDK::kFirstSessionKey, 1), 0);
    Platform::Destroy(&QZSDK::Instance()->sceneObject());
    Step();
  }
}

TEST_F(StartSequenceTest, AdsAfterTheRemoteConfigurationStartEvenWhenTheFetchFails) {
  WriteConfiguration({{"initialize_after_remote_config", "TRUE"}});
  // The failure arrives 1.0 s after the fetch begins, so the checks at 0.8 s and 1.3 s lie on
  // either side of it.
  Platform::RemoteConfigStandIn::Configure({Platform::RemoteConfigAnswer::Outcome::Failure, 1.0, {}});
  StartHost({{kAnalytics, kGranted}});
  QZSDK::StartQZSDK();
  StepSeconds(0.8);
  EXPECT_FALSE(QZSDK::initializationComplete) << "waiting for the first fetch outcome";
  StepSeconds(0.5);
  // The two flags differ: fetched means an outcome is in, even a failure, while ready stays false
  // without values. The ads wait for the first one only.
  EXPECT_TRUE(FirebaseRemoteConfig::firebaseConfigFetched);
  EXPECT_FALSE(FirebaseRemoteConfig::firebaseConfigReady);
  EXPECT_TRUE(QZSDK::initializationComplete);
}

TEST_F(StartSequenceTest, APositiveRemoteConfigurationDelayPostponesTheFetch) {
  WriteConfiguration({{"delay_for_remote_config", "1.5"}});
  StartHost({{kAnalytics, kGranted}});
  QZSDK::StartQZSDK();
  // The checks at 1.3 s and 1.7 s enclose the 1.5 s delay.
  StepSeconds(1.3);
  EXPECT_FALSE(FirebaseRemoteConfig::FirebaseConfigInitialized);
  StepSeconds(0.4);
  EXPECT_TRUE(FirebaseRemoteConfig::FirebaseConfigInitialized);
  Step(3);
  EXPECT_EQ(Platform::RemoteConfigStandIn::fetchCount(), 1);
}

}  // namespace
}  // namespace Mireo::VidavIzudid::Test
