/*
 * Holds the vector operations that turn a direction or carry motion from frame to frame.
 * RotateTowards limits the angle and the length separately and uses SlerpUnclamped for the turn;
 * SmoothDamp keeps its state in the caller's velocity.
 */
#include "platform/math/Vector3.h"

#include <algorithm>

#include "platform/math/Quaternion.h"

namespace Platform {

Vector3 Vector3::SlerpUnclamped(Vector3 a, Vector3 b, float t) {
  float la = a.magnitude(), lb = b.magnitude();
  if (la < 1e-6f || lb < 1e-6f) return LerpUnclamped(a, b, t);
  Vector3 na = a / la, nb = b / lb;
  float d = Math::Clamp(Dot(na, nb), -1.0f, 1.0f);
  float theta = std::acos(d) * t;
  // rel is the part of nb perpendicular to na, so na and rel span the plane of the turn. From (2,
  // 0, 0) to (0, 4, 0) at t = 0.5 the angle is 45 degrees and the length 3, giving about (2.12,
  // 2.12, 0).
  Vector3 rel = nb - na * d;
  if (rel.sqrMagnitude() < 1e-12f) {
    if (d > 0.0f) return LerpUnclamped(a, b, t);
    // Opposite directions: turn about any axis perpendicular to a.
    Vector3 axis = Cross(na, right());
    if (axis.sqrMagnitude() < 1e-6f) axis = Cross(na, up());
    return Quaternion::AngleAxis(180.0f * t, axis) * na * Math::LerpUnclamped(la, lb, t);
  }
  rel = rel.normalized();
  return (na * std::cos(theta) + rel * std::sin(theta)) * Math::LerpUnclamped(la, lb, t);
}

Vector3 Vector3::RotateTowards(Vector3 current, Vector3 target, float maxRadiansDelta, float maxMagnitudeDelta) {
  float lc = current.magnitude(), lt = target.magnitude();
  if (lc < 1e-6f || lt < 1e-6f) return MoveTowards(current, target, maxMagnitudeDelta);
  float angle = std::acos(Math::Clamp(Dot(current / lc, target / lt), -1.0f, 1.0f));
  float len = Math::MoveTowards(lc, lt, maxMagnitudeDelta);
  if (angle < 1e-6f) return target / lt * len;
  // Capping t at 1 keeps a large step from turning past the target.
  float t = std::min(1.0f, maxRadiansDelta / angle);
  return SlerpUnclamped(current / lc, target / lt, t).normalized() * len;
}

Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float deltaTime,
                            float maxSpeed) {
  // Critically damped spring, as the classic game-programming approximation.
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  Vector3 change = current - target;
  Vector3 originalTarget = target;
  change = ClampMagnitude(change, maxSpeed * smoothTime);
  // A clamped change pulls the working target closer, which limits speed; originalTarget keeps the
  // real goal for the overshoot test.
  target = current - change;
  Vector3 temp = (velocity + change * omega) * deltaTime;
  velocity = (velocity - temp * omega) * exp;
  Vector3 output = target + (change + temp) * exp;
  // A positive dot product means output has passed the goal, so it snaps there and velocity
  // becomes zero.
  if (Dot(originalTarget - current, output - originalTarget) > 0.0f) {
    output = originalTarget;
    velocity = (output - originalTarget) / deltaTime;
  }
  return output;
}

}  // namespace Platform
