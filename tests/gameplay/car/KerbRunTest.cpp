// The game as a player drives it: the player's car put on the boulevard just short of the
// start square's kerb, facing it, gets up onto the pavement instead of stopping at its face.
#include <gtest/gtest.h>

#include "tests/gameplay/flow/CityRun.h"

namespace {

using CityTesting::json;

TEST(KerbRun, ThePlayersCarMeetingTheSquaresKerbGetsUpOntoThePavement) {
  // The square's pavement starts at z = -33; its top is 0.15 m up. The car's nose is 1.7 m
  // ahead of its origin: 0.8 m short of the kerb square on, then 0.8 m short at 30 degrees.
  Testing::ScratchFolder dir("kerb-run");
  auto r = CityTesting::RunGame(dir, "kerb", json::parse(R"([
    {"at": 2, "do": "start_game"},
    {"at": 2.5, "do": "teleport", "x": 0, "z": -35.5, "yaw": 0},
    {"at": 4, "do": "snapshot", "label": "square on"},
    {"at": 4.1, "do": "teleport", "x": -12, "z": -35.3, "yaw": 30},
    {"at": 5.6, "do": "snapshot", "label": "at 30 degrees"}
  ])"),
                                "--seconds 6");
  ASSERT_EQ(r.exitCode, 0);
  for (const char* label : {"square on", "at 30 degrees"}) {
    json car = r.Snapshot(label)["drive"]["car"];
    ASSERT_TRUE(car.is_array()) << label;
    EXPECT_GT(car[2].get<float>(), -30.0f) << label << ": the whole car past the kerb";
    EXPECT_GT(car[1].get<float>(), 0.15f) << label << ": riding on the pavement";
  }
}

}  // namespace
