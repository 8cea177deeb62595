// The effects steps of the headless game: haptics, shakes, particles, and fades whose
// one-shot callbacks report when each fade is over.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>

#include "tests/support/HostRun.h"

namespace {

using nlohmann::json;

std::vector<json> RunGame(const Testing::ScratchFolder& dir, const std::string& script) {
  // The temporary stream closes at the end of this statement, so the script is fully on disk
  // before the game starts.
  std::ofstream(dir / "script.json") << script;
  const std::string events = (dir / "events.jsonl").string();
  const std::string command = std::string(NUBRA_BINARY) +
                              " --headless --seconds 3 --privacy-dialog frames:1 --save-dir " +
                              (dir / "save").string() + " --script " + (dir / "script.json").string() + " --events " +
                              events + " > /dev/null 2>&1";
  int status = std::system(command.c_str());
  // The exit code means something only if the process ended by itself, hence both checks. The
  // game's output is discarded, so the command is printed to let a failed run be repeated by hand.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  return Testing::ReadEventLines(events);
}

std::vector<json> OfType(const std::vector<json>& events, const std::string& type) {
  std::vector<json> out;
  // Keeps the order of the event file, so index 0 is the earliest match. Each event needs a "type"
  // field, since a const json object may not be indexed by a missing key.
  for (const json& e : events)
    if (e["type"] == type) out.push_back(e);
  return out;
}

// Two of the three haptic types lie within 0 to 9 and one of those is the silent one, which leaves
// a single haptic event. The fade-out ends near 0.9 s, before the fade-in is asked for at 1.2 s,
// so the two never overlap.
TEST(EffectStepsTest, HapticsFadesAndTheirCallbacksFromAScript) {
  Testing::ScratchFolder dir("effect-steps");
  std::vector<json> events = RunGame(dir, R"([
    {"at": 0.2, "do": "haptic", "type": 6},
    {"at": 0.25, "do": "haptic", "type": 9},
    {"at": 0.3, "do": "shake", "preset": 1},
    {"at": 0.3, "do": "upgrade_particles", "type": 2},
    {"at": 0.3, "do": "confetti"},
    {"at": 0.4, "do": "fade_out"},
    {"at": 1.2, "do": "fade_in", "delay": 0.3},
    {"at": 2.5, "do": "haptic", "type": 12},
    {"at": 2.5, "do": "fade_in", "delay": "soon"}
  ])");
  std::vector<json> haptics = OfType(events, "haptic");
  ASSERT_EQ(haptics.size(), 1u) << "the 'none' haptic plays nothing";
  EXPECT_EQ(haptics[0]["pattern"], "HeavyImpact");

  // A fade takes the configured half second; the fade-in waits its delay first.
  std::vector<json> outs = OfType(events, "fade_out_finished"), ins = OfType(events, "fade_in_finished");
  ASSERT_EQ(outs.size(), 1u);
  ASSERT_EQ(ins.size(), 1u);
  EXPECT_NEAR(outs[0]["time"].get<double>(), 0.4 + 0.5, 0.05);
  EXPECT_NEAR(ins[0]["time"].get<double>(), 1.2 + 0.3 + 0.5, 0.05);

  // The two malformed steps at 2.5 s each log one refusal, and neither adds a haptic or a finished
  // fade to the counts above.
  int refused = 0;
  for (const json& e : OfType(events, "log")) {
    std::string text = e.value("text", "");
    if (text.find("'type' must be an integer from 0 to 9") != std::string::npos ||
        text.find("'delay' must be a number of seconds") != std::string::npos)
      ++refused;
  }
  EXPECT_EQ(refused, 2) << "bad fields are named and the run goes on";
}

}  // namespace
