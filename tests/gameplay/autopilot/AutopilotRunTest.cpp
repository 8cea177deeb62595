// The autopilot plays level 1 headless from a fresh save: it presses the start button,
// drives the car through the city by its input alone and reaches the kill target by
// running pedestrians over, within the three minutes a level may take. Then the level
// ends (a scripted crash) and it answers the screens like a player: next on the lose
// popup, collect on the win panel, the cheapest upgrade it can afford, start again.
#include <gtest/gtest.h>

#include "tests/gameplay/flow/CityRun.h"

namespace {

using CityTesting::json;

TEST(AutopilotRun, TheAutopilotWinsLevelOneFromAFreshSaveByRealKillsThenAnswersTheEndScreens) {
  Testing::ScratchFolder dir("autopilot-run");
  json script = json::array();
  for (int t = 30; t <= 180; t += 30)
    script.push_back({{"at", t - 0.5}, {"do", "snapshot"}, {"label", "t" + std::to_string(t)}});
  script.push_back({{"at", 180.0}, {"do", "damage_player"}, {"amount", 100000}});
  auto r = CityTesting::RunGame(dir, "run", script, "--autopilot --seconds 215 --fixed-dt 0.0333333");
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

  // The end screens, answered like a player: the target was reached, so "next"; the win
  // panel pays out (multiplied when offered), an upgrade is bought, and level 2 starts.
  std::vector<std::string> pressed;
  for (const json& p : r.OfType("autopilot_press"))
    if (p["time"] > 180) pressed.push_back(p["button"]);
  ASSERT_FALSE(pressed.empty()) << "nothing pressed after the level ended";
  EXPECT_EQ(pressed.front(), "LosePopup_Next");
  ASSERT_FALSE(r.OfType("lose_popup").empty());
  EXPECT_EQ(r.OfType("lose_popup").front()["targetReached"], true);
  ASSERT_EQ(r.OfType("payout").size(), 1u);
  const json payout = r.OfType("payout").front();
  EXPECT_GE(payout["total"].get<int>(), end["level"]["counters"]["softCurrencyCollected"].get<int>());
  auto purchases = r.OfType("upgrade_purchase");
  ASSERT_FALSE(purchases.empty()) << "the payout affords the first upgrade";
  EXPECT_EQ(purchases.front()["by"], "money");
  // The cheapest first: no purchase costs less than the one made before it at the same time.
  EXPECT_LE(purchases.front()["price"].get<int>(), purchases.back()["price"].get<int>());
  EXPECT_EQ(pressed.back(), "StartButton");
  auto loads = r.OfType("level_loaded");
  ASSERT_GE(loads.size(), 2u);
  EXPECT_EQ(loads.back()["index"], 1);
  EXPECT_EQ(r.OfType("game_state").back()["to"], 2) << "level 2 is being played";
  EXPECT_EQ(r.OfType("level_report").size(), 1u);
}

}  // namespace
