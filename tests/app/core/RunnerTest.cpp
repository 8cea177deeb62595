// The boot as the runner plays it: boot scene, main scene, scripted steps, the events
// file and the save file across two runs.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/host/Host.h"
#include "tests/app/core/AppTestSupport.h"
#include "tests/support/HostRun.h"
#include "tools/modules/AllModules.h"

namespace Nubra::Test {
namespace {

using nlohmann::json;

// Each test gets its own data folder with two scenes, the application configuration and a
// catalogue, and plays it through Run. Whatever a launch leaves behind lies in that folder, so a
// second Run within a test continues from the first one's save, while the next test starts without
// one.
class RunnerTest : public ::testing::Test {
 protected:
  // The folder name holds only the process id, so tests run in one process share the same path.
  // Clearing it first keeps the save and events of an earlier test out.
  RunnerTest() : dir(fs::temp_directory_path() / ("nubra-runner-" + std::to_string(::getpid()))) {
    fs::remove_all(dir);
    fs::create_directories(dir / "data" / "scenes");
    fs::create_directories(dir / "data" / "app");
    std::ofstream(dir / "data" / "scenes" / "InitScene.json") << R"({"objects": [
        {"name": "ApplicationManager", "components": [{"type": "ApplicationManager"}]},
        {"name": "BootFlow", "components": [{"type": "BootSceneFlow"}]}]})";
    std::ofstream(dir / "data" / "scenes" / "MainScene.json")
        << R"({"objects": [{"name": "SceneManager", "components": [{"type": "SceneManager"}]}]})";
    std::ofstream(dir / "data" / "app" / "config.json")
        << R"({"application": {"enableAds": true}, "ads": {"useInterstitial": true}})";
    std::ofstream(dir / "data" / "app" / "catalogue.json")
        << R"({"unlockableContentInfoArray": [{"unlockableContentArray": [{}, {}]}]})";
    // The framework configuration of the game: its consent views ask at the first start.
    fs::create_directories(dir / "data" / "framework");
    // Copied from the source tree, so the runs use the game's own framework settings. copy_file
    // throws when the source is absent, which fails the test before any run.
    fs::copy_file(fs::path(NUBRA_SOURCE_DIR) / "data" / "framework" / "config.json",
                  dir / "data" / "framework" / "config.json");
    ResetProcessState(false);
  }
  ~RunnerTest() override {
    ResetProcessState(false);
    fs::remove_all(dir);
  }
  // Returns the host's exit code: the tests expect 0 for a finished run and 2 for unusable input.
  // The process-wide state is reset and the host built anew, so a second call acts as a new launch
  // to which only the files in `dir` carry over.
  int Run(const std::vector<std::string>& args) {
    ResetProcessState(false);
    Platform::Host host;
    RegisterAllModules(host);
    host.SetStartScene("InitScene");
    return Testing::RunHeadless(host, dir, args);
  }
  // Reads the file again on each call, so call it after the Run it is about. Taking element 0
  // after a second launch relies on that launch having started the file afresh.
  std::vector<json> Events(const std::string& type) {
    return Testing::OfType(Testing::ReadEventLines(dir / "events.jsonl"), type);
  }
  fs::path dir;
};

TEST_F(RunnerTest, TheBootLeadsToTheMainSceneAndEveryChangeReachesTheEventsAndTheSave) {
  // The flag arrives as the string "FALSE" and must still turn off the interstitials that
  // config.json turns on. The delay of 0.5 s is what the event time is checked against below.
  std::ofstream(dir / "remote.json") << R"({"outcome": "success", "delay": 0.5,
      "values": {"INTERSTITIALS_ACTIVE": "FALSE", "INTERSTITIAL_AD_TIME_INTERVAL": 45}})";
  // The clock jumps to the next day while the game is paused, so the resume at 2.5 is where the
  // new date gets noticed. The snapshot at 3.5 still fits into the 4 s run.
  std::ofstream(dir / "script.json") << R"([
    {"at": 1.0, "do": "add_soft_currency", "amount": 100},
    {"at": 1.2, "do": "add_soft_currency", "amount": 50},
    {"at": 1.3, "do": "remove_hard_currency", "amount": 5},
    {"at": 2.0, "do": "pause"},
    {"at": 2.3, "do": "set_utc", "time": "2026-06-16T08:00:00Z"},
    {"at": 2.5, "do": "resume"},
    {"at": 2.6, "do": "send_event", "name": "level_start", "parameters": {"level": 3}},
    {"at": 3.5, "do": "snapshot", "label": "late"}])";
  ASSERT_EQ(Run({"--seconds", "4", "--utc", "2026-06-15T12:00:00Z", "--privacy-dialog", "frames:1", "--remote-config",
                 (dir / "remote.json").string(), "--script", (dir / "script.json").string()}),
            0);

  auto remote = Events("remote_config");
  ASSERT_EQ(remote.size(), 2u) << "fetched at the start and again after the resume";
  EXPECT_EQ(remote[0]["outcome"], "success");
  EXPECT_GE(remote[0]["time"].get<double>(), 0.5);
  auto currency = Events("currency");
  // The two additions give 100 and then 150. Removing 5 from an empty hard balance is still
  // reported, but with a change of 0, as a balance does not go below zero.
  ASSERT_EQ(currency.size(), 3u);
  EXPECT_EQ(currency[1]["balance"], 150);
  EXPECT_EQ(currency[2]["currency"], "hard");
  EXPECT_EQ(currency[2]["change"], 0);
  auto analytics = Events("analytics");
  ASSERT_EQ(analytics.size(), 1u);
  EXPECT_EQ(analytics[0]["name"], "level_start");
  EXPECT_EQ(analytics[0]["parameters"]["level"], 3);
  auto saves = Events("save");
  ASSERT_FALSE(saves.empty());
  for (auto& s : saves) {
    EXPECT_EQ(s["path"], (dir / "save" / "product.sav").string());
    EXPECT_GT(s["bytes"].get<int>(), 300);
  }
  // Ties the last reported save to the file on disk: a later write of another size without its
  // event would fail here.
  EXPECT_EQ(saves.back()["bytes"].get<size_t>(), fs::file_size(dir / "save" / "product.sav"));

  auto summary = Events("summary").at(0);
  EXPECT_EQ(summary["scene"], "MainScene");
  json app = summary["app"];
  EXPECT_TRUE(app["configInitialized"]);
  EXPECT_FALSE(app["ads"]["useInterstitial"]);
  EXPECT_EQ(app["ads"]["delayBetweenInterstitials"], 45);
  EXPECT_EQ(app["saved"]["softCurrency"], 150);
  EXPECT_EQ(app["saved"]["sessionCount"], 1);
  // The start plus 20 hours: 1781524800 + 20 * 3600 = 1781596800. The resume moves the launch
  // time, yet the session count above stays at 1.
  EXPECT_EQ(app["saved"]["lastApplicationLaunchTime"], 1781596800) << "the resume after the clock was set";
  EXPECT_FALSE(app["dirty"]) << "the quit saved everything";
  auto snapshots = Events("snapshot");
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_EQ(snapshots[0]["label"], "late");

  // The next launch reads what the first left, one day later.
  ASSERT_EQ(Run({"--seconds", "1", "--utc", "2026-06-17T09:00:00Z"}), 0);
  // The stored launch time is 16 June 08:00, so 17 June 09:00 falls on the following day and the
  // streak becomes 2. The first launch time must remain that of 15 June.
  json second = Events("summary").at(0)["app"]["saved"];
  EXPECT_EQ(second["softCurrency"], 150);
  EXPECT_EQ(second["sessionCount"], 2);
  EXPECT_EQ(second["consecutiveDaysLaunches"], 2);
  EXPECT_EQ(second["firstApplicationLaunchTime"], 1781524800);
}

TEST_F(RunnerTest, OfflineWithAFailingRemoteConfigurationStillBoots) {
  std::ofstream(dir / "remote.json") << R"({"outcome": "failure"})";
  ASSERT_EQ(Run({"--seconds", "2", "--offline", "--remote-config", (dir / "remote.json").string()}), 0);
  auto remote = Events("remote_config");
  // One event only: the failed fetch is not repeated within these two seconds.
  ASSERT_EQ(remote.size(), 1u);
  EXPECT_EQ(remote[0]["outcome"], "failure");
  json summary = Events("summary").at(0);
  EXPECT_EQ(summary["scene"], "MainScene");
  EXPECT_EQ(summary["network"], "none");
  EXPECT_TRUE(summary["app"]["configInitialized"]);
  EXPECT_TRUE(summary["app"]["ads"]["useInterstitial"]) << "designer values after a failed fetch";
}

TEST_F(RunnerTest, UnusableDesignerDataStopsTheStartNamingFileAndField) {
  std::ofstream(dir / "data" / "app" / "config.json") << R"({"ads": {"delayBetweenInterstitials": "soon"}})";
  testing::internal::CaptureStderr();
  EXPECT_EQ(Run({"--seconds", "1"}), 2);
  // The capture is ended before the checks, because GoogleTest allows one stderr capture at a time
  // and the second run below starts another.
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("config.json"), std::string::npos) << err;
  EXPECT_NE(err.find("ads.delayBetweenInterstitials"), std::string::npos) << err;
  EXPECT_NE(err.find("expected an integer"), std::string::npos) << err;

  // The unusable config.json is still in the folder, so the bad remote answer has to be reported
  // in spite of it.
  std::ofstream(dir / "bad-remote.json") << R"({"outcome": "maybe"})";
  testing::internal::CaptureStderr();
  EXPECT_EQ(Run({"--remote-config", (dir / "bad-remote.json").string()}), 2);
  err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("outcome"), std::string::npos) << err;
}

}  // namespace
}  // namespace Nubra::Test
