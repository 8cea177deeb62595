#pragma once
// The standard easing set. Every function maps [0, 1] onto a curve that starts at exactly
// 0 and ends at exactly 1; Back and Elastic overshoot in between.
#include <optional>
#include <string_view>

namespace Platform {

enum class Ease : unsigned char {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};
inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

// Shape parameters of the families that have them.
struct EaseParams {
  static constexpr float kDefaultOvershoot = 1.70158f;
  float overshoot = kDefaultOvershoot;  // Back: how far it pulls back / shoots past
  float amplitude = 1.0f;               // Elastic: peak height (values below 1 act as 1)
  float period = 0.0f;                  // Elastic: oscillation period; 0 picks 0.3 (0.45 for InOut)
};

namespace Easing {

float Evaluate(Ease ease, float t, const EaseParams& params = {});

// The enumerator's own name ("OutBack"), for designer data and logs.
std::string_view Name(Ease ease);
std::optional<Ease> Parse(std::string_view name);

}  // namespace Easing
}  // namespace Platform
