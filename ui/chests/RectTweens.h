#pragma once
// Anchored-position and size tweens of a rect transform through a weak handle (they die
// with the rect).
#include "platform/math/Vector2.h"
#include "platform/tween/Tween.h"

namespace Platform {
class RectTransform;
}

namespace Nubra {

Platform::Tween MoveAnchored(Platform::RectTransform& rect, Platform::Vector2 to, float duration);
Platform::Tween SizeTo(Platform::RectTransform& rect, Platform::Vector2 to, float duration);

}  // namespace Nubra
