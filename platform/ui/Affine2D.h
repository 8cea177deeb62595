#pragma once
// A 2D affine map p' = M p + t (M = [a c; b d]): how a rect transform's local space lands
// on the screen, with the scale and rotation of every parent applied.
#include <cmath>

#include "platform/math/Vector2.h"

namespace Platform {

struct Affine2D {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // this ∘ o: apply o first.
  Affine2D operator*(const Affine2D& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  Affine2D Inverse() const {
    float det = a * d - b * c;
    if (std::abs(det) < 1e-12f) return {0, 0, 0, 0, 0, 0};
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
  static Affine2D Translate(Vector2 t) { return {1, 0, 0, 1, t.x, t.y}; }
  static Affine2D Scale(Vector2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
  static Affine2D Rotate(float degrees) {
    float r = degrees * 3.14159265358979f / 180.0f, cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, 0, 0};
  }
  // Lengths along x are multiplied by this (for sizes and pixel snapping of text).
  float xScale() const { return std::sqrt(a * a + b * b); }
  float yScale() const { return std::sqrt(c * c + d * d); }
};

}  // namespace Platform
