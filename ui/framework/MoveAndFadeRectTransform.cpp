/*
 * Moves one transform between its two states with separate tweens for the slide and the fade.
 * SetVisible stores the new state, cancels the running tweens, then either writes the end values
 * or starts new tweens.
 */
#include "ui/framework/MoveAndFadeRectTransform.h"

#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroupFade.h"

namespace Nubra {

using namespace Platform;

const std::array<Vector2, 2>& MoveAndFadeRectTransform::PosesArray() {
  // The flag makes this a one-time sample, so the first call has to come while the transform rests
  // at its shown place. Shown at (10, 20) with an offset of (0, -100), the hidden position is (10,
  // -80).
  if (!m_posesKnown) {
    m_posesKnown = true;
    Vector2 shown = m_rectTfm ? m_rectTfm->anchoredPosition() : Vector2{};
    m_posesArray = {shown + m_HideOffset, shown};
  }
  return m_posesArray;
}

void MoveAndFadeRectTransform::SetVisible(bool visible, bool instant) {
  m_isVisible = visible;
  m_fadeTween.Kill();
  bool move = UseMoveTween();
  if (move) m_moveTween.Kill();
  float alpha = visible ? 1.0f : 0.0f;
  Vector2 target = move ? PosesArray()[visible ? 1 : 0] : Vector2{};
  // The instant path writes the end values and returns, so neither finish callback is called from
  // it.
  if (instant) {
    if (CanvasGroup* g = m_canvasGroup.get()) g->SetAlpha(alpha);
    if (move) m_rectTfm->SetAnchoredPosition(target);
    return;
  }
  if (CanvasGroup* g = m_canvasGroup.get()) {
    m_fadeTween = FadeAlpha(*g, alpha, m_duration).SetEase(Ease::Linear).OnComplete([this] {
      if (onTweenFinishAction) onTweenFinishAction();
    });
  }
  if (move) {
    Ref<RectTransform> rt = m_rectTfm;
    m_moveTween = Tweens::To<Vector2>([rt] { return rt ? rt->anchoredPosition() : Vector2{}; },
                                      [rt](Vector2 p) {
                                        if (rt) rt->SetAnchoredPosition(p);
                                      },
                                      target, m_duration)
                      .SetEase(m_easeType)
                      .SetLink(*m_rectTfm)
                      .OnComplete([this] {
                        if (onMoveTweenFinishAction) onMoveTweenFinishAction();
                      });
  }
}

void MoveAndFadeRectTransform::OnDestroy() {
  m_fadeTween.Kill();
  m_moveTween.Kill();
}

}  // namespace Nubra
