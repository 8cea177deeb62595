#pragma once
// The one seedable random source of the runtime (xoshiro128**: small, fast, and the same
// sequence on every platform). The same seed and inputs give the same run.
#include <cstdint>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace Platform {

class RandomSource {
 public:
  explicit RandomSource(uint32_t seed = 0x9E3779B9u) { Seed(seed); }
  void Seed(uint32_t seed);
  uint32_t NextUInt();
  // Uniform in [0, 1].
  float NextFloatInclusive();
  // Integer in [min, max); min when max <= min.
  int Range(int min, int max);
  // Float in [min, max] (either order).
  float Range(float min, float max);

 private:
  uint32_t m_s[4];
};

struct Random {
  static RandomSource& source();
  static void InitState(uint32_t seed) { source().Seed(seed); }
  static int Range(int minInclusive, int maxExclusive) { return source().Range(minInclusive, maxExclusive); }
  static float Range(float minInclusive, float maxInclusive) { return source().Range(minInclusive, maxInclusive); }
  static float value() { return source().NextFloatInclusive(); }
  static Vector2 insideUnitCircle();
  static Vector3 insideUnitSphere();
  static Vector3 onUnitSphere();
  static Quaternion rotation();
};

}  // namespace Platform
