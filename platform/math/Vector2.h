/*
 * Provides 2D vector arithmetic as small values passed by copy, with lengths, angles and
 * interpolation built on sqrMagnitude and Dot. Operations that would divide by a vanishing length
 * return zero instead, while the plain division operator has no such check.
 */
#pragma once
#include <cmath>

#include "platform/math/MathUtil.h"

namespace Platform {

struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  static constexpr Vector2 zero() { return {0, 0}; }
  static constexpr Vector2 one() { return {1, 1}; }
  static constexpr Vector2 up() { return {0, 1}; }
  static constexpr Vector2 right() { return {1, 0}; }

  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vector2& operator+=(Vector2 o) { return *this = *this + o; }
  constexpr Vector2& operator-=(Vector2 o) { return *this = *this - o; }
  constexpr Vector2& operator*=(float s) { return *this = *this * s; }
  // Compares components exactly, with no tolerance, so results of arithmetic rarely match a
  // literal.
  constexpr bool operator==(const Vector2&) const = default;

  constexpr float sqrMagnitude() const { return x * x + y * y; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  // A vector too short to have a direction normalises to zero.
  Vector2 normalized() const {
    float m = magnitude();
    return m > 1e-5f ? *this / m : zero();
  }

  static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
  static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Math::Clamp01(t)); }
  // t outside 0 to 1 extrapolates: from 0 to 10, t = 1.5 gives 15.
  static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
  static Vector2 ClampMagnitude(Vector2 v, float maxLength) {
    // Comparing squares spares the square root for vectors already short enough. maxLength must
    // not be negative, because squaring hides its sign.
    return v.sqrMagnitude() > maxLength * maxLength ? v.normalized() * maxLength : v;
  }
  // Unsigned angle in degrees.
  static float Angle(Vector2 from, Vector2 to) {
    float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    // Rounding can take the cosine of parallel vectors just past 1, and acos would then return
    // NaN.
    return std::acos(Math::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Math::Rad2Deg;
  }
  // Signed angle in degrees, positive counter-clockwise.
  static float SignedAngle(Vector2 from, Vector2 to) {
    // The 2D cross product gives the side: right to up is +90, up to right is -90. Zero counts as
    // positive, so exactly opposite vectors give +180.
    float sign = from.x * to.y - from.y * to.x >= 0.0f ? 1.0f : -1.0f;
    return Angle(from, to) * sign;
  }
};

constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

}  // namespace Platform
