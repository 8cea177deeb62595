/*
 * Pins the easing functions down by known values, by exact end points and by symmetry, so that a
 * wrong constant fails at least one of them. Several tests walk the Ease enum as plain integers
 * below kEaseCount. The symmetry test also relies on its order: Linear first, then families of In,
 * Out and InOut. Adding an ease elsewhere in that order would pair the wrong functions.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/tween/Ease.h"

namespace Platform {
namespace {

struct Known {
  Ease ease;
  float t;
  float expected;
};

TEST(EaseTest, MatchesKnownValues) {
  const Known table[] = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::InSine, 0.5f, 0.2928932f},
      {Ease::OutSine, 0.5f, 0.7071068f},
      {Ease::InOutSine, 0.25f, 0.1464466f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.25f, 0.0625f},
      {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::OutQuart, 0.5f, 0.9375f},
      {Ease::InOutQuart, 0.25f, 0.03125f},
      {Ease::InQuint, 0.5f, 0.03125f},
      {Ease::OutQuint, 0.5f, 0.96875f},
      {Ease::InOutQuint, 0.25f, 0.015625f},
      {Ease::InExpo, 0.5f, 0.03125f},
      {Ease::OutExpo, 0.5f, 0.96875f},
      {Ease::InOutExpo, 0.25f, 0.015625f},
      {Ease::InCirc, 0.5f, 0.1339746f},
      {Ease::OutCirc, 0.5f, 0.8660254f},
      {Ease::InOutCirc, 0.25f, 0.0669873f},
      {Ease::InBack, 0.5f, -0.0876975f},
      {Ease::OutBack, 0.5f, 1.0876975f},
      {Ease::InOutBack, 0.25f, -0.0996818f},
      {Ease::InElastic, 0.5f, -0.015625f},
      {Ease::OutElastic, 0.5f, 1.015625f},
      {Ease::InOutElastic, 0.25f, 0.0119694f},
      {Ease::InBounce, 0.5f, 0.234375f},
      {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::OutBounce, 0.8f, 0.94f},
      {Ease::InOutBounce, 0.25f, 0.1171875f},
  };
  for (const Known& k : table)
    EXPECT_NEAR(Easing::Evaluate(k.ease, k.t), k.expected, 2e-6f) << Easing::Name(k.ease) << " at " << k.t;
}

TEST(EaseTest, EveryEaseStartsAtExactlyZeroAndEndsAtExactlyOne) {
  // Values away from the defaults, since end points that hold only for the default shape would
  // break a tween with custom parameters.
  const EaseParams odd{2.5f, 1.7f, 0.37f};
  for (int i = 0; i < kEaseCount; ++i) {
    Ease e = static_cast<Ease>(i);
    // Exact on purpose. The plain formula for InExpo, 2^(10t - 10), gives about 0.001 at t = 0, so
    // the ends cannot be left to the formulas.
    EXPECT_EQ(Easing::Evaluate(e, 0.0f), 0.0f) << Easing::Name(e);
    EXPECT_EQ(Easing::Evaluate(e, 1.0f), 1.0f) << Easing::Name(e);
    EXPECT_EQ(Easing::Evaluate(e, 0.0f, odd), 0.0f) << Easing::Name(e);
    EXPECT_EQ(Easing::Evaluate(e, 1.0f, odd), 1.0f) << Easing::Name(e);
    // Outside the unit range the ends hold.
    EXPECT_EQ(Easing::Evaluate(e, -0.5f), 0.0f) << Easing::Name(e);
    EXPECT_EQ(Easing::Evaluate(e, 1.5f), 1.0f) << Easing::Name(e);
  }
}

// Each Out is its In turned half a turn about the centre, and each InOut is symmetric
// about it: a mistyped constant in one half breaks this somewhere on the grid.
TEST(EaseTest, OutMirrorsInAndInOutIsPointSymmetric) {
  const EaseParams params[] = {{}, {3.0f, 1.0f, 0.0f}};
  for (const EaseParams& p : params)
    for (int family = 1; family < kEaseCount; family += 3) {
      // Index 0 is Linear, which has no partners; each family then takes three places, so 1, 2, 3
      // are its In, Out and InOut.
      Ease in = static_cast<Ease>(family), out = static_cast<Ease>(family + 1), inOut = static_cast<Ease>(family + 2);
      // 1/64 is exact in binary, so the sum reaches exactly 1 and the last grid point is not lost
      // to rounding.
      for (float t = 0.0f; t <= 1.0f; t += 1.0f / 64.0f) {
        EXPECT_NEAR(Easing::Evaluate(out, t, p), 1.0f - Easing::Evaluate(in, 1.0f - t, p), 1e-5f)
            << Easing::Name(out) << " at " << t;
        EXPECT_NEAR(Easing::Evaluate(inOut, t, p), 1.0f - Easing::Evaluate(inOut, 1.0f - t, p), 1e-5f)
            << Easing::Name(inOut) << " at " << t;
      }
    }
}

TEST(EaseTest, ParametersShapeBackAndElastic) {
  // No overshoot turns Back into a cubic.
  EaseParams noOvershoot;
  noOvershoot.overshoot = 0.0f;
  // InBack is t * t * ((s + 1) * t - s) with overshoot s; at s = 0 that leaves t cubed, 0.125 at
  // one half.
  EXPECT_NEAR(Easing::Evaluate(Ease::InBack, 0.5f, noOvershoot), 0.125f, 1e-6f);
  // More overshoot pulls further back.
  EaseParams big;
  big.overshoot = 3.0f;
  // At 0.3 the larger overshoot gives about -0.162 against about -0.080 for the default.
  EXPECT_LT(Easing::Evaluate(Ease::InBack, 0.3f, big), Easing::Evaluate(Ease::InBack, 0.3f));

  EaseParams elastic;
  elastic.amplitude = 2.0f;
  elastic.period = 0.5f;
  // With amplitude 2 the phase shift is a twelfth of the period, so the sine at t = 0.5 is -0.5,
  // and 1 + 2 * 2^-5 * -0.5 = 0.96875.
  EXPECT_NEAR(Easing::Evaluate(Ease::OutElastic, 0.5f, elastic), 0.96875f, 1e-6f);
  // Amplitudes below 1 cannot reach the end value and act as 1.
  EaseParams weak;
  weak.amplitude = 0.2f;
  // The phase shift needs the arcsine of 1 / amplitude. For 0.2 that would be the arcsine of 5,
  // which is not a number.
  EXPECT_FLOAT_EQ(Easing::Evaluate(Ease::OutElastic, 0.5f, weak), Easing::Evaluate(Ease::OutElastic, 0.5f));
}

TEST(EaseTest, NamesRoundTrip) {
  for (int i = 0; i < kEaseCount; ++i) {
    Ease e = static_cast<Ease>(i);
    EXPECT_EQ(Easing::Parse(Easing::Name(e)), e);
  }
  EXPECT_EQ(Easing::Name(Ease::OutBack), "OutBack");
  // Parsing is case-sensitive, and an unknown name gives no value instead of falling back to some
  // ease.
  EXPECT_FALSE(Easing::Parse("outback").has_value());
  EXPECT_FALSE(Easing::Parse("").has_value());
}

}  // namespace
}  // namespace Platform
