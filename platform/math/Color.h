/*
 * A float colour value with arithmetic, blending and conversion to bytes and HSV. Arithmetic
 * treats alpha like the other channels and never clamps, so intermediate results may leave [0, 1];
 * the range is enforced on conversion to bytes.
 */
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/math/MathUtil.h"
#include "platform/math/Vector4.h"

namespace Platform {

// Linear RGBA with components nominally in [0, 1].
struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 1.0f;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
  static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
  static constexpr Color FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }

  constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
  constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  constexpr bool operator==(const Color&) const = default;

  constexpr Vector4 ToVector4() const { return {r, g, b, a}; }
  constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  uint8_t ByteR() const { return ToByte(r); }
  uint8_t ByteG() const { return ToByte(g); }
  uint8_t ByteB() const { return ToByte(b); }
  uint8_t ByteA() const { return ToByte(a); }

  // Extrapolates for t outside [0, 1]; Lerp clamps t first.
  static constexpr Color LerpUnclamped(Color x, Color y, float t) { return x + (y - x) * t; }
  static constexpr Color Lerp(Color x, Color y, float t) { return LerpUnclamped(x, y, Math::Clamp01(t)); }

  // Hue, saturation and value each in [0, 1].
  static void RGBToHSV(Color c, float& h, float& s, float& v) {
    float maxc = std::max({c.r, c.g, c.b});
    float minc = std::min({c.r, c.g, c.b});
    float delta = maxc - minc;
    v = maxc;
    // Black has no maximum to divide by, so its saturation is 0.
    s = maxc > 0.0f ? delta / maxc : 0.0f;
    // Greys have no hue; returning here also avoids dividing by a zero delta.
    if (delta <= 0.0f) {
      h = 0.0f;
      return;
    }
    float hue;
    // maxc is a copy of one channel, so exact comparison works. Hue counts in sixths of the
    // circle, and the 6 keeps it from going negative: (1, 0, 0.5) gives -0.5 + 6 = 5.5, so h is
    // about 0.917.
    if (maxc == c.r)
      hue = (c.g - c.b) / delta + (c.g < c.b ? 6.0f : 0.0f);
    else if (maxc == c.g)
      hue = (c.b - c.r) / delta + 2.0f;
    else
      hue = (c.r - c.g) / delta + 4.0f;
    h = hue / 6.0f;
  }
  // The result is always opaque, so a caller converting there and back must carry alpha itself.
  static Color HSVToRGB(float h, float s, float v) {
    h = Math::Repeat(h, 1.0f) * 6.0f;
    // Repeat can return exactly 1 for a tiny negative hue, making h 6; the modulo brings that back
    // to sector 0.
    int sector = static_cast<int>(std::floor(h)) % 6;
    float f = h - std::floor(h);
    // Hue 0.5 with s = v = 1 gives sector 3, f = 0, p = 0 and q = 1, hence (0, 1, 1), cyan.
    float p = v * (1.0f - s), q = v * (1.0f - s * f), t = v * (1.0f - s * (1.0f - f));
    switch (sector) {
      case 0: return {v, t, p};
      case 1: return {q, v, p};
      case 2: return {p, v, t};
      case 3: return {p, q, v};
      case 4: return {t, p, v};
      default: return {v, p, q};
    }
  }

 private:
  // Rounds to the nearest byte: 0.5 becomes 127.5 and then 128. Clamping first keeps the cast in
  // range.
  static uint8_t ToByte(float f) { return static_cast<uint8_t>(std::lround(Math::Clamp01(f) * 255.0f)); }
};

}  // namespace Platform
