#pragma once
// The circular fever gauge: every kill of the player fills one step; a full gauge starts
// fever mode, a timed burst during which the gauge drains linearly and further steps are
// ignored. Optionally the fill drains over time and the gauge takes its colour from a
// gradient by fill.
#include <vector>

#include "platform/math/Color.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Handle.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

namespace Platform {
class Image;
class RectTransform;
class Text;
}  // namespace Platform

namespace Nubra {

class CircularFeverGauge : public Platform::Component {
 public:
  CircularFeverGauge() : Component(Platform::Steps::Frame) {}

  static inline Platform::Event<bool> OnFeverStatusChangeAction;  // active

  // Designer-set.
  Platform::Ref<Platform::Image> m_fillMaskImg;  // radial fill 0-1
  Platform::Ref<Platform::Image> m_fillBackColorImg, m_iconBackImg, m_iconAddImg, m_fillFXImg, m_feverfillImg;
  Platform::Ref<Platform::Image> m_feverIconRawImg, m_feverIconAddRawImg;
  Platform::Ref<Platform::RectTransform> m_feverIconAddRectTfm;
  Platform::Ref<Platform::Text> m_feverTMP, m_feverAddTxt;
  Platform::Color m_iconBackColor{0.1f, 0.12f, 0.25f, 0.85f};
  Platform::Color m_fillFXColor{1, 1, 1, 1};
  Platform::Color m_badColor{0.95f, 0.2f, 0.2f, 1};
  Platform::Color m_feverIconAddColor{1, 0.8f, 0.3f, 1};
  Platform::Color m_feverAddTxtColor{1, 0.9f, 0.3f, 1};
  std::vector<Platform::Color> m_fillColorGradient;  // evenly spaced keys over fill 0-1
  bool m_gaugeDecreaseOnTime = false;
  float m_gaugeDecreaseSpeed = 0.05f;
  bool m_colorizeIcon = true;
  int m_incCountToMaxFill = 5;
  float m_fillTweenDuration = 0.5f;
  Platform::Ease m_fillTweenEase = Platform::Ease::OutQuad;
  float m_feverDuration = 5.0f;
  // Each kill of the player is one step (nothing else feeds the gauge).
  bool m_feedOnKill = true;

  void ResetAll();
  // f = -1: one step up from the target; instant sets the fill at once.
  void UpdateGaugeFill(float newFillAmount, bool instant, bool playFillFX);
  void CancelGaugeFX();

  float fill() const;
  float targetFill() const { return m_targetFillAmount; }
  bool feverModeActive() const { return m_feverModeActive; }
  float increment() const { return m_feverIncreaseValue; }
  // The gradient's colour at a fill amount.
  static Platform::Color Evaluate(const std::vector<Platform::Color>& gradient, float t);

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override;

 private:
  void SetFill(float f);
  void RefreshColors();
  void StartFever();
  void FeverEffects(bool active, bool animate);
  void KillAll();

  float m_feverIncreaseValue = 0.2f;
  bool m_feverModeActive = false;
  Platform::Color m_currentFillColor = Platform::Color::white();
  bool m_maskFillTweenActive = false;
  float m_targetFillAmount = 0;
  bool m_inCancelAnimation = false;
  std::vector<Platform::Tween> m_tweens;  // the effect animations
  Platform::Tween m_fillTween, m_feverTween, m_cancelTween;
  Platform::ScopedSubscription m_kill;
};

}  // namespace Nubra
