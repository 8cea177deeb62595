/*
 * Swings a cursor to and fro over a row of multiplier zones and keeps the value of the zone it is
 * in. StartCursorLoop starts the Loop routine, which waits for a usable reward button, resets the
 * cursor, starts three endless tweens and then has UpdateIndex turn the cursor's position into a
 * zone each frame. A zone change sets currentMultiplier and calls onMultiplierUpdateAction.
 * StopLoopOnClick settles the zone and halts the swing, and OnDestroy ends the routine and the
 * tweens through StopAll.
 */
#include "ui/panels/RewardGaugeMultiplier.h"

#include "app/core/ApplicationManager.h"
#include "platform/runtime/SceneObject.h"
#include "platform/tween/Tweens.h"
#include "ui/audio/GameSounds.h"
#include "ui/widgets/PushButton.h"

namespace Nubra {

using namespace Platform;

// Counts the limits strictly below the ratio, so the result runs from 0 to the number of limits
// and a ratio equal to a limit stays in the lower zone. With limits 0.2, 0.5 and 0.8, a ratio of
// 0.5 gives 1 and 0.6 gives 2.
int RewardGaugeMultiplier::ZoneIndex(float ratio, const std::vector<float>& thresholds) {
  int n = 0;
  for (float t : thresholds)
    if (t < ratio) ++n;
  return n;
}

float RewardGaugeMultiplier::animationDuration() const {
  return ApplicationManager::config().ui.gaugeMultiplierRVLoopDuration;
}

void RewardGaugeMultiplier::OnCreate() {
  m_endRot = {0, 0, -m_startRot.z};
  m_totalXOffset = 2 * m_xLocalPoses.x;
  // One tween slot for each label: BounceMultiplier indexes this array after checking only the
  // size of the label array.
  m_txtBounceTweenArray.resize(m_multiplierTextRectArray.size());
}

void RewardGaugeMultiplier::OnDestroy() { StopAll(); }

bool RewardGaugeMultiplier::RewardPushBtnActiveisInteractable() const {
  const GameDatas& d = ApplicationManager::datas();
  // An unused fake video, when enabled, is enough whatever state the buttons are in. Otherwise the
  // first button active in the hierarchy decides, and with none the answer is false.
  if (!d.fakeRVclaimMultiplierUsed() && ApplicationManager::config().application.enableFakeRV) return true;
  for (auto& b : m_rewardPushBtnArray)
    if (PushButton* button = b.get(); button && button->sceneObject().activeInHierarchy()) return button->clickable();
  return false;
}

void RewardGaugeMultiplier::KillMoves() {
  m_xTween.Kill();
  m_yTween.Kill();
  m_rotTween.Kill();
}

void RewardGaugeMultiplier::ResetCursor() {
  KillMoves();
  if (RectTransform* c = m_cursorRectTfm.get()) {
    c->SetAnchoredPosition({m_xLocalPoses.x, m_yLocalPoses.x});
    c->transform().SetLocalEulerAngles(m_startRot);
    c->transform().SetLocalScale(Vector3::one());
  }
  m_currentRatio = 0;
  m_cursorScaleTween.Kill();
  for (size_t i = 0; i < m_multiplierTextRectArray.size(); ++i) {
    if (i < m_txtBounceTweenArray.size()) m_txtBounceTweenArray[i].Kill();
    if (RectTransform* t = m_multiplierTextRectArray[i].get()) t->transform().SetLocalScale(Vector3::one());
  }
}

void RewardGaugeMultiplier::StartCursorLoop() {
  // Without this, a second start would leave two Loop routines running side by side.
  if (m_loop) StopRoutine(m_loop);
  m_loop = StartRoutine(Loop());
}

Routine RewardGaugeMultiplier::Loop() {
  while (!RewardPushBtnActiveisInteractable()) co_await Wait::NextFrame();
  ResetCursor();
  RectTransform* c = m_cursorRectTfm.get();
  if (!c) co_return;
  Ref<RectTransform> rt = c;
  float d = animationDuration();
  m_xTween = Tweens::To<float>([rt] { return rt ? rt->anchoredPosition().x : 0.0f; },
                               [rt](float x) {
                                 if (rt) rt->SetAnchoredPosition({x, rt->anchoredPosition().y});
                               },
                               m_xLocalPoses.y, d)
                 .SetEase(Ease::Linear)
                 .SetLoops(-1, LoopType::Yoyo)
                 .SetLink(*c);
  // Both position tweens write the same anchored position, so each setter keeps the other axis as
  // it is. This one takes half the time: with d at 2 seconds, y goes out and back, 1 second each
  // way, during one crossing in x.
  auto y = Tweens::To<float>([rt] { return rt ? rt->anchoredPosition().y : 0.0f; },
                             [rt](float v) {
                               if (rt) rt->SetAnchoredPosition({rt->anchoredPosition().x, v});
                             },
                             m_yLocalPoses.y, d / 2)
               .SetLoops(-1, LoopType::Yoyo)
               .SetLink(*c);
  if (!m_yAnimationCurve.empty())
    y.SetEase(m_yAnimationCurve);
  else
    y.SetEase(Ease::InOutSine);
  m_yTween = y;
  m_rotTween = Tweens::RotateLocal(c->transform(), m_endRot, d).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
  m_isLooping = true;
  // No zone has the index -1, so the first UpdateIndex counts as a change and sets
  // currentMultiplier even in zone 0.
  m_currentIndex = -1;
  while (m_isLooping) {
    UpdateIndex();
    co_await Wait::NextFrame();
  }
}

void RewardGaugeMultiplier::UpdateIndex() {
  RectTransform* c = m_cursorRectTfm.get();
  if (!c) return;
  m_currentRatio = Ratio(c->anchoredPosition().x, m_xLocalPoses.x);
  int index = ZoneIndex(m_currentRatio, m_ratioStepValuesArray);
  if (index == m_currentIndex) return;
  m_currentIndex = index;
  GameSounds::PlayCue(SoundCue::Needle);
  if (index >= 0 && size_t(index) < m_multiplierValueArray.size())
    currentMultiplier = m_multiplierValueArray[size_t(index)];
  BounceMultiplier(index);
  if (m_isLooping) GameSounds::PlayCue(SoundCue::Needle);
  if (onMultiplierUpdateAction) onMultiplierUpdateAction();
}

void RewardGaugeMultiplier::BounceMultiplier(int index) {
  if (index < 0 || size_t(index) >= m_multiplierTextRectArray.size()) return;
  RectTransform* t = m_multiplierTextRectArray[size_t(index)].get();
  if (!t) return;
  // A punch cut short leaves the label at an in-between scale, so the scale is put back to one
  // before the next punch starts from it.
  m_txtBounceTweenArray[size_t(index)].Kill();
  t->transform().SetLocalScale(Vector3::one());
  m_txtBounceTweenArray[size_t(index)] = Tweens::PunchScale(t->transform(), Vector3::one() * 0.2f, 0.3f, 2, 0.4f);
}

// The tweens are paused, not killed, so SetCursorVisible can resume them. The cleared flag ends
// Loop at its next check.
void RewardGaugeMultiplier::PauseLoop() {
  m_isLooping = false;
  m_xTween.Pause();
  m_yTween.Pause();
  m_rotTween.Pause();
}

void RewardGaugeMultiplier::StopLoopOnClick() {
  // The zone where the player pressed is the one paid, even between two frames' checks.
  UpdateIndex();
  PauseLoop();
  if (RectTransform* c = m_cursorRectTfm.get()) {
    m_cursorScaleTween.Kill();
    c->transform().SetLocalScale(Vector3::one());
    m_cursorScaleTween = Tweens::PunchScale(c->transform(), Vector3::one() * 0.2f, 0.4f, 2, 0.4f);
  }
  BounceMultiplier(m_currentIndex);
}

void RewardGaugeMultiplier::OnRVMultiplyInteractableChange(bool v) { SetCursorVisible(v); }

void RewardGaugeMultiplier::SetCursorVisible(bool v) {
  // With alreadyClicked set, a call with true still lifts the veil but does not restart the swing.
  if (v && !alreadyClicked) {
    m_xTween.Play();
    m_yTween.Play();
    m_rotTween.Play();
  } else if (!v) {
    m_xTween.Pause();
    m_yTween.Pause();
    m_rotTween.Pause();
  }
  if (SceneObject* veil = m_blackVeilGO.get()) veil->SetActive(!v);
  if (!v)
    for (size_t i = 0; i < m_multiplierTextRectArray.size(); ++i) {
      if (i < m_txtBounceTweenArray.size()) m_txtBounceTweenArray[i].Kill();
      if (RectTransform* t = m_multiplierTextRectArray[i].get()) t->transform().SetLocalScale(Vector3::one());
    }
}

void RewardGaugeMultiplier::StopAll() {
  m_isLooping = false;
  if (m_loop) StopRoutine(m_loop);
  // The emptied handle keeps a later StartCursorLoop from stopping a routine that has already been
  // stopped.
  m_loop = {};
  KillMoves();
  m_cursorScaleTween.Kill();
  for (auto& t : m_txtBounceTweenArray) t.Kill();
}

}  // namespace Nubra
