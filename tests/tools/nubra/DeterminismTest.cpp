// The game binary as a player or a script runs it: the same seed and inputs give the same run.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>

#include "tests/support/HostRun.h"

namespace {

using nlohmann::json;

// Runs the game headless on its first level and returns its events file.
std::vector<json> RunGame(const Testing::ScratchFolder& dir, const std::string& name, int seed) {
  const std::string events = (dir / (name + ".jsonl")).string();
  const std::string command = std::string(NUBRA_BINARY) + " --headless --seconds 6 --privacy-dialog frames:1 --seed " +
                              std::to_string(seed) + " --utc 2026-06-01T12:00:00Z --save-dir " + (dir / name).string() +
                              " --script " + (dir / "script.json").string() + " --events " + events +
                              " > /dev/null 2>&1";
  int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  return Testing::ReadEventLines(events);
}

json Summary(const std::vector<json>& events) {
  for (auto it = events.rbegin(); it != events.rend(); ++it)
    if ((*it)["type"] == "summary") return *it;
  return {};
}

TEST(GameBinaryTest, TheSameSeedAndScriptGiveTheSameRun) {
  Testing::ScratchFolder dir("determinism");
  std::ofstream(dir / "script.json") << R"([
    {"at": 2.0, "do": "start_game"},
    {"at": 0.8, "do": "joystick", "x": 0.0, "y": 1.0},
    {"at": 2.0, "do": "joystick", "x": 0.9, "y": 0.4},
    {"at": 3.5, "do": "joystick", "x": -0.7, "y": 0.7},
    {"at": 5.0, "do": "joystick", "x": 0.0, "y": 0.0}
  ])";
  std::vector<json> first = RunGame(dir, "first", 7);
  std::vector<json> second = RunGame(dir, "second", 7);
  json a = Summary(first), b = Summary(second);
  ASSERT_FALSE(a.is_null());
  ASSERT_TRUE(a.contains("drive")) << a.dump();
  EXPECT_EQ(a["drive"]["car"], b["drive"]["car"]);
  EXPECT_EQ(a.dump(), b.dump());
  // Every car position report along the way matches too, line for line.
  std::vector<json> carA, carB;
  for (auto& e : first)
    if (e["type"] == "car") carA.push_back(e);
  for (auto& e : second)
    if (e["type"] == "car") carB.push_back(e);
  EXPECT_FALSE(carA.empty());
  EXPECT_EQ(carA, carB);
}

}  // namespace
