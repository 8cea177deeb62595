#pragma once
// An amount of money on screen: one or more texts that count from the old value to the
// new one, pulse while counting up, burst at the end, shake red when a purchase is
// refused, and slide or fade in and out with their top canvas.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Routine.h"
#include "platform/tween/Curve.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Platform {
class ParticleSystem;
}

namespace Nubra {

class CurrencyCounter : public Platform::Component {
 public:
  float m_minCurrencyToInstantAndBurstUpdate = 3;
  Platform::Ref<Platform::RectTransform> m_iconRect;
  std::vector<Platform::Ref<Platform::Text>> m_counterTextArray;
  std::vector<Platform::Ref<Platform::Text>> m_counterTMPArray;
  std::string prefix, suffix;
  float prefixSize = -1, suffixSize = -1;
  bool useEngineeringNotation = true;
  Platform::Ref<Platform::CanvasGroup> m_canvasGroup;
  Platform::Ref<Platform::RectTransform> m_rectTransformParent;
  Platform::Vector2 m_hiddenOffset;
  float m_moveDuration = 0.5f;
  bool m_useFade = false, m_useEndLoopBurst = false, m_useDynamicWidthOffset = false;
  Platform::Ref<Platform::ParticleSystem> m_burstParticleSystem;
  Platform::Vector3 m_burstPunchScale{0.2f, 0.2f, 0.2f};
  float m_burstDuration = 0.4f;
  Platform::Ref<Platform::ParticleSystem> m_loopParticleSystem;
  Platform::Vector3 m_loopTweenScale{1, 1.2f, 1};
  float m_loopDuration = 0.1f;
  Platform::Ref<Platform::RectTransform> m_shakeParent;
  float m_shakeForceX = 20;
  Platform::Curve m_shakeCurveX;
  float m_shakeDuration = 1;
  Platform::Color m_shakeTextColor = Platform::Color::red();

  void SetCurrencyInstant(double value, const std::string& format = "0");
  void UpdateDisplay(double newValue, float time = -1, const std::string& format = "0");
  void SetVisible(bool visible, bool instant);
  void ResetToHiddenPos();
  void Fade(bool visible);
  void BurstFx(bool withPS);
  void ShakeFx();
  void ResetAll();
  std::string CounterText() const;
  void SetCounterText(const std::string& text);

  double currentCurrency() const { return m_currentCurrency; }
  double finalCurrency() const { return m_currencyFinal; }
  bool counting() const { return m_t < m_timer; }

  void OnCreate() override;
  void OnDisable() override { ResetAll(); }

  // The text of a value: compact notation for "0" (when enabled), else the format;
  // wrapped in the prefix and suffix.
  std::string Format(double value, const std::string& format) const;

 private:
  std::vector<Platform::Text*> Texts() const;
  Platform::Routine Count(std::string format);
  void StartPulse(bool withParticles);
  const std::array<Platform::Vector2, 2>& AnchorPoses();

  std::array<Platform::Vector2, 2> m_anchorPosesArray;
  bool m_posesKnown = false;
  double m_currencyStart = 0, m_currencyInc = 0, m_currencyFinal = 0, m_currentCurrency = 0;
  float m_t = 99, m_timer = 0;
  Platform::Color m_initColor = Platform::Color::white();
  Platform::RoutineHandle m_counting;
  std::vector<Platform::Tween> m_tweens;  // pulse, burst, shake and colour
  Platform::Tween m_moveTween, m_fadeTween;
};

}  // namespace Nubra
