/*
 * Builds, converts and blends rotations, taking angles in degrees and working on half angles in
 * radians. Directions too short to normalise yield the identity. LookRotation passes a basis to
 * FromBasis, or falls back on FromToRotation when up gives no sideways direction. RotateTowards
 * measures with Angle and steps with SlerpUnclamped, which leaves close rotations to
 * LerpUnclamped.
 */
#include "platform/math/Quaternion.h"

#include <algorithm>

namespace Platform {

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  Vector3 n = axis.normalized();
  if (n == Vector3::zero()) return identity();
  float half = degrees * Math::Deg2Rad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  float hx = xDeg * Math::Deg2Rad * 0.5f, hy = yDeg * Math::Deg2Rad * 0.5f, hz = zDeg * Math::Deg2Rad * 0.5f;
  Quaternion qx{std::sin(hx), 0, 0, std::cos(hx)};
  Quaternion qy{0, std::sin(hy), 0, std::cos(hy)};
  Quaternion qz{0, 0, std::sin(hz), std::cos(hz)};
  // The rightmost factor acts first; eulerAngles undoes exactly this order, so the two must change
  // together.
  return qy * qx * qz;
}

namespace {
float WrapDegrees(float d) {
  d = std::fmod(d, 360.0f);
  // fmod keeps the sign, so -90 becomes 270. A tiny negative such as -1e-9 rounds to 360 when
  // shifted, which the next test turns into 0.
  if (d < 0.0f) d += 360.0f;
  if (d >= 360.0f) d -= 360.0f;
  return d;
}
}  // namespace

Vector3 Quaternion::eulerAngles() const {
  // Rotation matrix elements of R = Ry * Rx * Rz.
  Quaternion q = Normalize(*this);
  float m02 = 2.0f * (q.x * q.z + q.w * q.y);
  float m12 = 2.0f * (q.y * q.z - q.w * q.x);
  float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
  float m10 = 2.0f * (q.x * q.y + q.w * q.z);
  float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
  // m12 is -sin(X); rounding can push it past 1, where asin gives NaN.
  float sx = Math::Clamp(-m12, -1.0f, 1.0f);
  float ex = std::asin(sx);
  float ey, ez;
  if (std::fabs(sx) < 0.9999f) {
    ey = std::atan2(m02, m22);
    ez = std::atan2(m10, m11);
  } else {
    // Looking straight up or down: Y and Z turn about the same axis, put it all on Y.
    float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    float m20 = 2.0f * (q.x * q.z - q.w * q.y);
    // With X at 90 only Y minus Z survives: Euler(90, 30, 10) reads back as about (90, 20, 0).
    ey = std::atan2(-m20, m00);
    ez = 0.0f;
  }
  return {WrapDegrees(ex * Math::Rad2Deg), WrapDegrees(ey * Math::Rad2Deg), WrapDegrees(ez * Math::Rad2Deg)};
}

namespace {
Quaternion FromBasis(Vector3 x, Vector3 y, Vector3 z) {
  // Columns x, y, z form the rotation matrix.
  float trace = x.x + y.y + z.z;
  Quaternion q;
  // Each branch first solves a component that cannot be near zero, since s, four times that
  // component, divides the rest. A half turn about Y has trace -1 and takes the y.y branch: s = 4,
  // q = (0, 1, 0, 0).
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(y.z - z.y) / s, (z.x - x.z) / s, (x.y - y.x) / s, 0.25f * s};
  } else if (x.x > y.y && x.x > z.z) {
    float s = std::sqrt(1.0f + x.x - y.y - z.z) * 2.0f;
    q = {0.25f * s, (y.x + x.y) / s, (z.x + x.z) / s, (y.z - z.y) / s};
  } else if (y.y > z.z) {
    float s = std::sqrt(1.0f + y.y - x.x - z.z) * 2.0f;
    q = {(y.x + x.y) / s, 0.25f * s, (z.y + y.z) / s, (z.x - x.z) / s};
  } else {
    float s = std::sqrt(1.0f + z.z - x.x - y.y) * 2.0f;
    q = {(z.x + x.z) / s, (z.y + y.z) / s, 0.25f * s, (x.y - y.x) / s};
  }
  return Quaternion::Normalize(q);
}
}  // namespace

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 z = forward.normalized();
  if (z == Vector3::zero()) return identity();
  Vector3 x = Vector3::Cross(up, z).normalized();
  if (x == Vector3::zero()) {
    // Up is parallel to forward: rotate the plain forward onto the asked one.
    return FromToRotation(Vector3::forward(), z);
  }
  Vector3 y = Vector3::Cross(z, x);
  return FromBasis(x, y, z);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  Vector3 a = from.normalized(), b = to.normalized();
  if (a == Vector3::zero() || b == Vector3::zero()) return identity();
  float d = Vector3::Dot(a, b);
  if (d >= 1.0f - 1e-6f) return identity();
  // Opposite vectors have no usable cross product, so make a half turn about a perpendicular axis;
  // up() steps in when a lies along X.
  if (d <= -1.0f + 1e-6f) {
    Vector3 axis = Vector3::Cross(Vector3::right(), a);
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
    return AngleAxis(180.0f, axis);
  }
  Vector3 c = Vector3::Cross(a, b);
  // Adding 1 to the cosine halves the angle once normalised: right to up gives (0, 0, 1, 1), then
  // (0, 0, 0.7071, 0.7071).
  return Normalize({c.x, c.y, c.z, 1.0f + d});
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  // q and -q are the same rotation, hence fabs. Differences below about 0.16 degrees return
  // exactly 0, which RotateTowards tests before dividing.
  float d = std::min(std::fabs(Dot(a, b)), 1.0f);
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Math::Rad2Deg;
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
  float d = Dot(a, b);
  if (d < 0.0f) {  // take the short way round
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // sin(theta) is close to zero here and would make the weights below inaccurate.
  if (d > 0.9995f) return LerpUnclamped(a, b, t);
  float theta = std::acos(std::min(d, 1.0f));
  float s = std::sin(theta);
  float wa = std::sin((1.0f - t) * theta) / s, wb = std::sin(t * theta) / s;
  return Normalize({a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

Quaternion Quaternion::LerpUnclamped(Quaternion a, Quaternion b, float t) {
  if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
  return Normalize({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
  float angle = Angle(from, to);
  // Returning `to` itself prevents overshoot. With 90 degrees left and a step of 30, t is 1/3.
  if (angle == 0.0f || maxDegreesDelta >= angle) return to;
  return SlerpUnclamped(from, to, maxDegreesDelta / angle);
}

}  // namespace Platform
