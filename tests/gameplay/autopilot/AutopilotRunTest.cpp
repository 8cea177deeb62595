// The autopilot plays level 1 headless from a fresh save: it presses the start button,
// drives the car through the city by its input alone and reaches the kill target by
// running pedestrians over, within the three minutes a level may take. Then the level
// ends (a scripted crash) and it answers the screens like a player: next on the lose
// popup, collect on the win panel, the cheapest upgrade it can afford, start again.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/gameplay/flow/CityRun.h"

namespace {

using CityTesting::json;

TEST(AutopilotRun, TheAutopilotWinsLevelOneFromAFreshSaveByRealKillsThenAnswersTheEndScreens) {
  Testing::ScratchFolder dir("autopilot-run");
  // A level lasts until the car is destroyed; one still running at 200 s is ended there.
  json script = json::array({{{"at", 200.0}, {"do", "damage_player"}, {"amount", 100000}}});
  auto r = CityTesting::RunGame(dir, "run", script, "--autopilot --seconds 240 --fixed-dt 0.0333333");
  ASSERT_EQ(r.exitCode, 0);

  // Nobody but the autopilot started the level: it pressed the menu's start button.
  ASSERT_FALSE(r.OfType("autopilot_press").empty());
  EXPECT_EQ(r.OfType("autopilot_press").front()["button"], "StartButton");

  // The level's target was reached by the car's own kills within three minutes of play
  // (police and traffic run people over too; only the player's count).
  auto reports = r.OfType("level_report");
  ASSERT_FALSE(reports.empty()) << "level 1 did not end";
  const json end = reports.front();
  EXPECT_EQ(end["index"], 0);
  EXPECT_TRUE(end["won"]) << end.dump();
  const int needed = end["killsNeeded"];
  EXPECT_GE(end["peopleKilled"].get<int>(), needed);
  double started = -1;
  for (const json& s : r.OfType("game_state"))
    if (s["to"] == 2 && started < 0) started = s["time"];
  int byPlayer = 0;
  double reachedAt = -1;
  for (const json& k : r.OfType("kill"))
    if (k["time"] <= end["time"] && k["byPlayer"] && ++byPlayer == needed) reachedAt = k["time"];
  EXPECT_EQ(end["peopleKilled"], byPlayer);
  ASSERT_GE(reachedAt, 0);
  EXPECT_LE(reachedAt - started, 180.0) << "the target took longer than a level should";
  RecordProperty("secondsToTarget", int(reachedAt - started));
  // It drove: the car crossed the city's cells on the ground.
  std::set<std::string> cells;
  for (const json& c : r.OfType("chunks"))
    if (c["time"] <= end["time"]) cells.insert(c["cell"].dump());
  EXPECT_GE(cells.size(), 3u);
  bool fellOut = !r.OfType("fell_out").empty();
  for (const json& c : r.OfType("car"))
    if (c["time"] < end["time"] && !fellOut) {
      EXPECT_GT(c["y"].get<double>(), -0.5) << c.dump();
    }

  // The end screens, answered like a player: the target was reached, so "next"; the win
  // panel pays out (multiplied when offered), upgrades are bought, and level 2 starts.
  std::vector<std::string> pressed;
  for (const json& p : r.OfType("autopilot_press"))
    if (p["time"] > end["time"]) pressed.push_back(p["button"]);
  ASSERT_FALSE(pressed.empty()) << "nothing pressed after the level ended";
  EXPECT_EQ(pressed.front(), "LosePopup_Next");
  EXPECT_EQ(r.OfType("lose_popup").front()["targetReached"], true);
  ASSERT_FALSE(r.OfType("payout").empty());
  const json payout = r.OfType("payout").front();
  EXPECT_GE(payout["total"].get<int>(), end["money"].get<int>());
  auto purchases = r.OfType("upgrade_purchase");
  ASSERT_FALSE(purchases.empty()) << "the payout affords the first upgrade";
  EXPECT_EQ(purchases.front()["by"], "money");
  EXPECT_GT(purchases.front()["time"], payout["time"]);
  // The cheapest first: the first purchase costs no more than any later one of that visit.
  for (const json& p : purchases) EXPECT_LE(purchases.front()["price"].get<int>(), p["price"].get<int>());
  auto loads = r.OfType("level_loaded");
  ASSERT_GE(loads.size(), 2u);
  EXPECT_EQ(loads[1]["index"], 1);
  bool secondStarted = false;
  for (const json& s : r.OfType("game_state")) secondStarted |= s["to"] == 2 && s["time"] > loads[1]["time"];
  EXPECT_TRUE(secondStarted) << "level 2 was started";
}

}  // namespace

namespace {

// A level lost before its target: the autopilot takes two second chances (the free one,
// then one by video: a revive or a retry, whichever the popup offers), then declines,
// collects and plays the level again.
TEST(AutopilotRun, AMissedTargetGetsTwoSecondChancesThenNoThanksAndTheLevelAgain) {
  Testing::ScratchFolder dir("autopilot-lose");
  json script = json::array();
  for (double t : {10.0, 25.0, 40.0}) script.push_back({{"at", t}, {"do", "damage_player"}, {"amount", 100000}});
  auto r = CityTesting::RunGame(dir, "run", script, "--autopilot --seconds 75 --fixed-dt 0.0333333");
  ASSERT_EQ(r.exitCode, 0);
  std::vector<std::string> lose, all;
  for (const json& p : r.OfType("autopilot_press")) {
    all.push_back(p["button"]);
    if (all.back().rfind("LosePopup_", 0) == 0) lose.push_back(all.back());
  }
  ASSERT_EQ(lose.size(), 3u);
  EXPECT_NE(lose[0].find("Free"), std::string::npos) << lose[0];
  EXPECT_NE(lose[1].find("RV"), std::string::npos) << lose[1] << ": the second chance is paid by a video";
  EXPECT_EQ(lose[2], "LosePopup_NoThanks") << "no third chance";
  bool rewardedShown = false;
  for (const json& a : r.OfType("ad_served")) rewardedShown |= a["kind"] == "rewarded";
  EXPECT_TRUE(rewardedShown);
  EXPECT_EQ(r.OfType("payout").size(), 1u) << "the level's money is collected once";
  EXPECT_EQ(all.back(), "StartButton");
  auto loads = r.OfType("level_loaded");
  ASSERT_GE(loads.size(), 2u);
  EXPECT_EQ(loads.back()["index"], 0) << "the missed level is played again";
  EXPECT_EQ(r.OfType("game_state").back()["to"], 2);
}

}  // namespace

namespace {

// A car held to one spot (here by the script, in play by a wedge no police comes to end)
// is given up after half a minute: home to the menu, the level reported as given up.
TEST(AutopilotRun, ACarThatCannotLeaveItsSpotIsGivenUpByTheHomeButton) {
  Testing::ScratchFolder dir("autopilot-wedged");
  json script = json::array();
  for (double t = 4; t < 50; t += 0.5) script.push_back({{"at", t}, {"do", "teleport"}, {"x", 0}, {"z", -36.5}});
  auto r = CityTesting::RunGame(dir, "run", script, "--autopilot --seconds 50 --fixed-dt 0.0333333");
  ASSERT_EQ(r.exitCode, 0);
  bool home = false;
  for (const json& p : r.OfType("autopilot_press")) home |= p["button"] == "HomeButton";
  EXPECT_TRUE(home);
  ASSERT_FALSE(r.OfType("level_report").empty());
  EXPECT_EQ(r.OfType("level_report").front()["gaveUp"], true);
  EXPECT_GE(r.OfType("level_report").front()["playSeconds"].get<double>(), 30.0);
}

}  // namespace

namespace {

// Put nose first against a building's front on the start square (the car cannot brake and
// goes nowhere pushing into a wall), the autopilot backs out, swings its nose to open
// road and drives on within a few seconds, and does not run into the same wall again.
TEST(AutopilotRun, ACarPutNoseAgainstABuildingFrontGetsFreeWithinAFewSeconds) {
  Testing::ScratchFolder dir("autopilot-unstick");
  // The square's south-west building: its south face is at z = -25 for x in [-25, -11];
  // the car (1.7 m from its middle to its bumper) faces north, its bumper on the wall.
  const double at = 4.0, x = -18.0, z = -26.8;
  json script = json::array({{{"at", at}, {"do", "teleport"}, {"x", x}, {"z", z}, {"yaw", 0}}});
  auto r = CityTesting::RunGame(dir, "run", script, "--autopilot --seconds 20 --fixed-dt 0.0333333");
  ASSERT_EQ(r.exitCode, 0);
  ASSERT_TRUE(r.OfType("level_report").empty()) << "the level ended early: the test needs the car in play";

  auto away = [&](const json& c) { return std::hypot(c["x"].get<double>() - x, c["z"].get<double>() - z); };
  double freeAt = -1;
  bool backedOut = false;
  for (const json& m : r.OfType("autopilot_mode")) backedOut |= m["time"] > at && m["mode"] == "unstick";
  EXPECT_TRUE(backedOut) << "it backed out";
  for (const json& c : r.OfType("car"))
    if (c["time"] > at + 0.5 && freeAt < 0 && away(c) > 8.0 && c["speed"].get<double>() > 6.0) freeAt = c["time"];
  ASSERT_GE(freeAt, 0) << "the car never got free of the wall";
  EXPECT_LE(freeAt - at, 5.0) << "getting free took too long";
  // Once free it drives: from then on it is not held at the same front again.
  int standing = 0;
  for (const json& c : r.OfType("car"))
    if (c["time"] > freeAt && away(c) < 4.0 && std::fabs(c["speed"].get<double>()) < 1.0) ++standing;
  EXPECT_EQ(standing, 0) << "it went back into the wall";
}

}  // namespace

namespace {

// The rating popup comes over the menu (here opened by the script): the autopilot passes
// on it, as a player would, and starts the level, rather than waiting under it for ever.
TEST(AutopilotRun, ARatingPopupIsPassedOnAndPlayStarts) {
  Testing::ScratchFolder dir("autopilot-rating");
  json script = json::array({{{"at", 0.4}, {"do", "open_popup"}, {"name", "RatingPopup"}}});
  // The privacy dialog closes at once: the menu is there when the popup comes.
  auto r = CityTesting::RunGame(dir, "run", script,
                                "--autopilot --seconds 6 --fixed-dt 0.0333333 --privacy-dialog frames:1");
  ASSERT_EQ(r.exitCode, 0);
  ASSERT_FALSE(r.OfType("ui_popup").empty()) << "the popup did not open";
  std::vector<std::string> pressed;
  for (const json& p : r.OfType("autopilot_press")) pressed.push_back(p["button"]);
  ASSERT_GE(pressed.size(), 2u);
  EXPECT_EQ(pressed.front(), "Rating_NoLikeBtn");
  EXPECT_EQ(pressed.back(), "StartButton");
  bool playing = false;
  for (const json& s : r.OfType("game_state")) playing |= s["to"] == 2;
  EXPECT_TRUE(playing);
}

}  // namespace
