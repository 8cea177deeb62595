/*
 * Builds two tweens that read and write a rect transform through getter and setter closures. Each
 * starts from the rect's current value and is linked to the rect.
 */
#include "ui/chests/RectTweens.h"

#include "platform/runtime/Handle.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"

namespace Nubra {

using namespace Platform;

Tween MoveAnchored(RectTransform& rect, Vector2 to, float duration) {
  // The closures outlive this call, so they hold a weak handle and test it on each use instead of
  // keeping the reference.
  Ref<RectTransform> r = &rect;
  return Tweens::To<Vector2>([r] { return r ? r->anchoredPosition() : Vector2{}; },
                             [r](Vector2 p) {
                               if (r) r->SetAnchoredPosition(p);
                             },
                             to, duration)
      .SetLink(rect);
}

Tween SizeTo(RectTransform& rect, Vector2 to, float duration) {
  Ref<RectTransform> r = &rect;
  return Tweens::To<Vector2>([r] { return r ? r->m_sizeDelta : Vector2{}; },
                             [r](Vector2 s) {
                               if (r) r->SetSizeDelta(s);
                             },
                             to, duration)
      .SetLink(rect);
}

}  // namespace Nubra
