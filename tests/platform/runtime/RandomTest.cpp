/*
 * Checks seeded random numbers for repeatability, range limits and shape sampling, both on
 * separate RandomSource objects and on the shared state behind Random.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/runtime/Random.h"

namespace Platform {
namespace {

TEST(RandomTest, TheSameSeedGivesTheSameSequence) {
  RandomSource a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    uint32_t x = a.NextUInt();
    EXPECT_EQ(x, b.NextUInt());
    // Single equal draws are allowed; one difference in a hundred is enough.
    differs |= x != c.NextUInt();
  }
  EXPECT_TRUE(differs);
}

TEST(RandomTest, IntegerRangesAreHalfOpenAndFloatRangesInclusive) {
  RandomSource r(7);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int v = r.Range(-2, 3);
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 3);
    seen.insert(v);
    float f = r.Range(1.0f, 2.0f);
    ASSERT_GE(f, 1.0f);
    ASSERT_LE(f, 2.0f);
  }
  // The values -2 to 2 make five, and 2000 draws practically cannot miss one.
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_EQ(r.Range(5, 5), 5);
  // An empty or reversed range returns its first bound.
  EXPECT_EQ(r.Range(5, 2), 5);
}

TEST(RandomTest, GeometricSamplesStayInsideTheirShapes) {
  Random::InitState(3);
  for (int i = 0; i < 500; ++i) {
    EXPECT_LE(Random::insideUnitCircle().magnitude(), 1.0001f);
    EXPECT_LE(Random::insideUnitSphere().magnitude(), 1.0001f);
    EXPECT_NEAR(Random::onUnitSphere().magnitude(), 1.0f, 1e-4f);
  }
  // Reseeding restarts the shared sequence.
  Random::InitState(3);
  Vector2 first = Random::insideUnitCircle();
  Random::InitState(3);
  EXPECT_EQ(Random::insideUnitCircle(), first);
}

}  // namespace
}  // namespace Platform
