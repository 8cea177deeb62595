/*
 * Spreads one 32-bit seed over four words of state, draws 32-bit numbers from them and shapes
 * those into floats, bounded integers, points and rotations. The static draws on Random share the
 * generator held by source(), so a draw moves the sequence on for later callers, and adding or
 * reordering calls changes what they get.
 */
#include "platform/runtime/Random.h"

#include <cmath>

namespace Platform {

namespace {
uint32_t SplitMix32(uint32_t& x) {
  uint32_t z = (x += 0x9E3779B9u);
  z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
  z = (z ^ (z >> 13)) * 0xC2B2AE35u;
  return z ^ (z >> 16);
}
uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void RandomSource::Seed(uint32_t seed) {
  // The mixer is one-to-one and advances `seed` on each pass, so the four words differ and cannot
  // all be zero, a state the generator would never leave.
  for (auto& s : m_s) s = SplitMix32(seed);
}

uint32_t RandomSource::NextUInt() {
  uint32_t result = Rotl(m_s[1] * 5, 7) * 9;
  uint32_t t = m_s[1] << 9;
  m_s[2] ^= m_s[0];
  m_s[3] ^= m_s[1];
  m_s[1] ^= m_s[2];
  m_s[0] ^= m_s[3];
  m_s[2] ^= t;
  m_s[3] = Rotl(m_s[3], 11);
  return result;
}

float RandomSource::NextFloatInclusive() {
  // 24 bits over [0, 2^24] so both ends can occur.
  uint32_t bits = NextUInt() % ((1u << 24) + 1);
  return static_cast<float>(bits) / static_cast<float>(1u << 24);
}

int RandomSource::Range(int min, int max) {
  if (max <= min) return min;
  // Widened to 64 bits because max - min can overflow an int. For Range(-2, 3) the span is 5 and
  // the limit 4294967295, so just the top draw is retried; a draw of 7 gives -2 + 2 = 0.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  // Rejection sampling keeps every value equally likely.
  uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
  uint64_t r;
  do r = NextUInt();
  while (r >= limit);
  return static_cast<int>(min + static_cast<int64_t>(r % span));
}

float RandomSource::Range(float min, float max) { return min + (max - min) * NextFloatInclusive(); }

RandomSource& Random::source() {
  static RandomSource source;
  return source;
}

Vector2 Random::insideUnitCircle() {
  float angle = Range(0.0f, 2.0f * Math::Pi);
  // Area grows with the radius squared, so the root keeps points from crowding the centre: a value
  // of 0.25 gives radius 0.5, which encloses a quarter of the disc.
  float radius = std::sqrt(value());
  return {std::cos(angle) * radius, std::sin(angle) * radius};
}

Vector3 Random::onUnitSphere() {
  float z = Range(-1.0f, 1.0f);
  float angle = Range(0.0f, 2.0f * Math::Pi);
  float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {r * std::cos(angle), r * std::sin(angle), z};
}

Vector3 Random::insideUnitSphere() { return onUnitSphere() * std::cbrt(value()); }

Quaternion Random::rotation() {
  // Uniform over rotations (Shoemake).
  float u1 = value(), u2 = Range(0.0f, 2.0f * Math::Pi), u3 = Range(0.0f, 2.0f * Math::Pi);
  float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
  return Quaternion{a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)}.normalized();
}

}  // namespace Platform
