/*
 * Runs a complete Host with the demo module inside the test process and judges it by exit code,
 * event log and error output. The fixture builds a scratch data folder, each test writes its
 * script or template there and passes command-line arguments to the host, and the JSON lines of
 * the run are read back afterwards. Exit code 0 means the run completed, 2 that the start was
 * refused.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/demo/DemoModule.h"
#include "platform/host/Host.h"
#include "platform/io/AtomicFile.h"
#include "tests/support/HostRun.h"
#include "tests/support/ScenarioTiming.h"

namespace Platform {
namespace {

namespace fs = std::filesystem;

class HostTest : public ::testing::Test {
 protected:
  HostTest() : dir(fs::temp_directory_path() / ("nubra-host-" + std::to_string(::getpid()))) {
    // The folder is named by process id, so tests in one process reuse the same path. Leftovers
    // must go first: fs::copy without an overwrite option throws when Demo.json is already there.
    fs::remove_all(dir);
    // Only the demo's content: the game's own data names components this host lacks.
    const fs::path repoData = fs::path(NUBRA_SOURCE_DIR) / "data";
    fs::create_directories(dir / "demo" / "templates");
    fs::create_directories(dir / "demo" / "scenes");
    fs::copy(repoData / "templates" / "demo", dir / "demo" / "templates" / "demo", fs::copy_options::recursive);
    fs::copy(repoData / "scenes" / "Demo.json", dir / "demo" / "scenes" / "Demo.json");
  }
  ~HostTest() override { fs::remove_all(dir); }
  // Builds a new Host per call and returns its exit code. The demo data folder is added only when
  // the test passed no --data itself, which is how the broken-template test points the host
  // elsewhere.
  int Run(std::vector<std::string> args) {
    if (std::find(args.begin(), args.end(), "--data") == args.end()) {
      args.push_back("--data");
      args.push_back((dir / "demo").string());
    }
    Host host;
    RegisterDemoModule(host);
    host.SetStartScene("Demo");
    return Testing::RunHost(host, args);
  }
  // Reads a fixed path, so it only sees a run that was given --events with this same file.
  std::vector<nlohmann::json> Events() { return Testing::ReadEventLines(dir / "events.jsonl"); }
  fs::path dir;
};

TEST_F(HostTest, AHeadlessRunPlaysTheScriptAndReportsTheSummary) {
  // The temporary stream closes at the end of the statement, so the script is completely on disk
  // before the host opens it.
  std::ofstream(dir / "script.json") << R"([
    {"at": 0.5, "do": "snapshot", "label": "half"},
    {"at": 0.75, "do": "log", "text": "hello from the script"},
    {"at": 1.0, "do": "pause"}, {"at": 1.5, "do": "resume"}
  ])";
  ASSERT_EQ(Run({"--headless", "--seconds", "2", "--save-dir", (dir / "save").string(), "--script",
                 (dir / "script.json").string(), "--events", (dir / "events.jsonl").string()}),
            0);
  auto events = Events();
  // Must be an ASSERT: back() on an empty vector is undefined.
  ASSERT_FALSE(events.empty());
  const auto& summary = events.back();
  EXPECT_EQ(summary["type"], "summary");
  EXPECT_EQ(summary["scene"], "Demo");
  EXPECT_EQ(summary["demo"]["spinners"], 2);
  // Paused for half a second: the world ran 1.5 s of the 2 s budget.
  EXPECT_NEAR(summary["gameTime"].get<double>(), 1.5, 0.02);
  bool sawSnapshot = false, sawLog = false;
  for (auto& e : events) {
    // value() with a default lets events that carry no label or text compare as unequal instead of
    // throwing.
    sawSnapshot |= e["type"] == "snapshot" && e.value("label", "") == "half";
    sawLog |= e["type"] == "log" && e.value("text", "") == "hello from the script";
  }
  EXPECT_TRUE(sawSnapshot);
  EXPECT_TRUE(sawLog);
}

// A step runs at the start of the first frame whose host time has reached its time: the
// game it acts on is at that time, never a frame short of it, whatever the frame step.
TEST_F(HostTest, ScriptStepsRunOnceTheirTimeHasComeWhateverTheFrameStep) {
  std::ofstream(dir / "script.json") << R"([
    {"at": 0.0, "do": "log", "text": "start"}, {"at": 0.25, "do": "log", "text": "a quarter"},
    {"at": 0.5, "do": "log", "text": "a half"}, {"at": 1.0, "do": "log", "text": "the end"}])";
  // 0.25 is no multiple of 0.07 or 0.1, so that step has to run late: with 0.1 it comes at 0.3,
  // inside the accepted span from 0.25 up to 0.35.
  for (const char* dt : {"0.016666667", "0.07", "0.1"}) {
    ASSERT_EQ(Run({"--headless", "--seconds", "1", "--fixed-dt", dt, "--save-dir", (dir / "save").string(), "--script",
                   (dir / "script.json").string(), "--events", (dir / "events.jsonl").string()}),
              0);
    auto times = Testing::StepTimes(dir / "events.jsonl");
    ASSERT_EQ(times.size(), 4u) << "dt " << dt << ": the step at the run's end runs too";
    for (auto [at, time] : times) {
      // The small slack absorbs rounding from adding up frame times.
      EXPECT_GE(time, at - 1e-6) << "dt " << dt << ", step at " << at;
      EXPECT_LT(time, at + std::stod(dt)) << "dt " << dt << ", step at " << at;
    }
  }
}

TEST_F(HostTest, BadCommandLinesAndScriptsStopTheStartWithAReason) {
  EXPECT_EQ(Run({"--headless", "--no-such-option"}), 2);
  EXPECT_EQ(Run({"--headless", "--fixed-dt", "-1"}), 2);
  std::ofstream(dir / "bad.json") << R"([{"at": 1, "do": "fly"}])";
  EXPECT_EQ(Run({"--headless", "--save-dir", (dir / "save").string(), "--script", (dir / "bad.json").string()}), 2);
  EXPECT_EQ(Run({"--headless", "--save-dir", (dir / "save").string(), "--scene", "Nowhere"}), 2);
}

TEST_F(HostTest, AnUnusableScriptStopsTheStartBeforeAnyModuleStartsItsServices) {
  // Found by fuzzing: a script refused after the modules had booted left the framework's
  // consent flow waiting for an answer the stopped run never delivers (leaked at exit).
  std::ofstream(dir / "bad.json") << R"({"at": 1, "do": "log"})";
  Host host;
  RegisterDemoModule(host);
  host.SetStartScene("Demo");
  int booted = 0;
  // The subscription has to stay in a named variable. Dropped at once, it would stop listening,
  // and the count would stay 0 even if the modules booted.
  auto boot = Listen(host.onBoot, [&] { ++booted; });
  EXPECT_EQ(Testing::RunHost(host, {"--headless", "--data", (dir / "demo").string(), "--save-dir",
                                    (dir / "save").string(), "--script", (dir / "bad.json").string()}),
            2);
  EXPECT_EQ(booted, 0);
}

TEST_F(HostTest, ABrokenTemplateStopsTheStartNamingTheFile) {
  fs::create_directories(dir / "data" / "templates");
  std::ofstream(dir / "data" / "templates" / "broken.json") << R"({"name": "X", "components": [{"type": "Nope"}]})";
  testing::internal::CaptureStderr();
  EXPECT_EQ(Run({"--headless", "--data", (dir / "data").string(), "--save-dir", (dir / "save").string()}), 2);
  std::string err = testing::internal::GetCapturedStderr();
  // The message has to give both the file and the unknown type.
  EXPECT_NE(err.find("broken.json"), std::string::npos) << err;
  EXPECT_NE(err.find("unknown component type 'Nope'"), std::string::npos) << err;
}

}  // namespace
}  // namespace Platform
