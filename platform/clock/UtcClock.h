#pragma once
// Wall-clock time in whole seconds since 1970-01-01T00:00:00Z. Tests and scenarios set it:
// a set clock then advances with the real time of the current world, so a scripted run
// sees the same dates on every machine.
#include <cstdint>
#include <optional>
#include <string>

namespace Platform {

class Host;

struct UtcClock {
  // Seconds since 1970 (fractional), from the system clock unless set.
  static double Now();
  static uint32_t NowSeconds();

  // From now on Now() starts at `seconds` and counts on with the world's real time.
  static void Set(double seconds);
  // Moves a set (or the system) clock forward or back.
  static void Advance(double seconds);
  // Back to the system clock.
  static void Reset();
  static bool isSet();

  // "2026-12-31T23:59:00Z" (or without the Z) or a number of seconds; nullopt when unusable.
  static std::optional<double> Parse(const std::string& text);
  static std::string Format(double seconds);
};

// --utc TIME and the scenario step "set_utc" {"time": ...} / {"advance": seconds}.
void RegisterUtcClockModule(Host& host);

}  // namespace Platform
