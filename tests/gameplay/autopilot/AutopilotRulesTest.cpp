// The autopilot's choices: which group it heads for, where it runs from the police, how it
// steers toward a point.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gameplay/autopilot/Autopilot.h"

namespace Nubra {
namespace {

using Platform::Vector3;

// The calls share a hunt radius of 70 and a car at the origin facing +z, so a case turns on group
// size, side or distance alone; the last pits equal pairs at 50 and 15, both ahead and in range.
TEST(AutopilotRules, ItHeadsForTheBiggestNearGroupAheadRatherThanALoneWalkerOrOneBehind) {
  const Vector3 car{0, 0, 0}, north{0, 0, 1};
  struct Case {
    const char* what;
    std::vector<Vector3> people;
    Vector3 expected;
  } cases[] = {
      {"three together beat one nearer", {{0, 0, 10}, {20, 0, 30}, {22, 0, 31}, {21, 0, 29}}, {20, 0, 30}},
      {"a pair ahead beats a pair behind", {{0, 0, -20}, {1, 0, -21}, {0, 0, 20}, {1, 0, 21}}, {0, 0, 20}},
      {"the same group nearer wins", {{0, 0, 50}, {1, 0, 50}, {0, 0, 15}, {1, 0, 15}}, {0, 0, 15}},
  };
  for (const Case& c : cases) {
    Vector3 chosen;
    ASSERT_TRUE(Autopilot::ChooseGroup(c.people, car, north, 70, 9, chosen)) << c.what;
    // The slack accepts any member of the right group, or its middle: in the first case (22, 31)
    // lies about 2.24 from the expected (20, 30), while the lone walker at (0, 10) is some 28
    // away.
    EXPECT_LT((chosen - c.expected).magnitude(), 2.5f) << c.what;
  }
  Vector3 chosen;
  EXPECT_FALSE(Autopilot::ChooseGroup({}, car, north, 70, 9, chosen)) << "nobody about";
  EXPECT_FALSE(Autopilot::ChooseGroup({{0, 0, 200}}, car, north, 70, 9, chosen)) << "beyond the hunt radius";
}

TEST(AutopilotRules, ItRunsAwayFromThePoliceAndSteersTowardItsAim) {
  // The police z offsets 0, 4 and -4 balance out, so the flight runs straight along -x, and the 40
  // is measured from the car: (-40, 0, 0).
  Vector3 away = Autopilot::FleePoint({{10, 0, 0}, {10, 0, 4}, {10, 0, -4}}, {0, 0, 0}, 40);
  EXPECT_NEAR(away.x, -40, 1e-3);
  EXPECT_NEAR(away.z, 0, 1e-3);
  const Vector3 car{0, 0, 0}, north{0, 0, 1};
  EXPECT_FLOAT_EQ(Autopilot::SteerToward(car, north, {0, 0, 30}), 0.0f);
  EXPECT_GT(Autopilot::SteerToward(car, north, {5, 0, 30}), 0.0f) << "a point to the right steers right";
  EXPECT_LT(Autopilot::SteerToward(car, north, {-5, 0, 30}), 0.0f);
  // The point is only 1 to the side, yet being behind demands the whole lock; its sign still
  // follows the side.
  EXPECT_FLOAT_EQ(Autopilot::SteerToward(car, north, {1, 0, -30}), 1.0f) << "behind: full lock";
}

// The fan's choice: the open way nearest the wanted heading, but only one the car can
// turn onto at its radius before it meets what stands on the way round.
TEST(AutopilotRules, ItTakesTheOpenHeadingNearestItsWishThatItCanTurnOnto) {
  using P = Autopilot::Probe;
  auto fan = [](std::initializer_list<std::pair<float, float>> frees) {
    std::vector<P> v;
    for (auto [degrees, free] : frees) v.push_back({degrees, free});
    return v;
  };
  struct Case {
    const char* what;
    std::vector<P> probes;
    // A probe whose free distance is below need is shut. In the two 45 degree cases the 10 degree
    // probe has only 4 free: at radius 15 that also rules out 20 and 45, leaving 0, while at
    // radius 3 the car turns past it.
    float wanted, need, radius, expected;  // expected: the heading, or NAN for none
  } cases[] = {
      {"all open: straight at the wish", fan({{-30, 24}, {0, 24}, {30, 24}}), 0, 10, 10, 0},
      {"all open: the probe nearest the wish", fan({{-30, 24}, {0, 24}, {30, 24}}), 20, 10, 10, 30},
      {"a wall ahead: the open side", fan({{-30, 5}, {-10, 20}, {0, 6}, {10, 24}, {30, 24}}), 0, 10, 3, 10},
      {"as near either way: the freer", fan({{-20, 20}, {0, 3}, {20, 24}}), 0, 10, 3, 20},
      {"the way round is shut at speed", fan({{0, 24}, {10, 4}, {20, 24}, {45, 24}}), 45, 10, 15, 0},
      {"the same turn is open slowly", fan({{0, 24}, {10, 4}, {20, 24}, {45, 24}}), 45, 10, 3, 45},
      {"shut everywhere", fan({{-30, 2}, {0, 2}, {30, 2}}), 0, 10, 3, NAN},
  };
  for (const Case& c : cases) {
    int i = Autopilot::ChooseHeading(c.probes, c.wanted, c.need, c.radius);
    // NAN equals nothing, itself included, so the no-heading case needs its own branch.
    if (std::isnan(c.expected)) {
      EXPECT_EQ(i, -1) << c.what;
    } else {
      // Stops the test before a -1 is cast to size_t and used as an index.
      ASSERT_GE(i, 0) << c.what;
      EXPECT_FLOAT_EQ(c.probes[size_t(i)].degrees, c.expected) << c.what;
    }
  }
  EXPECT_EQ(Autopilot::ChooseHeading({}, 0, 10, 10), -1) << "no probes";
}

}  // namespace
}  // namespace Nubra
