#pragma once
// Haptic feedback. On a phone each pattern becomes a vibration; on the desktop and in
// headless runs every call is counted and written to the events file as a "haptic" line.
#include <array>
#include <cstdint>

#include "platform/runtime/Event.h"

namespace Platform {

enum class HapticPattern : uint8_t {
  Selection = 0,
  Success,
  Warning,
  Failure,
  LightImpact,
  MediumImpact,
  HeavyImpact,
  RigidImpact,
  SoftImpact,
  Count
};

struct Haptics {
  static void Play(HapticPattern pattern);
  static const char* Name(HapticPattern pattern);
  static int count(HapticPattern pattern);
  static int total();
  static void ResetCounts();
  static Event<HapticPattern>& onPlayed();
};

}  // namespace Platform
