/*
 * Computes easing values from closed formulas and translates between easing enumerators and their
 * names. Evaluate settles both ends first, then switches to a formula for t strictly between 0 and
 * 1; the power, elastic and bounce families share the helpers above it. Name and Parse both index
 * kNames by enumerator value, so that table has to follow the order of Ease. Nothing here keeps
 * state between calls.
 */
#include "platform/tween/Ease.h"

#include <array>
#include <cmath>

#include "platform/math/MathUtil.h"

namespace Platform::Easing {

namespace {

constexpr float kHalfPi = Math::Pi * 0.5f;
constexpr float kTwoPi = Math::Pi * 2.0f;

// Four parabolas, each shifted so that its lowest point lies at t = 0, meet at height 1: n equals
// d squared, so the first reaches n / d^2 = 1 at t = 1/d. For t = 0.5 the second applies: 0.5 -
// 1.5/2.75 = -0.04545, giving 0.015625 + 0.75 = 0.765625.
float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// Penner's elastic: an exponentially decaying sine whose phase shift makes the curve pass
// through its endpoint; amplitudes below 1 cannot do that, so they count as 1.
struct ElasticShape {
  float amplitude, period, shift;
};
ElasticShape Elastic(const EaseParams& p, float defaultPeriod) {
  float period = p.period > 0.0f ? p.period : defaultPeriod;
  float amplitude = p.amplitude;
  float shift;
  if (amplitude < 1.0f) {
    amplitude = 1.0f;
    shift = period / 4.0f;
  } else {
    // Solves amplitude * sin(shift * 2pi / period) = 1, which cancels the constant 1 at the
    // curve's end. Amplitude 2 gives asin(0.5) = pi/6, so the shift is period / 12.
    shift = period / kTwoPi * std::asin(1.0f / amplitude);
  }
  return {amplitude, period, shift};
}

// Expects n >= 1, since r already holds the first factor.
float Power(float t, int n) {
  float r = t;
  for (int i = 1; i < n; ++i) r *= t;
  return r;
}
float InPow(float t, int n) { return Power(t, n); }
float OutPow(float t, int n) { return 1.0f - Power(1.0f - t, n); }
float InOutPow(float t, int n) {
  // Both halves give 0.5 at t = 0.5. With n = 2, t = 0.25 gives 2 * 0.0625 = 0.125 and t = 0.75
  // gives 1 - 0.25 * 0.5 = 0.875.
  return t < 0.5f ? Power(2.0f, n - 1) * Power(t, n) : 1.0f - Power(-2.0f * t + 2.0f, n) * 0.5f;
}

// A new enumerator needs its name at the same position; a missing entry would compile and leave an
// empty name at the end.
constexpr std::array<std::string_view, kEaseCount> kNames = {
    "Linear",    "InSine",     "OutSine",    "InOutSine",    "InQuad",     "OutQuad",   "InOutQuad",  "InCubic",
    "OutCubic",  "InOutCubic", "InQuart",    "OutQuart",     "InOutQuart", "InQuint",   "OutQuint",   "InOutQuint",
    "InExpo",    "OutExpo",    "InOutExpo",  "InCirc",       "OutCirc",    "InOutCirc", "InBack",     "OutBack",
    "InOutBack", "InElastic",  "OutElastic", "InOutElastic", "InBounce",   "OutBounce", "InOutBounce"};

}  // namespace

float Evaluate(Ease ease, float t, const EaseParams& p) {
  // Exact ends whatever the formula's rounding does there.
  if (!(t > 0.0f)) return 0.0f;
  // InExpo would otherwise start at 2^-10, about 0.001, and OutExpo would end that far short of 1.
  if (t >= 1.0f) return 1.0f;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.0f - std::cos(t * kHalfPi);
    case Ease::OutSine: return std::sin(t * kHalfPi);
    case Ease::InOutSine: return -(std::cos(Math::Pi * t) - 1.0f) * 0.5f;
    case Ease::InQuad: return InPow(t, 2);
    case Ease::OutQuad: return OutPow(t, 2);
    case Ease::InOutQuad: return InOutPow(t, 2);
    case Ease::InCubic: return InPow(t, 3);
    case Ease::OutCubic: return OutPow(t, 3);
    case Ease::InOutCubic: return InOutPow(t, 3);
    case Ease::InQuart: return InPow(t, 4);
    case Ease::OutQuart: return OutPow(t, 4);
    case Ease::InOutQuart: return InOutPow(t, 4);
    case Ease::InQuint: return InPow(t, 5);
    case Ease::OutQuint: return OutPow(t, 5);
    case Ease::InOutQuint: return InOutPow(t, 5);
    case Ease::InExpo: return std::pow(2.0f, 10.0f * t - 10.0f);
    case Ease::OutExpo: return 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
      return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) * 0.5f : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) * 0.5f;
    case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc: return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
    case Ease::InOutCirc:
      return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) * 0.5f
                      : (std::sqrt(1.0f - (-2.0f * t + 2.0f) * (-2.0f * t + 2.0f)) + 1.0f) * 0.5f;
    case Ease::InBack: {
      float s = p.overshoot;
      // Negative while t < s / (s + 1), about 0.63 by default; t = 0.5 gives about -0.088.
      return t * t * ((s + 1.0f) * t - s);
    }
    case Ease::OutBack: {
      float s = p.overshoot, u = t - 1.0f;
      return u * u * ((s + 1.0f) * u + s) + 1.0f;
    }
    case Ease::InOutBack: {
      // Each half is scaled by 0.5, which would halve the default 10% overshoot; the larger s
      // brings it back to about 10%.
      float s = p.overshoot * 1.525f;
      if (t < 0.5f) {
        float u = 2.0f * t;
        return u * u * ((s + 1.0f) * u - s) * 0.5f;
      }
      float u = 2.0f * t - 2.0f;
      return (u * u * ((s + 1.0f) * u + s) + 2.0f) * 0.5f;
    }
    case Ease::InElastic: {
      ElasticShape e = Elastic(p, 0.3f);
      float u = t - 1.0f;
      return -(e.amplitude * std::pow(2.0f, 10.0f * u) * std::sin((u - e.shift) * kTwoPi / e.period));
    }
    case Ease::OutElastic: {
      ElasticShape e = Elastic(p, 0.3f);
      return e.amplitude * std::pow(2.0f, -10.0f * t) * std::sin((t - e.shift) * kTwoPi / e.period) + 1.0f;
    }
    case Ease::InOutElastic: {
      ElasticShape e = Elastic(p, 0.45f);
      float u = 2.0f * t - 1.0f;
      // One wave serves both halves: at u = 0 it equals -1 / amplitude, so both expressions meet
      // at 0.5.
      float wave = std::sin((u - e.shift) * kTwoPi / e.period);
      if (u < 0.0f) return -0.5f * e.amplitude * std::pow(2.0f, 10.0f * u) * wave;
      return 0.5f * e.amplitude * std::pow(2.0f, -10.0f * u) * wave + 1.0f;
    }
    // OutBounce mirrored in time and value.
    case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) * 0.5f : (1.0f + OutBounce(2.0f * t - 1.0f)) * 0.5f;
  }
  // Reached only by a value outside the enumerators, which then acts as Linear, as it does in
  // Name.
  return t;
}

std::string_view Name(Ease ease) {
  int i = static_cast<int>(ease);
  return i >= 0 && i < kEaseCount ? kNames[i] : std::string_view("Linear");
}

// The match is exact, including case; an unknown name gives nullopt rather than a default.
std::optional<Ease> Parse(std::string_view name) {
  for (int i = 0; i < kEaseCount; ++i)
    if (kNames[i] == name) return static_cast<Ease>(i);
  return std::nullopt;
}

}  // namespace Platform::Easing
