/*
 * Tweens a canvas group's alpha through SetAlpha, whose clamp holds an overshooting ease within 0
 * to 1; once the group is gone, the getter reads 0 and the setter does nothing.
 */
#include "platform/ui/CanvasGroupFade.h"

#include "platform/runtime/Handle.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"

namespace Platform {

Tween FadeAlpha(CanvasGroup& group, float alpha, float duration) {
  Ref<CanvasGroup> ref = &group;
  return Tweens::To<float>([ref] { return ref ? ref->alpha() : 0.0f; },
                           [ref](float a) {
                             if (ref) ref->SetAlpha(a);
                           },
                           alpha, duration)
      .SetLink(group);
}

}  // namespace Platform
