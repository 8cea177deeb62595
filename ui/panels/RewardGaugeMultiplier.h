#pragma once
// The win panel's multiplier needle: it sweeps to and fro over the multiplier zones while
// the paying button can be pressed; the zone under it is the multiplier paid. With
// x1 = -x0 the needle's ratio runs from 1 at the start of a sweep to 0 at its end, and the
// zone is the number of thresholds strictly below the ratio.
#include <functional>
#include <vector>

#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Routine.h"
#include "platform/tween/Curve.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"

namespace Nubra {

class PushButton;

class RewardGaugeMultiplier : public Platform::Component {
 public:
  std::function<void()> onMultiplierUpdateAction;
  // Designer-set.
  std::vector<Platform::Ref<PushButton>> m_rewardPushBtnArray;
  Platform::Ref<Platform::RectTransform> m_cursorRectTfm;
  Platform::Vector3 m_startRot;
  Platform::Vector2 m_xLocalPoses;  // x0, x1
  Platform::Vector2 m_yLocalPoses;  // y0, y1
  Platform::Curve m_yAnimationCurve;
  std::vector<Platform::Ref<Platform::RectTransform>> m_multiplierTextRectArray;
  std::vector<float> m_ratioStepValuesArray;
  std::vector<int> m_multiplierValueArray;
  Platform::Ref<Platform::SceneObject> m_blackVeilGO;

  int currentMultiplier = 1;
  bool alreadyClicked = false;

  // The zone of a ratio: how many thresholds lie strictly below it.
  static int ZoneIndex(float ratio, const std::vector<float>& thresholds);
  // The needle's ratio at a needle x: (x + x0) / (2 x0).
  static float Ratio(float x, float x0) { return x0 == 0 ? 0 : (x + x0) / (2 * x0); }

  void StartCursorLoop();
  void PauseLoop();
  void StopLoopOnClick();
  void ResetCursor();
  void OnRVMultiplyInteractableChange(bool v);
  void SetCursorVisible(bool v);
  int GetCurrentMultiplierIndex() const { return m_currentIndex; }
  void BounceMultiplier(int index);
  bool RewardPushBtnActiveisInteractable() const;
  // Ends every sequence and movement (the panel hides).
  void StopAll();
  bool isLooping() const { return m_isLooping; }
  float currentRatio() const { return m_currentRatio; }
  float animationDuration() const;

  void OnCreate() override;
  void OnEnable() override { alreadyClicked = false; }
  void OnDestroy() override;

 private:
  Platform::Routine Loop();
  void KillMoves();
  void UpdateIndex();

  Platform::Vector3 m_endRot;
  float m_totalXOffset = 0;
  float m_currentRatio = 0;
  int m_currentIndex = 0;
  bool m_isLooping = false;
  Platform::Tween m_xTween, m_yTween, m_rotTween, m_cursorScaleTween;
  std::vector<Platform::Tween> m_txtBounceTweenArray;
  Platform::RoutineHandle m_loop;
};

}  // namespace Nubra
