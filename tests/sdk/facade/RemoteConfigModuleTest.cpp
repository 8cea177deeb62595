// The remote-configuration module over the Java bridge: outcomes, flags, the JSON
// receiver, devices without Google services, the refetch after the background, and the
// tester overlay the remote configuration switches on.
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/sdks/nativeutils/NativeUtils.h"
#include "sdk/facade/TesterGUI.h"
#include "tests/sdk/facade/SdkTestSupport.h"

namespace Mireo::VidavIzudid::Test {
namespace {

using Platform::RemoteConfigAnswer;

// Start fixes the order the module depends on: the fetch answer first, then the consent host, then
// the SDK, because the module can act as soon as the SDK starts. Denied serves as well as granted,
// since only the presence of an answer matters.
class RemoteConfigTest : public SdkTest {
 protected:
  // The SDK with the analytics answer in, so the module starts.
  void Start(RemoteConfigAnswer answer) {
    Platform::RemoteConfigStandIn::Configure(std::move(answer));
    StartHost({{ConsentType::Analytics, ConsentStatus::Denied}});
    QZSDK::StartQZSDK();
  }
};

TEST_F(RemoteConfigTest, OutcomesSetTheFlagsBeforeTheirEvents) {
  struct Case {
    const char* name;
    RemoteConfigAnswer answer;
    // fetched means that the fetch ended, either way; ready means that it ended with usable
    // values. The failure case carries K too, and its value must not show through.
    bool fetched, ready;
    std::string value;
  } cases[] = {
      {"success", {RemoteConfigAnswer::Outcome::Success, 0.5, {{"K", "v"}}}, true, true, "v"},
      {"failure", {RemoteConfigAnswer::Outcome::Failure, 0.5, {{"K", "v"}}}, true, false, ""},
      {"no answer", {RemoteConfigAnswer::Outcome::None, 0, {{"K", "v"}}}, false, false, ""},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Testing::SdkProcess::Reset();
    int events = 0;
    bool flagsAtEvent = false;
    // The flags are sampled inside the handler, because reading them afterwards could not tell
    // whether they were set before or after the event. With no event flagsAtEvent stays false,
    // which matches the "no answer" case.
    auto ok = Platform::Listen(FirebaseRemoteConfig::FirebaseRemoteConfigFetchedSuccessfulEvent, [&] {
      ++events;
      flagsAtEvent = FirebaseRemoteConfig::firebaseConfigReady && FirebaseRemoteConfig::firebaseConfigFetched;
    });
    auto failed = Platform::Listen(FirebaseRemoteConfig::FirebaseRemoteConfigFetchedFailEvent, [&] {
      ++events;
      flagsAtEvent = FirebaseRemoteConfig::firebaseConfigFetched && !FirebaseRemoteConfig::firebaseConfigReady;
    });
    Start(c.answer);
    EXPECT_TRUE(FirebaseRemoteConfig::FirebaseConfigInitialized);
    ASSERT_NE(FirebaseRemoteConfig::instance.get(), nullptr);
    EXPECT_EQ(FirebaseRemoteConfig::instance->sceneObject().name(), "FirebaseRemoteConfig");
    EXPECT_EQ(FirebaseRemoteConfig::instance->minimumFetchIntervalSeconds(), 3600);
    // At 60 frames a second this is 18 frames, short of the half-second delay; the next call adds
    // 30, reaching 0.8 seconds, past it.
    StepSeconds(0.3);
    EXPECT_FALSE(FirebaseRemoteConfig::firebaseConfigFetched) << "the answer takes its delay";
    StepSeconds(0.5);
    EXPECT_EQ(FirebaseRemoteConfig::firebaseConfigFetched, c.fetched);
    EXPECT_EQ(FirebaseRemoteConfig::firebaseConfigReady, c.ready);
    EXPECT_EQ(events, c.fetched ? 1 : 0);
    EXPECT_EQ(flagsAtEvent, c.fetched);
    EXPECT_EQ(QZSDK::GetRemoteParameter("K"), c.value);
    // One fetch in each case: neither a failure nor silence leads to a repeat within this time.
    EXPECT_EQ(Platform::RemoteConfigStandIn::fetchCount(), 1);
    // Each case needs a new SDK object and module, so the old one is destroyed and given a frame
    // before the next reset.
    Platform::Destroy(&QZSDK::Instance()->sceneObject());
    Step();
  }
}

TEST_F(RemoteConfigTest, WithoutGoogleServicesTheFetchFailsAtOnceAndTheBootGoesOn) {
  // Set after the fixture's reset and before Start, because the module decides at its start
  // whether it can fetch.
  Platform::StandIns::NativeUtils::Configure(
      Platform::StandIns::NativeUtilsSettings::Parse(nlohmann::json{{"hmsOnly", true}}, "test", {}));
  // The first key makes the boot wait for the remote configuration. The second is TRUE here and
  // FALSE in the remote answer, so the value read at the end tells which source was used.
  WriteConfiguration({{"initialize_after_remote_config", "TRUE"}, {"INTERSTITIALS_ACTIVE", "TRUE"}});
  int failures = 0;
  // Subscribed before Start, as the failure is raised during that call, with no frame in between.
  auto failed = Platform::Listen(FirebaseRemoteConfig::FirebaseRemoteConfigFetchedFailEvent, [&] { ++failures; });
  Start({RemoteConfigAnswer::Outcome::Success, 0, {{"INTERSTITIALS_ACTIVE", "FALSE"}}});
  EXPECT_EQ(failures, 1) << "reported when the module starts";
  EXPECT_TRUE(FirebaseRemoteConfig::firebaseConfigFetched);
  Step(3);
  EXPECT_TRUE(Platform::JavaBridge::CallsTo(FirebaseRemoteConfig::kJavaClass, "fetch").empty());
  EXPECT_TRUE(Platform::JavaBridge::CallsTo(FirebaseRemoteConfig::kJavaClass, "getInstance").empty());
  EXPECT_EQ(QZSDK::GetParameter("INTERSTITIALS_ACTIVE"), "TRUE") << "the designer value stays";
  EXPECT_TRUE(QZSDK::initializationComplete) << "ads waiting for the fetch start";
}

TEST_F(RemoteConfigTest, TheJsonReceiverReplacesTheValuesOrTakesTheFailedPath) {
  Start({RemoteConfigAnswer::Outcome::Success, 0, {{"OLD", "1"}}});
  Step(3);
  ASSERT_EQ(QZSDK::GetRemoteParameter("OLD"), "1");
  FirebaseRemoteConfig* rc = FirebaseRemoteConfig::instance.get();
  int successes = 0, failures = 0;
  // Subscribed after the first fetch has finished, so its success is not counted and both totals
  // start at zero.
  auto ok = Platform::Listen(FirebaseRemoteConfig::FirebaseRemoteConfigFetchedSuccessfulEvent, [&] { ++successes; });
  auto bad = Platform::Listen(FirebaseRemoteConfig::FirebaseRemoteConfigFetchedFailEvent, [&] { ++failures; });
  struct Case {
    const char* json;
    // Running totals, not counts for one case: the cases share one module and build on each other,
    // so their order matters. The pairs go 1/0, 2/0, 2/1, 2/2.
    int successes, failures;
    const char* key;
    const char* value;
  } cases[] = {
      {R"({"A": "x", "N": 3, "B": true})", 1, 0, "N", "3"},
      {"", 2, 0, "A", "x"},               // empty: the values stay, success
      {"{\"A\": \"y\"", 2, 1, "A", "x"},  // malformed: failed fetch, values stay
      {"[1, 2]", 2, 2, "A", "x"},         // not an object
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.json);
    // After the first text the set is A, N and B. The three that follow leave it alone, which is
    // why A still reads "x", even after the malformed text that offered "y".
    rc->ConfigJsonReceiver(c.json);
    EXPECT_EQ(successes, c.successes);
    EXPECT_EQ(failures, c.failures);
    EXPECT_EQ(FirebaseRemoteConfig::GetValueForKey(c.key), c.value);
  }
  // Numbers and booleans are kept as text; a JSON true becomes lower-case "true", unlike the
  // upper-case TRUE of the local configuration.
  EXPECT_EQ(FirebaseRemoteConfig::GetValueForKey("B"), "true");
  EXPECT_EQ(FirebaseRemoteConfig::GetValueForKey("OLD"), "") << "a JSON text replaces the whole set";

  // Through the bridge, as the library delivers it.
  Platform::RemoteConfigAnswer viaJson{RemoteConfigAnswer::Outcome::Success, 0, {}};
  viaJson.json = "not json";
  Platform::RemoteConfigStandIn::Configure(viaJson);
  FirebaseRemoteConfig::FetchFirebaseRemoteConfig();
  Step(2);
  // Two failures from the table plus this one: bad text delivered through the bridge takes the
  // same failed path as a direct call.
  EXPECT_EQ(failures, 3);
}

TEST_F(RemoteConfigTest, ComingBackFromTheBackgroundFetchesAgain) {
  Start({RemoteConfigAnswer::Outcome::Success, 0, {{"K", "1"}}});
  Step(3);
  ASSERT_EQ(Platform::RemoteConfigStandIn::fetchCount(), 1);
  // A different value for the second fetch, so that reading "2" proves new values were taken over
  // and not just that a call was made.
  Platform::RemoteConfigStandIn::Configure({RemoteConfigAnswer::Outcome::Success, 0, {{"K", "2"}}});
  world->SendApplicationPause(true);
  world->SendApplicationPause(false);
  Step(2);
  EXPECT_EQ(Platform::RemoteConfigStandIn::fetchCount(), 2);
  EXPECT_EQ(QZSDK::GetRemoteParameter("K"), "2");
}

TEST_F(RemoteConfigTest, NothingIsFetchedBeforeTheAnalyticsAnswer) {
  Platform::RemoteConfigStandIn::Configure({RemoteConfigAnswer::Outcome::Success, 0, {{"K", "1"}}});
  // Started with no statuses, so the analytics question is still open.
  StartHost();
  QZSDK::StartQZSDK();
  // Ten frames give a fetch started too early the time to show itself.
  Step(10);
  EXPECT_FALSE(FirebaseRemoteConfig::FirebaseConfigInitialized);
  EXPECT_EQ(Platform::RemoteConfigStandIn::fetchCount(), 0);
  // The late answer alone sets the module going; StartQZSDK is not called again.
  AnswerConsent(ConsentType::Analytics, ConsentStatus::Granted);
  Step(3);
  EXPECT_EQ(QZSDK::GetRemoteParameter("K"), "1");
}

TEST_F(RemoteConfigTest, TheTesterOverlayComesWithItsSwitchAndOpensOnTheCornerSequence) {
  // The corner list is comma-separated text, and the blanks after the commas are not part of the
  // names.
  Start({RemoteConfigAnswer::Outcome::Success, 0, {{"TESTER_GUI_ON", "TRUE"}, {"TESTER_GUI_SEQUENCE", "TL, BR, TL"}}});
  Step(3);
  auto* gui = world->FindObjectOfType<TesterGUI>();
  ASSERT_NE(gui, nullptr);
  EXPECT_EQ(gui->sceneObject().name(), "TesterGUI");
  EXPECT_EQ(gui->sequence(), (std::vector<std::string>{"TL", "BR", "TL"}));
  // The tap positions assume this size, with y growing upwards: (20, 1980) is the top left corner
  // and (980, 20) the bottom right.
  Platform::Input::SetScreenSize({1000, 2000});
  // Press and release are fed within the same frame, then one frame runs so that the overlay sees
  // the tap.
  auto tap = [&](Platform::Vector2 p) {
    Platform::Input::FeedPointerDown(p);
    Platform::Input::FeedPointerUp(p);
    Step();
  };
  // TL, middle, BR, TL contains the right corners in the right order, yet must not open, because
  // the tap in the middle discards the first TL.
  tap({20, 1980});   // TL
  tap({500, 1000});  // the middle breaks the sequence
  tap({980, 20});    // BR
  tap({20, 1980});
  EXPECT_FALSE(gui->isOpen());
  // This TL directly follows another TL. It is the wrong corner at that point but still has to
  // count as a new beginning, or the BR and TL after it would not open the overlay.
  tap({20, 1980});
  tap({980, 20});
  tap({20, 1980});
  EXPECT_TRUE(gui->isOpen());
  // The interstitial button reaches the interstitial mechanism, which shows the mediation
  // network's loaded interstitial.
  ASSERT_TRUE(QZSDK::initializationComplete);
  // Computed for the same screen size as set above; the offset of 5 puts the tap inside the button
  // and not on its edge.
  Platform::ScreenRect r = TesterGUI::ButtonRect(1, {1000, 2000});
  tap({r.x + 5, r.y + 5});
  Step();
  // Stops the test here if nothing was reported, since back() on an empty list is undefined.
  ASSERT_FALSE(gui->lastEvents().empty());
  EXPECT_EQ(gui->lastEvents().back(), "interstitial displayed");
  Platform::DrawList2D list;
  // The draw event is raised by hand with a local list, so the drawing can be checked without a
  // rendered frame.
  Platform::Renderer::onDraw2D().Invoke(*world, list);
  EXPECT_FALSE(list.commands().empty()) << "the open overlay draws itself";

  // Without the switch there is no overlay.
  Platform::Destroy(&QZSDK::Instance()->sceneObject());
  // The first overlay pointer is not used after this; the second half looks the object up again in
  // the world.
  Step();
  Testing::SdkProcess::Reset();
  Start({RemoteConfigAnswer::Outcome::Success, 0, {{"TESTER_GUI_ON", "true"}}});
  Step(3);
  EXPECT_EQ(world->FindObjectOfType<TesterGUI>(), nullptr) << "the switch is the exact text TRUE";
}

}  // namespace
}  // namespace Mireo::VidavIzudid::Test
