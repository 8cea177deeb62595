// The streamed city as the player crosses it: chunk events, the car staying on the
// ground, the traffic pool and the navigation tiles read back from the cache.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>

#include "tests/gameplay/flow/CityRun.h"

namespace {

using CityTesting::json;
using CityTesting::RunGame;

TEST(CityRun, DrivingAcrossFiveCellsStreamsTheChunksAndTheCarNeverFallsThrough) {
  Testing::ScratchFolder dir("city-run");
  // The car drives itself east along the boulevard; teleports add a turn north and back.
  auto r = RunGame(dir, "run", json::parse(R"([
    {"at": 2, "do": "start_game"},
    {"at": 14.5, "do": "teleport", "x": 250, "z": 43.5},
    {"at": 16.5, "do": "snapshot", "label": "end"}
  ])"),
                   "--seconds 17");
  ASSERT_EQ(r.exitCode, 0);
  auto updates = r.OfType("chunks");
  ASSERT_GE(updates.size(), 6u) << "the first square and at least five crossings";
  EXPECT_EQ(updates[0]["cell"], json({0, 0}));
  EXPECT_EQ(updates[0]["added"].size(), 8u) << "the designer-placed start chunk fills the ninth cell";
  std::set<std::pair<int, int>> cells;
  for (size_t i = 1; i < updates.size(); ++i) {
    const json& u = updates[i];
    cells.insert({u["cell"][0].get<int>(), u["cell"][1].get<int>()});
    // R = 1: a one-cell move trades one row of three chunks; a longer jump trades more.
    EXPECT_EQ(u["added"].size(), u["removed"].size()) << u.dump();
    EXPECT_GE(u["added"].size(), 3u) << u.dump();
    for (const json& c : u["added"]) {
      int dx = c["cell"][0].get<int>() - u["cell"][0].get<int>();
      int dz = c["cell"][1].get<int>() - u["cell"][1].get<int>();
      EXPECT_LE(std::abs(dx), 1);
      EXPECT_LE(std::abs(dz), 1);
      EXPECT_TRUE(c["yaw"] == 0 || c["yaw"] == 90 || c["yaw"] == 180) << c.dump();
      EXPECT_EQ(c["template"].get<std::string>().rfind("city/", 0), 0u);
    }
  }
  EXPECT_GE(cells.size(), 5u);
  // Every position report of the car stays on the road surface.
  auto cars = r.OfType("car");
  ASSERT_GT(cars.size(), 10u);
  for (const json& c : cars) {
    EXPECT_GT(c["y"].get<double>(), -0.5) << c.dump();
    EXPECT_LT(c["y"].get<double>(), 3.0) << c.dump();
  }
  EXPECT_GT(cars.back()["x"].get<double>(), 240.0);
  json level = r.Snapshot("end")["level"];
  EXPECT_EQ(level["chunks"].size(), 10u) << "nine around the car and the hidden start chunk";
  int hidden = 0;
  for (const json& c : level["chunks"]) hidden += c["active"] ? 0 : 1;
  EXPECT_EQ(hidden, 1);
  EXPECT_EQ(level["pooledCars"]["Traffic"]["cars"], 9);
  EXPECT_FALSE(r.OfType("car_spawned").empty());
}

// The first seconds of a level with the player driving straight on: the traffic placed
// around the start before play meets the car nowhere (the start lane used to face the cars
// coming the other way, and the one spawned just ahead rammed the player a second in; a
// car spawned ahead in the lane itself was caught up with two seconds in).
TEST(CityRun, AtTheStartThePlayerDrivingStraightMeetsNoTraffic) {
  Testing::ScratchFolder dir("city-start");
  struct Case {
    const char* name;
    int level;  // -1: the level loaded at boot
  };
  for (const Case c : {Case{"booted", -1}, Case{"random", 1}, Case{"park", 6}}) {
    for (int seed : {1, 4, 5}) {
      const std::string name = std::string(c.name) + std::to_string(seed);
      const double start = c.level < 0 ? 2.0 : 4.0;
      json script = json::array();
      if (c.level >= 0) script.push_back({{"at", 1.5}, {"do", "load_level"}, {"index", c.level}});
      script.push_back({{"at", start - 0.05}, {"do", "snapshot"}, {"label", "start"}});
      script.push_back({{"at", start}, {"do", "start_game"}});
      script.push_back({{"at", start + 4.0}, {"do", "snapshot"}, {"label", "end"}});
      auto r =
          RunGame(dir, name, script, "--seconds " + std::to_string(start + 4.1) + " --seed " + std::to_string(seed));
      ASSERT_EQ(r.exitCode, 0) << name;
      const json from = r.Snapshot("start")["drive"]["car"];
      const json to = r.Snapshot("end")["drive"]["car"];
      ASSERT_TRUE(from.is_array() && to.is_array()) << name;
      int near = 0;
      for (const json& e : r.OfType("car_spawned"))
        if (e["pool"] == "Traffic" && e["time"].get<double>() < start &&
            std::hypot(e["x"].get<double>() - from[0].get<double>(), e["z"].get<double>() - from[2].get<double>()) < 40)
          ++near;
      EXPECT_GT(near, 0) << name << ": no traffic placed near the start, nothing to meet";
      // Police cars come for the player; traffic should not be met.
      for (const json& e : r.OfType("car_rammed"))
        if (e["kind"] == "NpcCar") ADD_FAILURE() << name << ": " << e.dump();
      EXPECT_GT(to[0].get<double>() - from[0].get<double>(), 30.0) << name << ": the car drove on";
      EXPECT_NEAR(to[2].get<double>(), from[2].get<double>(), 1.5) << name << ": straight on";
    }
  }
}

TEST(CityRun, ASecondRunReadsEveryNavigationTileFromTheCacheAndBakesNone) {
  Testing::ScratchFolder dir("city-cache");
  json script = json::parse(R"([
    {"at": 2, "do": "start_game"},
    {"at": 2.5, "do": "teleport", "x": 160, "z": -36.5},
    {"at": 3, "do": "teleport", "x": 160, "z": 123.5},
    {"at": 3.5, "do": "snapshot", "label": "end"}
  ])");
  auto first = RunGame(dir, "first", script, "--seconds 4");
  // A fresh player on a machine that has the cache: the same start, the same draws.
  std::filesystem::create_directories(dir / "second" / "cache");
  std::filesystem::copy(dir / "first" / "cache" / "navtiles", dir / "second" / "cache" / "navtiles");
  auto second = RunGame(dir, "second", script, "--seconds 4");
  ASSERT_EQ(first.exitCode, 0);
  ASSERT_EQ(second.exitCode, 0);
  int bakedFirst = 0, bakedSecond = 0;
  for (const json& u : first.OfType("chunks")) bakedFirst += u["baked"].get<int>();
  for (const json& u : second.OfType("chunks")) bakedSecond += u["baked"].get<int>();
  EXPECT_GT(bakedFirst, 0);
  // Each template and turn is baked at most once, whatever the number of cells it fills.
  std::set<std::pair<std::string, int>> kinds;
  for (const json& u : first.OfType("chunks"))
    for (const json& c : u["added"]) kinds.insert({c["template"].get<std::string>(), c["yaw"].get<int>()});
  EXPECT_LE(bakedFirst, int(kinds.size()) + 1);
  EXPECT_EQ(bakedSecond, 0) << "the same seed draws the same chunks, all cached on disk";
  EXPECT_EQ(second.Snapshot("end")["level"]["chunks"], first.Snapshot("end")["level"]["chunks"]);
}

}  // namespace
