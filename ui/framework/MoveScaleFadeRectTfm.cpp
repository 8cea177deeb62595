/*
 * Takes a transform to one of its listed poses by animating alpha, anchors, anchored position and
 * scale side by side. A new pose first kills the tweens of the previous one, so two animations do
 * not write the same property. Either the canvas group or the transform may be absent; the other
 * part is still animated.
 */
#include "ui/framework/MoveScaleFadeRectTfm.h"

#include "platform/runtime/SceneObject.h"
#include "platform/tween/Tweens.h"

namespace Nubra {

using namespace Platform;

void MoveScaleFadeRectTfm::KillAll() {
  m_fadeTween.Kill();
  m_moveTween.Kill();
  m_scaleTween.Kill();
  m_anchorSequence.Kill();
}

void MoveScaleFadeRectTfm::SetNewPos(int i, bool instant) {
  // A bad index returns before anything is touched: the current index stays and running tweens go
  // on.
  if (i < 0 || size_t(i) >= posesArray.size()) return;
  m_currentIndex = i;
  KillAll();
  const RectTfmSnapInfo& pose = posesArray[size_t(i)];
  RectTransform* rt = m_rectTfm.get();
  CanvasGroup* group = m_canvasGroup.get();
  if (instant) {
    if (group) group->SetAlpha(pose.alpha);
    if (rt) {
      rt->SetAnchorMin(pose.anchorMin);
      rt->SetAnchorMax(pose.anchorMax);
      rt->SetAnchoredPosition(pose.anchoredPosition);
      rt->transform().SetLocalScale({pose.scale, pose.scale, pose.scale});
    }
    return;
  }
  // The finish callback hangs on the fade alone, so a pose change without a canvas group, or an
  // instant one, does not call it.
  if (group) {
    Ref<CanvasGroup> g = group;
    m_fadeTween = Tweens::To<float>([g] { return g ? g->alpha() : 0.0f; },
                                    [g](float a) {
                                      if (g) g->SetAlpha(a);
                                    },
                                    pose.alpha, m_duration)
                      .SetEase(Ease::Linear)
                      .SetLink(*group)
                      .OnComplete([this] {
                        if (onTweenFinishAction) onTweenFinishAction();
                      });
  }
  if (!rt) return;
  Ref<RectTransform> r = rt;
  // Gives the anchor and position tweens the same duration and ease. It captures by reference,
  // which holds because it is used only within this call.
  auto vec = [&](TweenGetter<Vector2> get, TweenSetter<Vector2> set, Vector2 to) {
    return Tweens::To<Vector2>(std::move(get), std::move(set), to, m_duration).SetEase(m_easeType);
  };
  // Join runs the second anchor tween alongside the first. With Append for both, the maximum would
  // wait until the minimum had arrived, and the rect would stretch on the way.
  m_anchorSequence = Tweens::Sequence()
                         .Append(vec([r] { return r ? r->anchorMin() : Vector2{}; },
                                     [r](Vector2 v) {
                                       if (r) r->SetAnchorMin(v);
                                     },
                                     pose.anchorMin))
                         .Join(vec([r] { return r ? r->anchorMax() : Vector2{}; },
                                   [r](Vector2 v) {
                                     if (r) r->SetAnchorMax(v);
                                   },
                                   pose.anchorMax))
                         .SetLink(*rt);
  m_moveTween = vec([r] { return r ? r->anchoredPosition() : Vector2{}; },
                    [r](Vector2 v) {
                      if (r) r->SetAnchoredPosition(v);
                    },
                    pose.anchoredPosition)
                    .SetLink(*rt);
  m_scaleTween = Tweens::Scale(rt->transform(), pose.scale, m_duration).SetEase(m_easeType);
}

}  // namespace Nubra
