/*
 * Checks conversion between text and Unix seconds, and a process-wide clock that can be pinned to
 * a chosen time. A set clock advances with World::Step, and Reset returns it to system time, which
 * the tests do last so that no later test inherits a fixed time.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "platform/clock/UtcClock.h"
#include "platform/runtime/World.h"

namespace Platform {
namespace {

TEST(UtcClock, ParsesAndFormatsUtcTimes) {
  struct Case {
    const char* text;
    double seconds;
  } cases[] = {{"1970-01-01T00:00:00Z", 0},
               {"2026-12-31T23:59:00Z", 1798761540},
               {"2024-02-29T12:00:00", 1709208000},
               {"2027-01-01", 1798761600},
               {"1798761540", 1798761540}};
  for (auto& c : cases) {
    EXPECT_EQ(UtcClock::Parse(c.text), c.seconds) << c.text;
  }
  EXPECT_EQ(UtcClock::Format(1798761540), "2026-12-31T23:59:00Z");
  // These cover an impossible date, hour 25, missing seconds and a wrong suffix.
  for (const char* bad : {"", "soon", "2026-02-30", "2026-12-31T25:00:00Z", "2026-12-31T23:59", "2026-12-31T23:59:00X"})
    EXPECT_FALSE(UtcClock::Parse(bad)) << bad;
}

TEST(UtcClock, ASetClockCountsOnWithTheWorldsRealTime) {
  World world;
  UtcClock::Set(1000.0);
  EXPECT_EQ(UtcClock::NowSeconds(), 1000u);
  for (int i = 0; i < 90; ++i) world.Step(1.0f / 60.0f);
  EXPECT_NEAR(UtcClock::Now(), 1001.5, 1e-3);
  UtcClock::Advance(86400);
  // 1001.5 + 86400 = 87401.5, and whole seconds drop the fraction.
  EXPECT_EQ(UtcClock::NowSeconds(), 87401u);
  EXPECT_TRUE(UtcClock::isSet());
  UtcClock::Reset();
  EXPECT_FALSE(UtcClock::isSet());
  double system = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  EXPECT_NEAR(UtcClock::Now(), system, 5.0);
  UtcClock::Set(-5);
  EXPECT_EQ(UtcClock::NowSeconds(), 0u) << "before 1970 reads as 0";
  UtcClock::Reset();
}

}  // namespace
}  // namespace Platform
