// The autopilot plays level 1 headless from a fresh save: it presses the start button,
// drives the car through the city by its input alone and reaches the kill target by
// running pedestrians over, within the three minutes a level may take.
#include <gtest/gtest.h>

#include "tests/gameplay/flow/CityRun.h"

namespace {

using CityTesting::json;

TEST(AutopilotRun, TheAutopilotWinsLevelOneFromAFreshSaveByRealKills) {
  Testing::ScratchFolder dir("autopilot-run");
  json script = json::array();
  for (int t = 30; t <= 180; t += 30)
    script.push_back({{"at", t - 0.5}, {"do", "snapshot"}, {"label", "t" + std::to_string(t)}});
  auto r = CityTesting::RunGame(dir, "run", script, "--autopilot --seconds 180 --fixed-dt 0.0333333");
  ASSERT_EQ(r.exitCode, 0);

  // Nobody but the autopilot started the level: it pressed the menu's start button.
  ASSERT_FALSE(r.OfType("autopilot_press").empty());
  EXPECT_EQ(r.OfType("autopilot_press").front()["button"], "StartButton");
  auto states = r.OfType("game_state");
  double started = -1;
  for (const json& s : states)
    if (s["to"] == 2 && started < 0) started = s["time"];
  ASSERT_GE(started, 0) << "play never started";

  // The kill target was reached by the car itself, each kill counted by the level.
  json end;
  int needed = 0;
  for (int t = 30; t <= 180 && end.is_null(); t += 30) {
    json s = r.Snapshot("t" + std::to_string(t));
    ASSERT_TRUE(s.contains("level")) << t;
    needed = s["level"]["counters"]["killsNeeded"];
    if (s["level"]["counters"]["peopleKilled"].get<int>() >= needed) end = s;
  }
  ASSERT_FALSE(end.is_null()) << "the kill target was not reached in 180 s";
  ASSERT_GT(needed, 0);
  // (Police and traffic run people over too; only the player's kills count.)
  int byPlayer = 0;
  for (const json& k : r.OfType("kill"))
    if (k["time"] <= end["time"] && k["byPlayer"]) ++byPlayer;
  EXPECT_EQ(end["level"]["counters"]["peopleKilled"], byPlayer);
  EXPECT_EQ(end["autopilot"]["on"], true);
  EXPECT_GT(end["autopilot"]["targetsChosen"].get<int>(), 10);

  // It drove: the car crossed the city's cells on the ground all the way to the target.
  std::set<std::string> cells;
  for (const json& c : r.OfType("chunks"))
    if (c["time"] <= end["time"]) cells.insert(c["cell"].dump());
  EXPECT_GE(cells.size(), 3u);
  for (const json& c : r.OfType("car"))
    if (c["time"] <= end["time"]) {
      EXPECT_GT(c["y"].get<double>(), -0.5) << c.dump();
    }
  RecordProperty("secondsToTarget", int(end["time"].get<double>() - started));
}

}  // namespace
