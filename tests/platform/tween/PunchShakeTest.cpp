/*
 * Checks punch and shake tweens at two levels: the bare wave as a function of time, then whole
 * tweens run on a transform in a stepped world. A tween test sets a known rest pose, starts the
 * tween and records a value after each fine frame until the handle goes inactive. It then judges
 * the extremes of that path and the pose left behind. The shakes draw on shared random state, so
 * that is seeded before a tween is created.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "TweenFixture.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/SceneObject.h"
#include "platform/tween/Vibration.h"

namespace Platform {
namespace {

TEST(VibrationTest, PunchWavePeaksOnceAtFullStrengthAndRestsAtBothEnds) {
  for (int swings : {1, 2, 4, 7}) {
    SCOPED_TRACE(swings);
    EXPECT_EQ(Vibration::PunchWave(0.0f, swings, 1.0f), 0.0f);
    EXPECT_EQ(Vibration::PunchWave(1.0f, swings, 1.0f), 0.0f);
    // The peak lies in the middle of the first swing: with 4 swings that is at 0.5 / 4 = 0.125 of
    // the duration.
    EXPECT_FLOAT_EQ(Vibration::PunchWave(0.5f / swings, swings, 1.0f), 1.0f);
    // Sign changes: one per swing boundary inside the punch.
    int crossings = 0;
    float previous = Vibration::PunchWave(1e-4f, swings, 1.0f);
    float peak = 0.0f;
    for (int i = 1; i < 1000; ++i) {
      float w = Vibration::PunchWave(i / 1000.0f, swings, 1.0f);
      if ((w < 0) != (previous < 0)) ++crossings;
      previous = w;
      peak = std::max(peak, std::fabs(w));
    }
    // Neighbouring swings have opposite signs, so 7 swings cross zero 6 times and a single swing
    // does not cross at all.
    EXPECT_EQ(crossings, swings - 1);
    EXPECT_LE(peak, 1.0f);
  }
  EXPECT_EQ(Vibration::PunchSwings(0.3f, 7.0f), 4);  // 7 per second over 0.3 s: 2.1 there-and-backs
  // Zero vibrato still gives one swing out and back.
  EXPECT_EQ(Vibration::PunchSwings(1.0f, 0.0f), 1);
}

class PunchShakeTest : public Testing::TweenFixture {
 protected:
  // Thirty times finer than kFrame; at 0.125 s a 0.3 s punch would yield about three samples and
  // its peaks would be missed.
  static constexpr float kFine = 1.0f / 240.0f;
  SceneObject* o = world.CreateObject("Car");
  Transform& car = o->transform();

  // Samples a value every fine frame until the tween is over.
  template <class F>
  std::vector<Vector3> Record(const Tween& t, F sample) {
    std::vector<Vector3> out;
    // The tween has to end by itself, since a paused or endless one would keep this loop running.
    // The last sample is taken after the finishing step, so it holds the end value.
    while (t.IsActive()) {
      world.Step(kFine);
      out.push_back(sample());
    }
    return out;
  }
};

TEST_F(PunchShakeTest, PunchScaleKicksOutSwingsBackAndRestsWhereItStarted) {
  car.SetLocalScale({2, 2, 2});
  // As the armour upgrade does it: an eighth over 0.3 s, vibrato 7, elasticity past 1.
  Tween t = Tweens::PunchScale(car, Vector3::one() * 0.125f, 0.3f, 7, 5.0f);
  std::vector<Vector3> scales = Record(t, [&] { return car.localScale(); });
  // Both start values lie outside the possible range around 2, so the first sample replaces them.
  float high = 0, low = 10;
  for (const Vector3& s : scales) {
    high = std::max(high, s.x);
    low = std::min(low, s.x);
    EXPECT_EQ(s.x, s.y);
  }
  EXPECT_NEAR(high, 2.125f, 0.002f);
  EXPECT_LT(low, 2.0f - 0.03f);   // the elastic swing goes past rest
  EXPECT_GT(low, 2.0f - 0.125f);  // but never further than the kick
  EXPECT_EQ(car.localScale(), Vector3(2, 2, 2));
}

TEST_F(PunchShakeTest, WithoutElasticityAPunchNeverCrossesRest) {
  car.SetLocalPosition({0, 1, 0});
  Tween t = Tweens::PunchPosition(car, {0, 0.5f, 0}, 1.0f, 5, 0.0f);
  for (const Vector3& p : Record(t, [&] { return car.localPosition(); })) EXPECT_GE(p.y, 1.0f - 1e-6f);
  EXPECT_EQ(car.localPosition(), Vector3(0, 1, 0));
}

TEST_F(PunchShakeTest, PunchRotationTurnsAboutTheLocalAxesAndComesBack) {
  Quaternion rest = Quaternion::Euler(0, 30, 0);
  car.SetLocalRotation(rest);
  Tween t = Tweens::PunchRotation(car, {0, 0, 20}, 0.5f, 4, 1.0f);
  float most = 0;
  for (const Vector3& angles : Record(t, [&] {
         Quaternion q = car.localRotation();
         // Record stores vectors, so the angle travels in x. It is unsigned and measures swings to
         // either side alike.
         return Vector3(Quaternion::Angle(q, rest), 0, 0);
       }))
    most = std::max(most, angles.x);
  EXPECT_NEAR(most, 20.0f, 0.2f);
  EXPECT_NEAR(Quaternion::Angle(car.localRotation(), rest), 0.0f, 1e-3f);
}

TEST_F(PunchShakeTest, ShakesRepeatWithTheSeedStayWithinStrengthAndEndAtRest) {
  auto shake = [&](uint32_t seed, float randomness) {
    car.SetLocalPosition({5, 0, 0});
    // Seeding right before creation makes the path depend on the seed and not on earlier draws.
    Random::InitState(seed);
    Tween t = Tweens::ShakePosition(car, 0.5f, Vector3(1, 2, 0), 20, randomness);
    std::vector<Vector3> path = Record(t, [&] { return car.localPosition() - Vector3(5, 0, 0); });
    EXPECT_EQ(car.localPosition(), Vector3(5, 0, 0));
    return path;
  };
  std::vector<Vector3> first = shake(7, 90), again = shake(7, 90), other = shake(8, 90);
  EXPECT_EQ(first, again);
  EXPECT_NE(first, other);
  for (const Vector3& p : first) {
    EXPECT_LE(std::fabs(p.x), 1.0f + 1e-5f);
    EXPECT_LE(std::fabs(p.y), 2.0f + 1e-5f);
    EXPECT_EQ(p.z, 0.0f);  // no strength on z
  }
  // Without randomness it jolts back and forth along one line.
  std::vector<Vector3> line = shake(3, 0);
  // The farthest sample gives the steadiest direction, as samples near rest are too short to
  // normalize well.
  Vector3 dir = std::max_element(line.begin(), line.end(), [](Vector3 a, Vector3 b) {
                  return a.sqrMagnitude() < b.sqrMagnitude();
                })->normalized();
  // With dir of unit length, the cross product's size is the distance from the line through rest,
  // whichever side the sample is on.
  for (const Vector3& p : line) EXPECT_LT(Vector3::Cross(p, dir).magnitude(), 1e-4f);
}

TEST_F(PunchShakeTest, ShakeRotationAndScaleRestoreTheTransform) {
  Quaternion rest = Quaternion::Euler(10, 20, 30);
  car.SetLocalRotation(rest);
  car.SetLocalScale({1, 2, 3});
  Tween spin = Tweens::ShakeRotation(car, 0.4f, 15.0f);
  Tween squash = Tweens::ShakeScale(car, 0.4f, 0.5f);
  bool moved = false;
  while (spin.IsActive() || squash.IsActive()) {
    world.Step(kFine);
    // Without this check a shake that did nothing would pass the restore tests below.
    moved = moved || Quaternion::Angle(car.localRotation(), rest) > 1.0f;
  }
  EXPECT_TRUE(moved);
  EXPECT_NEAR(Quaternion::Angle(car.localRotation(), rest), 0.0f, 1e-3f);
  EXPECT_EQ(car.localScale(), Vector3(1, 2, 3));
}

}  // namespace
}  // namespace Platform
