/*
 * Fixes the conventions of the math types that other code relies on: handedness, Euler order,
 * clamping, rounding, results for degenerate input, and the clip range of projections. Most checks
 * allow a small tolerance. The last test instead compares matrix products bit for bit with a plain
 * loop.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/math/Matrix4x4.h"
#include "platform/math/Quaternion.h"

namespace Platform {
namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(MathTest, LeftHandedRotationsAndEulerOrder) {
  ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
  ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down());
  ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::right(), Vector3::up());
  // Z first, then X, then Y.
  Quaternion composed = Quaternion::Euler(0, 30, 0) * Quaternion::Euler(20, 0, 0) * Quaternion::Euler(0, 0, 10);
  Quaternion euler = Quaternion::Euler(20, 30, 10);
  EXPECT_NEAR(Quaternion::Angle(composed, euler), 0.0f, 1e-2f);
  ExpectNear(euler.eulerAngles(), {20, 30, 10}, 1e-2f);
  // Angles are read back in the range from 0 to 360, so -10 returns as 350 and -30 as 330.
  ExpectNear(Quaternion::Euler(-10, -30, 0).eulerAngles(), {350, 330, 0}, 1e-2f);
}

TEST(MathTest, LookRotationRotateTowardsAndSlerp) {
  Quaternion q = Quaternion::LookRotation({1, 0, 1});
  ExpectNear(q * Vector3::forward(), Vector3(1, 0, 1).normalized());
  ExpectNear(q * Vector3::up(), Vector3::up());
  // A zero vector has no direction, and the result is the identity, not a rotation full of NaNs.
  EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
  // Looking straight up is parallel to the usual up vector, whose cross product with the direction
  // is zero, so this case needs another way to find the sideways axis.
  ExpectNear(Quaternion::LookRotation(Vector3::up()) * Vector3::forward(), Vector3::up());

  Quaternion target = Quaternion::Euler(0, 90, 0);
  EXPECT_NEAR(Quaternion::Angle(Quaternion::RotateTowards(Quaternion::identity(), target, 30), Quaternion::identity()),
              30.0f, 1e-2f);
  // The limit of 120 degrees is more than the 90 between the two, so the result stops at the
  // target without overshooting.
  EXPECT_EQ(Quaternion::RotateTowards(Quaternion::identity(), target, 120), target);
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Slerp(Quaternion::identity(), target, 2.0f), target), 0.0f, 1e-2f)
      << "clamped";
  EXPECT_NEAR(
      Quaternion::Angle(Quaternion::SlerpUnclamped(Quaternion::identity(), target, 2.0f), Quaternion::Euler(0, 180, 0)),
      0.0f, 1e-1f);
  EXPECT_NEAR(Vector3::Angle(Vector3::forward(), Vector3::right()), 90.0f, 1e-4f);
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::right(), Vector3::up()), 90.0f, 1e-4f);
}

TEST(MathTest, ScalarHelpers) {
  // Halves go to the even neighbour: 2.5 becomes 2, while 3.5 becomes 4.
  EXPECT_EQ(Math::RoundToInt(2.5f), 2);
  EXPECT_EQ(Math::RoundToInt(3.5f), 4);
  EXPECT_EQ(Math::RoundToInt(-2.5f), -2);
  EXPECT_EQ(Math::Clamp01(1.5f), 1.0f);
  EXPECT_EQ(Math::Lerp(0, 10, 2), 10.0f);
  EXPECT_EQ(Math::LerpUnclamped(0, 10, 2), 20.0f);
  EXPECT_TRUE(Math::Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(Math::Approximately(1.0f, 1.001f));
  EXPECT_EQ(Vector3::zero().normalized(), Vector3::zero());
  // A length this small counts as zero, so the vector is not blown up to unit length.
  EXPECT_EQ(Vector2(1e-7f, 0).normalized(), Vector2::zero());
  // The difference goes the short way across 360: from 350 to 10 is +20, not -340.
  EXPECT_NEAR(Math::DeltaAngle(350, 10), 20.0f, 1e-4f);
}

TEST(MathTest, MatricesInvertAndProject) {
  Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {2, 2, 2});
  ExpectNear((m.inverse() * m).MultiplyPoint({4, 5, 6}), {4, 5, 6});
  Matrix4x4 p = Matrix4x4::Perspective(60, 1, 1, 100);
  // Points ahead have positive z. The near plane at 1 maps to -1 and the far plane at 100 to +1.
  EXPECT_NEAR(p.MultiplyPoint({0, 0, 1}).z, -1.0f, 1e-5f);
  EXPECT_NEAR(p.MultiplyPoint({0, 0, 100}).z, 1.0f, 1e-4f);
}

// Every element of a product is the sum 0 + a(r,0)b(0,c) + ... + a(r,3)b(3,c) taken left to
// right, to the bit: cached world matrices must not depend on how the product is computed.
TEST(MathTest, MatrixProductsSumEachElementInOrder) {
  const Matrix4x4 ms[] = {
      Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {2, 2, 2}),
      Matrix4x4::TRS({-0.0f, 1e-7f, -3e5f}, Quaternion::Euler(-0.0f, 180, 90), {1, -0.5f, 3}),
      Matrix4x4::TRS({0.1f, 0.2f, 0.3f}, Quaternion::Euler(33.3f, -71, 0.01f), {1e-3f, 7, 1}),
      Matrix4x4::Perspective(60, 1.5f, 0.3f, 1000),
      Matrix4x4::identity(),
  };
  for (const Matrix4x4& a : ms)
    for (const Matrix4x4& b : ms) {
      const Matrix4x4 got = a * b;
      for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
          // Starting from +0 matters: 0 + (-0) is +0, so a product that began with its first term
          // could differ in the sign of zero.
          float want = 0.0f;
          for (int k = 0; k < 4; ++k) want += a(row, k) * b(k, col);
          const float g = got(row, col);
          // Compares the bytes because == treats -0 and +0 as equal and would miss that
          // difference.
          EXPECT_EQ(std::memcmp(&g, &want, sizeof g), 0) << "element " << row << "," << col;
        }
    }
}

}  // namespace
}  // namespace Platform
