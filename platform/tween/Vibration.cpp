/*
 * Computes the offsets behind punches and shakes, without touching any tween. A punch is a formula
 * evaluated at t from a swing count, while a shake is drawn once as random waypoints and then
 * sampled between them.
 */
#include "platform/tween/Vibration.h"

#include <algorithm>
#include <cmath>

#include "platform/math/MathUtil.h"
#include "platform/math/Quaternion.h"
#include "platform/runtime/Random.h"

namespace Platform::Vibration {

// Two swings per full oscillation: 0.3 s at vibrato 7 gives 4.2, rounded to 4. Negative inputs
// count as 0 and end up as one swing.
int PunchSwings(float duration, float vibrato) {
  return std::max(1, static_cast<int>(std::lround(2.0f * std::max(0.0f, vibrato) * std::max(0.0f, duration))));
}

float PunchWave(float t, int swings, float elasticity) {
  // The negated test also catches NaN, and t = 1 returns an exact 0 that sin would only
  // approximate.
  if (!(t > 0.0f) || t >= 1.0f) return 0.0f;
  swings = std::max(1, swings);
  // With 4 swings the first peak is at 0.125; at t = 0.375 the sine is -1 and the decay 0.625 /
  // 0.875, giving about -0.71 before elasticity.
  const float firstPeak = 0.5f / static_cast<float>(swings);
  // Full strength up to the first peak, then a linear fade to rest at the end.
  float decay = t <= firstPeak ? 1.0f : (1.0f - t) / (1.0f - firstPeak);
  float wave = std::sin(Math::Pi * static_cast<float>(swings) * t) * decay;
  if (wave < 0.0f) wave *= Math::Clamp01(elasticity);
  return wave;
}

void BuildShakePoints(std::vector<Vector3>& out, float duration, Vector3 strength, float vibrato, float randomness,
                      bool fadeOut) {
  const int segments = std::max(2, static_cast<int>(std::lround(std::max(0.0f, vibrato) * std::max(0.0f, duration))));
  randomness = Math::Clamp(randomness, 0.0f, 180.0f);
  out.clear();
  out.reserve(static_cast<size_t>(segments) + 1);
  out.push_back(Vector3::zero());
  Vector3 direction = Random::onUnitSphere();
  for (int i = 1; i < segments; ++i) {
    if (i > 1) {
      // Back across the rest value, turned about an axis across the current direction.
      Vector3 axis = Vector3::Cross(direction, Random::onUnitSphere()).normalized();
      // A random vector parallel to the direction gives no axis, so up is tried, then right for a
      // vertical direction.
      if (axis == Vector3::zero()) axis = Vector3::Cross(direction, Vector3::up()).normalized();
      if (axis == Vector3::zero()) axis = Vector3::right();
      direction = Quaternion::AngleAxis(Random::Range(-randomness, randomness), axis) * -direction;
    }
    // With 5 segments the four jolts scale by 1, 0.8, 0.6 and 0.4.
    float fade = fadeOut ? 1.0f - static_cast<float>(i - 1) / static_cast<float>(segments) : 1.0f;
    out.push_back(Vector3::Scale(direction, strength) * fade);
  }
  out.push_back(Vector3::zero());
}

Vector3 SamplePoints(const std::vector<Vector3>& points, float t) {
  if (points.size() < 2) return points.empty() ? Vector3::zero() : points.front();
  const float span = static_cast<float>(points.size() - 1);
  float x = Math::Clamp01(t) * span;
  // Capped so that t = 1 uses the last segment with fraction 1 instead of reading past the end.
  size_t i = std::min(static_cast<size_t>(x), points.size() - 2);
  return Vector3::LerpUnclamped(points[i], points[i + 1], x - static_cast<float>(i));
}

}  // namespace Platform::Vibration
