#pragma once
// Two-state (hidden / shown) animator of one rect transform: it slides by m_HideOffset
// and fades its canvas group. The shown position is the anchored position at first use.
#include <array>
#include <functional>

#include "platform/math/Vector2.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace Nubra {

class MoveAndFadeRectTransform : public Platform::Component {
 public:
  std::function<void()> onTweenFinishAction;
  std::function<void()> onMoveTweenFinishAction;
  Platform::Ref<Platform::CanvasGroup> m_canvasGroup;
  Platform::Ref<Platform::RectTransform> m_rectTfm;
  Platform::Vector2 m_HideOffset;
  Platform::Ease m_easeType = Platform::Ease::OutQuad;
  float m_duration = 0.5f;

  void SetVisible(bool visible, bool instant);
  void SetVisible(int posIndex, bool instant) { SetVisible(posIndex == 1, instant); }
  bool IsVisible() const { return m_isVisible; }
  bool UseMoveTween() const { return m_HideOffset != Platform::Vector2::zero() && m_rectTfm; }
  bool UseFadeTween() const { return bool(m_canvasGroup); }
  // [0] hidden, [1] shown; computed once, on first use.
  const std::array<Platform::Vector2, 2>& PosesArray();

  void OnDestroy() override;

 private:
  Platform::Tween m_fadeTween;
  Platform::Tween m_moveTween;
  std::array<Platform::Vector2, 2> m_posesArray;
  bool m_posesKnown = false;
  bool m_isVisible = false;
};

}  // namespace Nubra
