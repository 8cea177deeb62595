// The SDK as the runner plays it: the consent gate in the events file, a scripted
// mediation network, rewarded videos shown through the adapter, and what analytics
// collected.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/host/Host.h"
#include "platform/io/Paths.h"
#include "tests/support/HostRun.h"
#include "tests/support/SdkProcess.h"
#include "tools/modules/AllModules.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Plays the whole program in-process on a small scratch data folder and judges the run by the
// files it leaves behind. The fixture writes the scenes and settings, Run starts a host from a
// reset SDK state, and the test then reads the events file and the analytics file and checks one
// against the other. Nothing is asserted while the game runs, so the readers give a full picture
// only after Run has returned.
class SdkRunnerTest : public ::testing::Test {
 protected:
  // Two tiny scenes are enough for the boot to go from InitScene to MainScene. The framework
  // configuration and the Android plist are copied from the source tree, so a change to those
  // files reaches this test too.
  SdkRunnerTest() : dir("sdk-runner") {
    fs::create_directories(dir / "data" / "scenes");
    fs::create_directories(dir / "data" / "app");
    fs::create_directories(dir / "data" / "framework");
    fs::create_directories(dir / "data" / "resources" / "Android");
    std::ofstream(dir / "data" / "scenes" / "InitScene.json") << R"({"objects": [
        {"name": "ApplicationManager", "components": [{"type": "ApplicationManager"}]},
        {"name": "BootFlow", "components": [{"type": "BootSceneFlow"}]}]})";
    std::ofstream(dir / "data" / "scenes" / "MainScene.json")
        << R"({"objects": [{"name": "SceneManager", "components": [{"type": "SceneManager"}]}]})";
    std::ofstream(dir / "data" / "app" / "config.json") << R"({"application": {"enableAds": true}})";
    std::ofstream(dir / "data" / "app" / "catalogue.json")
        << R"({"unlockableContentInfoArray": [{"unlockableContentArray": [{}, {}]}]})";
    fs::copy_file(fs::path(NUBRA_SOURCE_DIR) / "data" / "framework" / "config.json",
                  dir / "data" / "framework" / "config.json");
    fs::copy_file(fs::path(NUBRA_SOURCE_DIR) / "data" / "resources" / "Android" / "AndroidConfiguration.plist",
                  dir / "data" / "resources" / "Android" / "AndroidConfiguration.plist");
  }
  // The SDK state is process-wide, so it is reset here as well as before a run; otherwise a later
  // test in this process would start with this one's state. The body runs before the scratch
  // folder is deleted.
  ~SdkRunnerTest() override { Testing::SdkProcess::Reset(); }
  int Run(const std::vector<std::string>& args) {
    Testing::SdkProcess::Reset();
    Platform::Host host;
    Nubra::RegisterAllModules(host);
    host.SetStartScene("InitScene");
    return Testing::RunHeadless(host, dir.path(), args);
  }
  // Parses the file again on each call and keeps the order of its lines; a type that never
  // occurred gives an empty vector.
  std::vector<json> Events(const std::string& type) {
    return Testing::OfType(Testing::ReadEventLines(dir / "events.jsonl"), type);
  }
  std::vector<json> Collected() { return Testing::ReadEventLines(dir / "save" / "analytics.jsonl"); }
  Testing::ScratchFolder dir;
};

TEST_F(SdkRunnerTest, RewardedVideosThroughAScriptedNetworkAddUpToTheLifetimeRevenue) {
  std::ofstream(dir / "sdk.json") << R"({
      "mediation": {"fill": 0.5, "latency": 0.3, "revenue": 0.07, "watchToEnd": true, "showSeconds": 1.0},
      "attribution": {"conversion": "delay:0.2"}})";
  // The dialog stays open until the step at 0.5, so the snapshot at 0.3 sees the SDK still
  // waiting. The revenue changes at 9.0, between the second and the third show.
  std::ofstream(dir / "script.json") << R"([
    {"at": 0.3, "do": "snapshot", "label": "before consent"},
    {"at": 0.5, "do": "privacy_dialog_close"},
    {"at": 3.0, "do": "mediation_show", "kind": "rewarded", "placement": "RV_Revive"},
    {"at": 6.0, "do": "mediation_show", "kind": "rewarded", "placement": "RV_Multiply"},
    {"at": 9.0, "do": "sdk_set", "party": "mediation", "revenue": 0.11},
    {"at": 9.5, "do": "mediation_show", "kind": "rewarded", "placement": "RV_Shop"},
    {"at": 11.0, "do": "mediation_show", "kind": "rewarded", "placement": "RV_Chest"},
    {"at": 13.0, "do": "snapshot", "label": "after"}])";
  // The run lasts 13.5 s so that the last step, the snapshot at 13.0, is still played.
  ASSERT_EQ(Run({"--seconds", "13.5", "--privacy-dialog", "step", "--sdk-settings", (dir / "sdk.json").string(),
                 "--script", (dir / "script.json").string()}),
            0);

  // The consent gate: nothing reached attribution, mediation or the remote configuration
  // before the dialog closed.
  auto snapshots = Events("snapshot");
  // Fatal, because both snapshots are indexed below.
  ASSERT_EQ(snapshots.size(), 2u);
  json before = snapshots[0]["sdk"];
  EXPECT_FALSE(before["initializationComplete"]);
  EXPECT_FALSE(before["providers"]["attribution"]);
  EXPECT_FALSE(before["providers"]["remoteConfig"]);
  // With no such event, at(0) throws and the test fails instead of reading past the end.
  double closedAt = Events("privacy_dialog").at(0)["time"];
  for (auto& call : Events("sdk_call")) {
    std::string party = call["party"];
    if (party == "attribution" || party == "mediation") {
      EXPECT_GE(call["time"].get<double>(), closedAt) << call.dump();
    }
  }
  EXPECT_GE(Events("remote_config_fetch").at(0)["time"].get<double>(), closedAt);

  // Half the loads fill, each answered 0.3 s after its request; failures retry.
  auto loads = Events("ad_load");
  auto retries = Events("ad_retry");
  EXPECT_FALSE(retries.empty());
  // Accepts a first retry delay from about 1.404 to 1.424.
  EXPECT_NEAR(retries.at(0)["delay"].get<double>(), 1.414, 0.01);

  // Every show that found a loaded video made one impression, in order; the others
  // failed. analytics.jsonl holds the revenues and the snapshot their sum.
  std::vector<std::string> shownPlacements;
  // With half the loads filling, the expected list comes from what each show reported, not from
  // the four scripted placements.
  for (auto& show : Events("mediation_show"))
    if (show["rewardedLoaded"]) shownPlacements.push_back(show["placement"]);
  ASSERT_GE(shownPlacements.size(), 2u);
  std::vector<double> revenues;
  std::vector<std::string> impressionPlacements;
  for (auto& e : Collected())
    if (e["name"] == "ad_impression") {
      revenues.push_back(e["parameters"]["value"]);
      // The placement name is read from the ad_format parameter.
      impressionPlacements.push_back(e["parameters"]["ad_format"]);
    }
  EXPECT_EQ(impressionPlacements, shownPlacements);
  double sum = 0;
  for (double r : revenues) sum += r;
  // Needs a video to have been shown after the step at 9.0; earlier ones carry 0.07.
  EXPECT_EQ(revenues.back(), 0.11) << "the revenue changed mid-run";
  json after = snapshots[1]["sdk"];
  // For example, two videos at 0.07 and one at 0.11 must give 0.25; the tolerance only absorbs
  // floating-point rounding.
  EXPECT_NEAR(after["lifetimeRevenue"].get<double>(), sum, 1e-9);
  EXPECT_TRUE(after["providers"]["mediationInitialized"]);
  EXPECT_EQ(after["consent"]["Analytics"], "Granted");
  EXPECT_EQ(Events("summary").at(0)["scene"], "MainScene") << "the boot went on once ads initialised";
  EXPECT_EQ(Events("ad_impression").size(), revenues.size());
  // Identifiers are masked in the events file.
  for (auto& call : Events("sdk_call")) {
    if (call["args"].contains("deviceId")) {
      // Searching backwards from position 0 can match only at the start, so the result is 0 for a
      // masked identifier and npos for any other.
      EXPECT_EQ(call["args"]["deviceId"].get<std::string>().rfind("****", 0), 0u);
    }
  }
}

}  // namespace
