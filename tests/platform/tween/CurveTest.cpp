#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>

#include "TweenFixture.h"
#include "platform/tween/Curve.h"

namespace Platform {
namespace {

using ::testing::HasSubstr;

TEST(CurveTest, HermiteSegmentsHitTheKeysAndFollowTheTangents) {
  // Flat tangents: the smoothstep polynomial.
  Curve smooth = Curve::EaseInOut(0, 0, 1, 1);
  EXPECT_FLOAT_EQ(smooth.Evaluate(0.5f), 0.5f);
  EXPECT_FLOAT_EQ(smooth.Evaluate(0.25f), 0.15625f);
  // A bump: leaves upwards with slope 2 and arrives from above with slope -2.
  Curve bump({{0, 0, 0, 2}, {1, 0, -2, 0}});
  EXPECT_FLOAT_EQ(bump.Evaluate(0.5f), 0.5f);
  // Tangents scale with the segment's length: the same shape stretched over 2 s.
  Curve wide({{0, 0, 0, 1}, {2, 0, -1, 0}});
  EXPECT_FLOAT_EQ(wide.Evaluate(1.0f), 0.5f);
  // A line with matching tangents stays a line.
  Curve line = Curve::Line(1, 10, 3, 20);
  for (float t = 1; t <= 3; t += 0.25f) EXPECT_NEAR(line.Evaluate(t), 10 + (t - 1) * 5, 1e-5f);

  Curve three({{0, 0, 0, 0}, {1, 3, 0, 0}, {2, -1, 0, 0}});
  EXPECT_FLOAT_EQ(three.Evaluate(1.0f), 3.0f);
  EXPECT_FLOAT_EQ(three.Evaluate(1.5f), 1.0f);
}

TEST(CurveTest, ClampsOutsideItsKeysAndHandlesDegenerateCurves) {
  Curve c({{0.5f, 2, 0, 0}, {1.5f, 4, 0, 0}});
  EXPECT_EQ(c.Evaluate(-10.0f), 2.0f);
  EXPECT_EQ(c.Evaluate(0.5f), 2.0f);
  EXPECT_EQ(c.Evaluate(1.5f), 4.0f);
  EXPECT_EQ(c.Evaluate(99.0f), 4.0f);
  EXPECT_EQ(Curve().Evaluate(0.3f), 0.0f);
  EXPECT_EQ(Curve({{1, 7, 0, 0}}).Evaluate(0.0f), 7.0f);
  // Keys given out of order are sorted; an infinite tangent holds the value (a step).
  Curve unsorted({{1, 1, 0, 0}, {0, 0, 0, 0}});
  EXPECT_EQ(unsorted.keys().front().time, 0.0f);
  const float inf = std::numeric_limits<float>::infinity();
  Curve step({{0, 1, 0, inf}, {1, 5, 0, 0}});
  EXPECT_EQ(step.Evaluate(0.99f), 1.0f);
  EXPECT_EQ(step.Evaluate(1.0f), 5.0f);
  // Normalised evaluation maps the curve's own span onto [0, 1].
  EXPECT_FLOAT_EQ(c.EvaluateNormalized(0.5f), 3.0f);
}

TEST(CurveTest, JsonRoundTripsAndDefaultsTangents) {
  const float inf = std::numeric_limits<float>::infinity();
  Curve c({{0, 0, 0, 2.5f}, {0.5f, 1.25f, -1, -inf}, {1, 1, 0, 0}});
  nlohmann::json j = c.ToJson();
  EXPECT_EQ(Curve::FromJson(nlohmann::json::parse(j.dump())), c);

  Curve plain =
      Curve::FromJson(nlohmann::json::parse(R"({"keys": [{"time": 1, "value": 2}, {"time": 0, "value": 1}]})"));
  ASSERT_EQ(plain.keys().size(), 2u);
  EXPECT_EQ(plain.keys()[0], (CurveKey{0, 1, 0, 0}));
  EXPECT_EQ(plain.keys()[1], (CurveKey{1, 2, 0, 0}));
}

TEST(CurveTest, BadJsonNamesWhatIsWrong) {
  struct Bad {
    const char* json;
    const char* message;
  };
  const Bad table[] = {
      {R"([1, 2])", "expected an object"},
      {R"({"points": []})", "'keys' array"},
      {R"({"keys": {}})", "'keys' array"},
      {R"({"keys": [5]})", "key 0 must be an object"},
      {R"({"keys": [{"time": 0, "value": 0}, {"value": 1}]})", "key 1 has no 'time'"},
      {R"({"keys": [{"time": 0}]})", "key 0 has no 'value'"},
      {R"({"keys": [{"time": "soon", "value": 0}]})", "key 0 field 'time' must be a number"},
      {R"({"keys": [{"time": 0, "value": 0, "outTangent": true}]})", "field 'outTangent' must be a number"},
      {R"({"keys": [{"time": 0, "value": "inf"}]})", "field 'value' must be a number"},
  };
  for (const Bad& b : table) {
    try {
      Curve::FromJson(nlohmann::json::parse(b.json));
      ADD_FAILURE() << "accepted " << b.json;
    } catch (const std::invalid_argument& e) {
      EXPECT_THAT(e.what(), HasSubstr(b.message)) << b.json;
    }
  }
}

class CurveEaseTest : public Testing::TweenFixture {};

TEST_F(CurveEaseTest, ACurveEasesATweenOverItsWholeDuration) {
  // The curve spans 2 s of its own time; the tween maps that onto its 1 s, so the curve's
  // overshoot to 1.5 at its middle shows at the tween's middle.
  Curve overshoot({{0, 0, 0, 0}, {1, 1.5f, 0, 0}, {2, 1, 0, 0}});
  Tweens::To<float>(get, set, 10.0f, 1.0f).SetEase(overshoot);
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(value, 15.0f);
  Seconds(0.25f);
  EXPECT_FLOAT_EQ(value, 10.0f * overshoot.Evaluate(1.5f));
  Seconds(0.25f);
  EXPECT_FLOAT_EQ(value, 10.0f);
}

}  // namespace
}  // namespace Platform
