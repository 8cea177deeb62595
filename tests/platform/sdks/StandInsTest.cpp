// The outside parties' stand-ins: how their settings read, how they answer, what they
// record and what the analytics back end collects.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/bridge/JavaBridge.h"
#include "platform/io/Paths.h"
#include "platform/runtime/World.h"
#include "platform/sdks/common/CallLog.h"
#include "platform/sdks/firebase/FirebaseAnalyticsStandIn.h"
#include "platform/sdks/mediation/MediationNetwork.h"
#include "platform/sdks/settings/SdkStandIns.h"

namespace Platform::StandIns {
namespace {

namespace fs = std::filesystem;

class StandInsTest : public ::testing::Test {
 protected:
  StandInsTest() {
    // The process id keeps test processes that run at the same time out of each other's files.
    dir = fs::temp_directory_path() / ("nubra-standins-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    Paths::SetPersistentDataPath(dir);
    JavaBridge::Reset();
    SdkStandIns::ResetAll();
    SdkStandIns::Install();
    world.MakeCurrent();
  }
  ~StandInsTest() override {
    SdkStandIns::ResetAll();
    JavaBridge::Reset();
    fs::remove_all(dir);
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      world.Step(1.0f / 60.0f);
      // Results queued by the bridge reach the world only here, after the frame's step; stepping
      // the world alone would leave them pending.
      JavaBridge::DeliverPending(world);
    }
  }
  fs::path dir;
  World world;
};

TEST_F(StandInsTest, AnswersReadFromTextOrObjectsAndBadOnesNameTheirPlace) {
  struct Case {
    // Takes text as well as objects: nlohmann's json reads a braced list of pairs that begin with
    // strings as an object, which the last entry relies on.
    nlohmann::json value;
    Answer::Mode mode;
    double seconds;
  } good[] = {
      {"now", Answer::Mode::Now, 0},           {"never", Answer::Mode::Never, 0},
      {"fail", Answer::Mode::Fail, 0},         {"fail:2", Answer::Mode::Fail, 2},
      {"delay:0.5", Answer::Mode::Delay, 0.5}, {{{"mode", "delay"}, {"seconds", 1.5}}, Answer::Mode::Delay, 1.5}};
  for (auto& c : good) {
    Answer a = Answer::Parse(c.value, "x");
    EXPECT_EQ(a.mode, c.mode) << c.value.dump();
    EXPECT_DOUBLE_EQ(a.delaySeconds, c.seconds) << c.value.dump();
  }
  // In turn: an unknown word, a delay without a time, a negative time, a time where none is
  // allowed, a bare number and an object without a mode. "fail" alone is accepted above and means
  // 0 seconds.
  for (const char* bad : {R"("later")", R"("delay")", R"("delay:-1")", R"("now:3")", "3", R"({"seconds": 1})"}) {
    try {
      Answer::Parse(nlohmann::json::parse(bad), "sdk.json party 'social'");
      ADD_FAILURE() << bad;
    } catch (const std::invalid_argument& e) {
      // The second argument of Parse says where the value came from and must reappear in the
      // message, so that a user can find the bad entry.
      EXPECT_NE(std::string(e.what()).find("sdk.json party 'social'"), std::string::npos) << e.what();
    }
  }
}

TEST_F(StandInsTest, SettingsFilesAndStepsChangeOnlyWhatTheyName) {
  SdkStandIns::Apply(nlohmann::json::parse(R"({"mediation": {"fill": 0.5, "latency": 0.3}})"), "file");
  // Apply takes a document keyed by party, ApplyParty the settings of one. This step names only
  // the revenue, so fill and latency must survive from the call before.
  SdkStandIns::ApplyParty("mediation", nlohmann::json::parse(R"({"revenue": 0.2})"), "step");
  EXPECT_EQ(MediationNetwork::settings().fill, 0.5) << "a step keeps what it does not name";
  EXPECT_EQ(MediationNetwork::settings().latencySeconds, 0.3);
  EXPECT_EQ(MediationNetwork::settings().revenue, 0.2);
  struct Case {
    const char* doc;
    const char* mentions;
  } bad[] = {{R"({"casino": {}})", "unknown party 'casino'"},
             {R"({"mediation": {"fill": 2}})", "field 'fill'"},
             {R"({"mediation": {"colour": 1}})", "unknown field 'colour'"},
             {R"({"attribution": {"conversionData": "x"}})", "field 'conversionData'"},
             {R"({"nativeutils": {"display": {"width": 0}}})", "display.width"},
             {R"([])", "expected an object"}};
  for (auto& c : bad) {
    try {
      SdkStandIns::Apply(nlohmann::json::parse(c.doc), "sdk.json");
      ADD_FAILURE() << c.doc;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
    }
  }
  // A missing file is an error of the same type as bad content, not a silent return to defaults.
  EXPECT_THROW(SdkStandIns::LoadFile((dir / "absent.json").string()), std::invalid_argument);
}

TEST_F(StandInsTest, TheNetworkFillsItsShareEvenlyAfterItsLatency) {
  MediationNetwork::Configure(MediationSettings::Parse(nlohmann::json{{"fill", 0.5}, {"latency", 0.3}}, "t", {}));
  std::vector<std::string> answers;
  MediationNetwork::OnRewardedLoaded.Subscribe([&](const std::string&) { answers.push_back("loaded"); });
  MediationNetwork::OnRewardedLoadFailed.Subscribe([&](const std::string&, int) { answers.push_back("failed"); });
  MediationNetwork::InitializeSdk();
  // Initialisation is asked about only after a frame has passed.
  Step();
  ASSERT_TRUE(MediationNetwork::IsInitialized());
  for (int i = 0; i < 4; ++i) {
    MediationNetwork::LoadRewardedAd("u");
    // 15 frames are 0.25 s, short of the 0.3 s latency; the 5 frames further down bring it to
    // about 0.33 s. Until then only the answers to the i earlier requests are in the list.
    Step(15);
    EXPECT_EQ(answers.size(), static_cast<size_t>(i)) << "not before the latency";
    Step(5);
    if (MediationNetwork::IsRewardedAdReady("u")) {
      // Showing uses up the loaded ad, so the next request starts without one. The 70 frames,
      // about 1.17 s, let the showing run its course.
      MediationNetwork::ShowRewardedAd("u", "p");
      Step(70);
    }
  }
  // A fill of 0.5 alternates between refusing and filling, starting with a refusal. A random draw
  // could not be compared with a fixed list.
  EXPECT_EQ(answers, (std::vector<std::string>{"failed", "loaded", "failed", "loaded"}));
  EXPECT_EQ(MediationNetwork::impressions(), 2);
}

TEST_F(StandInsTest, IdentifiersAreMaskedInTheEventsFileButKeptForTests) {
  EXPECT_EQ(CallLog::Mask(kZeroAdvertisingId), kZeroAdvertisingId);
  // Long values keep their last four characters, enough to tell two apart. "short" is hidden
  // entirely, since four of its five letters would give nearly all of it away.
  EXPECT_EQ(CallLog::Mask("5d3f0a9e-6c1b-4e2a-9f47-0b8c2d1e7a63"), "****7a63");
  EXPECT_EQ(CallLog::Mask("short"), "****");
  EXPECT_EQ(CallLog::Mask(""), "");
  for (const char* key : {"advertisingId", "pushToken", "uninstallToken", "authToken", "appInstanceId", "deviceId",
                          "customerUserId", "userId", "devKey", "sdkKey"})
    EXPECT_TRUE(CallLog::IsMaskedArgument(key)) << key;
  EXPECT_FALSE(CallLog::IsMaskedArgument("placement"));
  CallLog::Record("attribution", "setCustomerUserId", {{"customerUserId", "c0ffee5a1b2c3d4e"}});
  // The record in memory keeps the full value even for a key on the masked list, so tests can
  // compare it.
  EXPECT_EQ(CallLog::CallsTo("attribution", "setCustomerUserId").at(0).Arg("customerUserId"), "c0ffee5a1b2c3d4e");
}

TEST_F(StandInsTest, AnalyticsHoldsEventsUntilTheConsentAndDropsThemWhenRefused) {
  // Both helpers call through the bridge by class and method name, so the test covers that route
  // as well as the collector.
  auto log = [](const char* name) { JavaBridge::CallStatic(FirebaseAnalyticsStandIn::kClassName, "logEvent", {name}); };
  auto consent = [](bool c) { JavaBridge::CallStatic(FirebaseAnalyticsStandIn::kClassName, "setConsent", {c}); };
  log("early");
  EXPECT_EQ(FirebaseAnalyticsStandIn::waitingCount(), 1u);
  EXPECT_FALSE(fs::exists(dir / FirebaseAnalyticsStandIn::kFileName));
  // Consent releases the waiting event first, so "early" stands ahead of "later" in the sent list.
  consent(true);
  log("later");
  ASSERT_EQ(FirebaseAnalyticsStandIn::sent().size(), 2u);
  EXPECT_EQ(FirebaseAnalyticsStandIn::sent()[0]["name"], "early");
  consent(false);
  log("refused");
  // Withdrawn consent stops new events but leaves the two already sent.
  EXPECT_EQ(FirebaseAnalyticsStandIn::sent().size(), 2u);
  // Returns to the state where no choice has been made, so the next event waits again and is not
  // dropped at once.
  FirebaseAnalyticsStandIn::Reset();
  log("held");
  consent(false);
  EXPECT_EQ(FirebaseAnalyticsStandIn::waitingCount(), 0u) << "a refusal drops what waited";
  EXPECT_TRUE(FirebaseAnalyticsStandIn::sent().empty());
}

}  // namespace
}  // namespace Platform::StandIns
