// A level played headless for 150 s by the autopilot: pedestrians die under the car
// and are paid and counted, police arrive as the threat rises, the car stays on the
// ground, and once the crowd and the pools are full nothing more is created.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "tests/gameplay/flow/CityRun.h"

namespace {

using CityTesting::json;

TEST(ChaseRun, A150SecondLevelKillsPaysCountsAndFillsTheCrowdAndThePoolsOnce) {
  Testing::ScratchFolder dir("chase-run");
  // The autopilot presses start (about 3 s in) and drives: the car is solid, so a blind
  // steering would end against a wall.
  // Armour enough that the police do not end the level before the 150 s are up (a level
  // lasts one to three minutes by the designer data).
  json script = json::array({{{"at", 1}, {"do", "upgrade_level"}, {"type", "Armour"}, {"level", 90}}});
  for (int t : {122, 126, 149}) script.push_back({{"at", t}, {"do", "snapshot"}, {"label", "t" + std::to_string(t)}});
  auto r = CityTesting::RunGame(dir, "run", script, "--autopilot --seconds 150 --fixed-dt 0.0333333");
  ASSERT_EQ(r.exitCode, 0);

  // Kills under the player's car (not the cheat), each paid, all counted by the level.
  json end = r.Snapshot("t149");
  ASSERT_TRUE(end.contains("level"));
  int playerKills = 0, paid = 0;
  for (const json& k : r.OfType("kill"))
    if (k["byPlayer"] && k["time"] <= end["time"]) {
      ++playerKills;
      paid += k["paid"].get<int>();
      EXPECT_GE(k["paid"].get<int>(), 1);
    }
  EXPECT_GE(playerKills, 5);
  EXPECT_EQ(end["level"]["counters"]["peopleKilled"], playerKills);
  EXPECT_EQ(end["level"]["counters"]["softCurrencyCollectedKill"], paid);

  // The threat rose with the kills and brought police: one more allowed per rise.
  const int threat = end["level"]["threatLevel"];
  EXPECT_GE(threat, 2);
  EXPECT_EQ(end["traffic"]["copsAllowed"].get<double>(), std::min(10, 1 + threat));
  EXPECT_GE(r.OfType("police_placed").size(), 2u);
  if (threat >= 3) {
    EXPECT_GE(end["traffic"]["helicopterPasses"].get<int>(), 1);
  }

  // Nothing fell through the city.
  for (const json& c : r.OfType("car")) EXPECT_GT(c["y"].get<double>(), -0.5) << c.dump();

  // The crowd is full 120 s after the start (at about 3 s); after that nothing more is made.
  EXPECT_LT(r.Snapshot("t122")["crowd"]["size"].get<int>(), 60);
  EXPECT_EQ(r.Snapshot("t126")["crowd"]["size"], 60);
  EXPECT_EQ(end["crowd"]["size"], 60);
  EXPECT_EQ(r.OfType("pedestrian_created").size(), 60u);
  std::map<std::string, int> cars;
  double lastCreation = 0;
  for (const json& c : r.OfType("car_spawned")) {
    if (c["time"] > end["time"]) continue;  // after the last snapshot
    ++cars[c["pool"].get<std::string>()];
    lastCreation = std::max(lastCreation, c["time"].get<double>());
  }
  EXPECT_EQ(cars["Traffic"], 9);
  // Every police car the threat allows is made: the chase grows to the threat's count.
  EXPECT_GE(cars["Police"], 3);
  EXPECT_EQ(cars["Police"], end["traffic"]["copsAllowed"].get<double>());
  EXPECT_EQ(end["traffic"]["kinds"]["NpcCar"]["cars"], 9);
  EXPECT_EQ(end["traffic"]["kinds"]["PoliceCar"]["cars"], cars["Police"]);
  // Re-placing a police car swaps its model: counted apart from creations.
  RecordProperty("policeModelSwaps", int(r.OfType("police_placed").size()));
}

}  // namespace
