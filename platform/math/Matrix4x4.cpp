/*
 * Builds 4x4 transforms and applies them to points, directions and other matrices, with vectors as
 * columns on the right, so A * B applies B first and A second. A fresh matrix is the identity, and
 * the builders rely on that by writing just the elements that differ. Translation therefore sits
 * in column 3, and the bottom row stays (0, 0, 0, 1) except in a perspective matrix, whose bottom
 * row copies view z into w for the later divide.
 */
#include "platform/math/Matrix4x4.h"

#include <cmath>

namespace Platform {

Matrix4x4 Matrix4x4::Translate(Vector3 t) {
  Matrix4x4 r;
  r(0, 3) = t.x;
  r(1, 3) = t.y;
  r(2, 3) = t.z;
  return r;
}

Matrix4x4 Matrix4x4::Scale(Vector3 s) {
  Matrix4x4 r;
  r(0, 0) = s.x;
  r(1, 1) = s.y;
  r(2, 2) = s.z;
  return r;
}

// Expects a unit quaternion; another length would mix scale or skew into the result. A quarter
// turn about Y, (0, 0.707, 0, 0.707), has yy = wy = 0.5, so column 2 becomes (1, 0, 0) and +Z
// lands on +X.
Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
  Matrix4x4 r;
  float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  r(0, 0) = 1 - 2 * (yy + zz);
  r(0, 1) = 2 * (xy - wz);
  r(0, 2) = 2 * (xz + wy);
  r(1, 0) = 2 * (xy + wz);
  r(1, 1) = 1 - 2 * (xx + zz);
  r(1, 2) = 2 * (yz - wx);
  r(2, 0) = 2 * (xz - wy);
  r(2, 1) = 2 * (yz + wx);
  r(2, 2) = 1 - 2 * (xx + yy);
  return r;
}

// Same result as Translate(t) * Rotate(q) * Scale(s) without the two full products.
Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion q, Vector3 s) {
  Matrix4x4 r = Rotate(q);
  // Scaling columns, not rows, makes the scale act along the object's own axes before the
  // rotation.
  for (int row = 0; row < 3; ++row) {
    r(row, 0) *= s.x;
    r(row, 1) *= s.y;
    r(row, 2) *= s.z;
  }
  r(0, 3) = t.x;
  r(1, 3) = t.y;
  r(2, 3) = t.z;
  return r;
}

// The planes n and f must differ and aspect must not be zero, since both end up in divisors.
Matrix4x4 Matrix4x4::Perspective(float fovYDeg, float aspect, float n, float f) {
  // View space looks along +Z; clip z maps near to -1 and far to +1.
  Matrix4x4 r;
  // Cotangent of half the vertical field of view: at 90 degrees it is 1, so a point with y = z
  // falls on the top edge.
  float t = 1.0f / std::tan(fovYDeg * Math::Deg2Rad * 0.5f);
  // Clears the identity's diagonal; a 1 left in (3, 3) would make w = z + 1 instead of z.
  r.m.fill(0.0f);
  r(0, 0) = t / aspect;
  r(1, 1) = t;
  // With n = 1 and f = 3 these two are 2 and -3: z = 1 gives -1 / 1 = -1, and z = 3 gives 3 / 3 =
  // 1.
  r(2, 2) = (f + n) / (f - n);
  r(2, 3) = -2.0f * f * n / (f - n);
  r(3, 2) = 1.0f;
  return r;
}

// Each pair of bounds must differ. For l = 0 and rt = 800 the x scale is 0.0025 and the offset -1,
// so x = 0 maps to -1 and x = 800 to 1; w stays 1.
Matrix4x4 Matrix4x4::Orthographic(float l, float rt, float b, float t, float n, float f) {
  Matrix4x4 r;
  r(0, 0) = 2.0f / (rt - l);
  r(1, 1) = 2.0f / (t - b);
  r(2, 2) = 2.0f / (f - n);
  r(0, 3) = -(rt + l) / (rt - l);
  r(1, 3) = -(t + b) / (t - b);
  r(2, 3) = -(f + n) / (f - n);
  return r;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
  // Each element is 0 + a0*b0 + a1*b1 + a2*b2 + a3*b3 summed left to right; the rows of a
  // column are summed side by side, which the compiler turns into vector arithmetic.
  Matrix4x4 r;
  for (int col = 0; col < 4; ++col) {
    float s[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int k = 0; k < 4; ++k) {
      // Weight of this matrix's column k in the result's column; the inner loop adds that whole
      // column, walking memory in order.
      const float b = o.m[col * 4 + k];
      for (int row = 0; row < 4; ++row) s[row] += m[k * 4 + row] * b;
    }
    for (int row = 0; row < 4; ++row) r.m[col * 4 + row] = s[row];
  }
  return r;
}

Vector4 Matrix4x4::operator*(Vector4 v) const {
  Vector4 r;
  for (int row = 0; row < 4; ++row)
    r[row] = (*this)(row, 0) * v.x + (*this)(row, 1) * v.y + (*this)(row, 2) * v.z + (*this)(row, 3) * v.w;
  return r;
}

// A w of zero has no finite image, so the undivided coordinates come back. A negative w is divided
// too: under Perspective, a point behind the eye has x and y mirrored.
Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  Vector4 r = *this * Vector4(p, 1.0f);
  return r.w != 0.0f ? r.xyz() / r.w : r.xyz();
}

// Drops w without dividing, so it matches MultiplyPoint only while the bottom row is (0, 0, 0, 1).
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const { return (*this * Vector4(p, 1.0f)).xyz(); }

// With w = 0 the translation column contributes nothing; rotation and scale still apply, so the
// length may change.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const { return (*this * Vector4(v, 0.0f)).xyz(); }

// For a pure rotation this equals the inverse at far lower cost.
Matrix4x4 Matrix4x4::transpose() const {
  Matrix4x4 r;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) r(row, col) = (*this)(col, row);
  return r;
}

Matrix4x4 Matrix4x4::inverse() const {
  // Cofactor expansion on the column-major array.
  const auto& a = m;
  // Filled with cofactors already in transposed (adjugate) position, so dividing by the
  // determinant is all that remains.
  std::array<float, 16> inv{};
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] -
           a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] +
           a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] -
           a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] +
            a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] -
            a[8] * a[2] * a[5];
  // Expands along column 0, reusing the cofactors computed above.
  float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  Matrix4x4 r;
  // The limit is absolute: a uniform scale of 1e-7 has a determinant near 1e-21 and counts as
  // singular.
  if (std::fabs(det) < 1e-20f) return r;  // singular: identity rather than garbage
  for (int i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
  return r;
}

}  // namespace Platform
