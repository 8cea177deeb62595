/*
 * Three floats passed by value, with the arithmetic and geometry for positions, directions and
 * scales. Operators work per component and return new vectors; the compound forms and the
 * geometric helpers are built on them. Helpers that divide by a length first test for one that is
 * too small and then return a fallback such as zero or the target. Angle and SignedAngle answer in
 * degrees.
 */
#pragma once
#include <cmath>

#include "platform/math/MathUtil.h"
#include "platform/math/Vector2.h"

namespace Platform {

// Left-handed, Y up, +Z forward.
struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  // Explicit, so that a Vector2 never turns into a 3D value unnoticed; its y stays y, unlike in
  // xz().
  constexpr explicit Vector3(Vector2 v, float z_ = 0.0f) : x(v.x), y(v.y), z(z_) {}

  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 down() { return {0, -1, 0}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }
  static constexpr Vector3 left() { return {-1, 0, 0}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }
  static constexpr Vector3 back() { return {0, 0, -1}; }

  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vector3& operator+=(Vector3 o) { return *this = *this + o; }
  constexpr Vector3& operator-=(Vector3 o) { return *this = *this - o; }
  constexpr Vector3& operator*=(float s) { return *this = *this * s; }
  constexpr Vector3& operator/=(float s) { return *this = *this / s; }
  // Exact comparison per component: -0 equals 0, and a vector holding a NaN differs from itself.
  constexpr bool operator==(const Vector3&) const = default;
  // There is no range check: an index other than 0 or 1 reads z.
  constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  constexpr float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

  constexpr Vector2 xy() const { return {x, y}; }
  // Ground-plane view: z becomes the y of the result.
  constexpr Vector2 xz() const { return {x, z}; }

  // Enough for comparing lengths, and it saves the square root.
  constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  // A vector too short to have a direction normalises to zero.
  Vector3 normalized() const {
    float m = magnitude();
    // The result has length 1 or is exactly zero, so callers that need a direction must handle
    // zero.
    return m > 1e-5f ? *this / m : zero();
  }
  void Normalize() { *this = normalized(); }

  static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Order matters, as swapping the operands flips the sign. Cross(right, up) is forward.
  static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
  // Picks per component, so the result may equal neither input; together with Max it grows a
  // bounding box.
  static constexpr Vector3 Min(Vector3 a, Vector3 b) {
    return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
  }
  static constexpr Vector3 Max(Vector3 a, Vector3 b) {
    return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
  }
  static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Math::Clamp01(t)); }
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
    Vector3 d = target - current;
    float dist = d.magnitude();
    // Landing on the target itself avoids overshoot and rounding drift. The zero test matters for
    // a negative step, which would otherwise reach 0 / 0 below.
    if (dist <= maxDistanceDelta || dist == 0.0f) return target;
    return current + d / dist * maxDistanceDelta;
  }
  static Vector3 ClampMagnitude(Vector3 v, float maxLength) {
    // Compares squares, so vectors already short enough come back unchanged and without a square
    // root.
    return v.sqrMagnitude() > maxLength * maxLength ? v.normalized() * maxLength : v;
  }
  static Vector3 Project(Vector3 v, Vector3 onNormal) {
    float sq = onNormal.sqrMagnitude();
    // Dividing by the squared length lets onNormal have another length than 1: (3, 4, 0) onto (2,
    // 0, 0) gives a factor of 6 / 4 = 1.5, hence (3, 0, 0).
    return sq < Math::Epsilon ? zero() : onNormal * (Dot(v, onNormal) / sq);
  }
  // A near-zero normal projects to zero, so v is then returned unchanged.
  static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal) { return v - Project(v, planeNormal); }
  // Needs a unit normal. (1, -1, 0) against (0, 1, 0) has dot -1 and becomes (1, 1, 0).
  static Vector3 Reflect(Vector3 dir, Vector3 normal) { return dir - normal * (2.0f * Dot(normal, dir)); }
  // Unsigned angle in degrees.
  static float Angle(Vector3 from, Vector3 to) {
    float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine of parallel vectors just past 1, where acos gives NaN; the
    // clamp prevents that.
    return std::acos(Math::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Math::Rad2Deg;
  }
  // Angle in degrees, signed by the side of `axis` the rotation turns around.
  static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    // Forward to right around up is +90, the reverse -90. A zero dot counts as positive, so
    // opposite vectors give +180.
    float sign = Dot(axis, Cross(from, to)) >= 0.0f ? 1.0f : -1.0f;
    return Angle(from, to) * sign;
  }
  // Spherical interpolation of directions, lengths interpolated linearly.
  static Vector3 SlerpUnclamped(Vector3 a, Vector3 b, float t);
  static Vector3 Slerp(Vector3 a, Vector3 b, float t) { return SlerpUnclamped(a, b, Math::Clamp01(t)); }
  static Vector3 RotateTowards(Vector3 current, Vector3 target, float maxRadiansDelta, float maxMagnitudeDelta);
  static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float deltaTime,
                            float maxSpeed = Math::Infinity);
};

constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

// Corner `i` of the box of `size` around `center`: bit 0 of `i` picks +x, bit 1 +y, bit 2 +z.
constexpr Vector3 BoxCorner(Vector3 center, Vector3 size, int i) {
  // For i = 5 (bits 0 and 2), size (2, 4, 6) and a centre at the origin, the corner is (1, -2, 3).
  // Indices 0 to 7 cover the box; higher bits are ignored.
  return center +
         Vector3{(i & 1 ? 0.5f : -0.5f) * size.x, (i & 2 ? 0.5f : -0.5f) * size.y, (i & 4 ? 0.5f : -0.5f) * size.z};
}

}  // namespace Platform
