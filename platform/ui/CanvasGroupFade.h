#pragma once
// The one way to animate a canvas group's alpha: the tween reads and writes through a weak
// handle and dies with the group.
namespace Platform {

class CanvasGroup;
class Tween;

// Tweens `group`'s alpha to `alpha` over `duration` seconds (default ease; set another on the result).
Tween FadeAlpha(CanvasGroup& group, float alpha, float duration);

}  // namespace Platform
