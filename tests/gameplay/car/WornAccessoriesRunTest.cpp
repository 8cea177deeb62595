// The game as a player starts it: the wheel set and trail chosen in the shop, read from the
// save, are on the player's car in the level.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/savefile/SaveStream.h"
#include "tests/gameplay/flow/CityRun.h"

namespace {

using CityTesting::json;

TEST(WornAccessoriesRun, TheSavedWheelSetAndTrailAreOnThePlayersCarInTheLevel) {
  struct Case {
    int wheels, trail;  // worn indices in the catalogue
    const char* wheelsId;
    const char* trailId;
  };
  const Case cases[] = {{1, 1, "skins/wheels_spikes", "skins/trail_fire"},
                        {3, 0, "skins/wheels_saw", ""}};  // the first trail is "none"
  Testing::ScratchFolder dir("worn-run");
  for (const Case& c : cases) {
    const std::string name = "worn" + std::to_string(c.wheels);
    json saved = {{"unlockableContentDataList",
                   {{{"currentUnlockableContentID", 0}, {"unlockedContentList", {0}}},
                    {{"currentUnlockableContentID", c.wheels}, {"unlockedContentList", {0, c.wheels}}},
                    {{"currentUnlockableContentID", c.trail}, {"unlockedContentList", {0, c.trail}}}}}};
    std::filesystem::create_directories(dir / name);
    std::ofstream(dir / name / "product.sav", std::ios::binary) << Nubra::SaveStream::Encode(saved.dump());
    auto r = CityTesting::RunGame(dir, name, json::parse(R"([
      {"at": 3.3, "do": "start_game"},
      {"at": 3.4, "do": "joystick", "x": 0.0, "y": 1.0},
      {"at": 5.3, "do": "snapshot", "label": "driving"}
    ])"),
                                  "--seconds 5.5");
    ASSERT_EQ(r.exitCode, 0) << name;
    json drive = r.Snapshot("driving")["drive"];
    EXPECT_EQ(drive["wheels"], c.wheelsId) << name;
    EXPECT_EQ(drive["fittedWheels"], 4) << name << ": one set on each wheel";
    EXPECT_EQ(drive["trail"], c.trailId) << name;
    if (*c.trailId)
      EXPECT_GT(drive["trailParticles"].get<int>(), 20) << name << ": the trail streams behind the driving car";
    else
      EXPECT_EQ(drive["trailParticles"], 0) << name;
  }
}

}  // namespace
