// Recordings: what they refuse, where a replay puts the player's data, and a replay that
// ends where its recording ended.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/demo/DemoModule.h"
#include "platform/host/Host.h"
#include "platform/host/Recording.h"
#include "platform/io/AtomicFile.h"
#include "tests/support/HostRun.h"

namespace Platform {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Records and replays demo runs inside one scratch folder that holds the demo data, the save
// folders, the scripts and the event logs.
class RecordingTest : public ::testing::Test {
 protected:
  RecordingTest() {
    const fs::path repoData = fs::path(NUBRA_SOURCE_DIR) / "data";
    fs::create_directories(dir / "demo" / "templates");
    fs::create_directories(dir / "demo" / "scenes");
    fs::copy(repoData / "templates" / "demo", dir / "demo" / "templates" / "demo", fs::copy_options::recursive);
    fs::copy(repoData / "scenes" / "Demo.json", dir / "demo" / "scenes" / "Demo.json");
  }
  // Runs a new Host on the demo data and returns its exit code. What the host prints to stdout is
  // captured and dropped, so only the code and the written files count.
  int Run(std::vector<std::string> args) {
    args.insert(args.end(), {"--data", (dir / "demo").string()});
    Host host;
    RegisterDemoModule(host);
    host.SetStartScene("Demo");
    testing::internal::CaptureStdout();
    int code = Testing::RunHost(host, args);
    testing::internal::GetCapturedStdout();
    return code;
  }
  // Reads an event log with the parts removed that legitimately differ between a recording and its
  // replay. Each run has its own save folder, so its path is replaced by SAVE in both logs before
  // they are compared.
  std::vector<json> EventsWithout(const fs::path& file, const std::string& saveDir) {
    std::vector<json> out;
    for (json& e : Testing::ReadEventLines(file)) {
      std::string line = e.dump();
      // Repeats until the path no longer occurs. An empty saveDir would match forever, and a path
      // that JSON has to escape would not be found in the dumped text.
      for (size_t at; (at = line.find(saveDir)) != std::string::npos;) line.replace(at, saveDir.size(), "SAVE");
      json parsed = json::parse(line);
      // The demo counts its spinners' frames over every host of the process.
      if (parsed.contains("demo")) parsed["demo"].erase("spinnerFrames");
      out.push_back(std::move(parsed));
    }
    return out;
  }
  Testing::ScratchFolder dir{"recording"};
};

TEST_F(RecordingTest, AHeadlessReplayEndsWithItsRecordingAndMatchesItLineForLine) {
  fs::create_directories(dir / "rec-save");
  // Placed before the recorded run, so the recording has existing player data to carry along.
  std::ofstream(dir / "rec-save" / "player.dat") << "earned";
  std::ofstream(dir / "script.json") << R"([
    {"at": 0.3, "do": "snapshot", "label": "a"}, {"at": 0.5, "do": "pause"}, {"at": 0.8, "do": "resume"},
    {"at": 1.0, "do": "log", "text": "at the very end"}])";
  ASSERT_EQ(Run({"--headless", "--seconds", "1", "--fixed-dt", "0.05", "--save-dir", (dir / "rec-save").string(),
                 "--script", (dir / "script.json").string(), "--events", (dir / "rec.jsonl").string(), "--record",
                 (dir / "run.rec").string()}),
            0);
  // The replay is given no --headless, --seconds or --fixed-dt; these have to come from the
  // recording for the two logs to match.
  ASSERT_EQ(Run({"--script", (dir / "run.rec").string(), "--save-dir", (dir / "rep-save").string(), "--events",
                 (dir / "rep.jsonl").string()}),
            0);
  auto a = EventsWithout(dir / "rec.jsonl", (dir / "rec-save").string());
  auto b = EventsWithout(dir / "rep.jsonl", (dir / "rep-save").string());
  // Keeps two empty logs from passing as equal, and makes the index size() - 3 below valid.
  ASSERT_GT(a.size(), 4u);
  EXPECT_EQ(a, b);
  // The step due at the last instant ran in the replay too, and the data came along.
  EXPECT_EQ(b[b.size() - 3]["text"], "at the very end");
  EXPECT_EQ(ReadWholeFile(dir / "rep-save" / "player.dat").value_or(""), "earned");

  // A folder holding someone's data is never replaced by a replay; one a replay made is.
  fs::create_directories(dir / "players-own");
  std::ofstream(dir / "players-own" / "player.dat") << "mine";
  // This folder was not made by a replay, so the start is refused with 2 and the file in it must
  // stay as it was.
  EXPECT_EQ(Run({"--script", (dir / "run.rec").string(), "--save-dir", (dir / "players-own").string()}), 2);
  EXPECT_EQ(ReadWholeFile(dir / "players-own" / "player.dat").value_or(""), "mine");
  EXPECT_EQ(Run({"--script", (dir / "run.rec").string(), "--save-dir", (dir / "rep-save").string()}), 0);
  // Without a folder the replay keeps to a temporary one of its own and removes it.
  EXPECT_EQ(Run({"--script", (dir / "run.rec").string()}), 0);
  // The name has to follow the one the replay gives its temporary folder, or the check would look
  // in the wrong place and pass.
  EXPECT_FALSE(fs::exists(fs::temp_directory_path() / ("nubra-replay-" + std::to_string(::getpid()))));
}

TEST(RecordingParse, UnusableRecordingsAreRefusedNamingWhatIsWrong) {
  // The baseline each case alters in one respect. It has two frames and one step, and it must
  // parse by itself, or a refusal below would say nothing about the altered part.
  const json good = {{"recording", 1},           {"options", json::array({{{"name", "--seed"}, {"value", "3"}}})},
                     {"files", json::object()},  {"save", {{"product.sav", "ZWFybmVk"}}},
                     {"frames", {0.016, 0.017}}, {"steps", json::array({{{"do", "log"}, {"frame", 1}}})}};
  EXPECT_NO_THROW(Recording::Parse(good, "ok.rec"));
  // Holds a label for failure output, the change to the baseline, and the text the error must
  // contain. Positions count from zero: in the frames 0.016 and -1 the second is wrong, so the
  // message says "frame 1".
  struct Case {
    const char* what;
    json patch;
    const char* message;
  } cases[] = {
      {"a later version", {{"recording", 2}}, "unknown version 2"},
      {"a negative frame time", {{"frames", {0.016, -1}}}, "frame 1"},
      {"steps out of order",
       {{"steps", json::array({{{"do", "log"}, {"frame", 2}}, {{"do", "log"}, {"frame", 1}}})}},
       "step 1"},
      {"a step past the last frame", {{"steps", json::array({{{"do", "log"}, {"frame", 9}}})}}, "step 0"},
      {"a saved file outside its folder", {{"save", {{"../../etc/x", "ZWFybmVk"}}}}, "'../../etc/x'"},
      {"an absolute saved file", {{"save", {{"/tmp/x", "ZWFybmVk"}}}}, "'/tmp/x'"},
      {"content that is no base64", {{"save", {{"product.sav", "not base64!"}}}}, "'product.sav'"},
      {"an option naming a file it lacks",
       {{"options", json::array({{{"name", "--sdk-settings"}, {"value", "s.json"}, {"file", "0-s.json"}}})}},
       "'--sdk-settings'"},
  };
  for (const Case& c : cases) {
    // A fresh copy per case keeps the changes from adding up.
    json doc = good;
    // A merge patch replaces arrays whole but merges objects key by key, so a patched save entry
    // with a new name stands beside product.sav, while one with the same name replaces its
    // content.
    doc.merge_patch(c.patch);
    try {
      Recording::Parse(doc, "bad.rec");
      // Reached only when Parse did not throw. An exception of a type other than
      // std::invalid_argument is not caught here and fails the test.
      ADD_FAILURE() << c.what << " was accepted";
    } catch (const std::invalid_argument& e) {
      // Each refusal must name the recording as well as the faulty part.
      EXPECT_THAT(e.what(), ::testing::HasSubstr("recording 'bad.rec'")) << c.what;
      EXPECT_THAT(e.what(), ::testing::HasSubstr(c.message)) << c.what;
    }
  }
}

}  // namespace
}  // namespace Platform
