#pragma once
// An animator of one rect transform between named states: position, anchors, uniform
// scale and alpha per state. State 0 is the hidden one.
#include <functional>
#include <string>
#include <vector>

#include "platform/math/Vector2.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace Nubra {

struct RectTfmSnapInfo {
  std::string stateName;
  Platform::Vector2 anchoredPosition;
  Platform::Vector2 anchorMin{0.5f, 0.5f};
  Platform::Vector2 anchorMax{0.5f, 0.5f};
  float scale = 1;
  float alpha = 1;
};

class MoveScaleFadeRectTfm : public Platform::Component {
 public:
  std::function<void()> onTweenFinishAction;
  Platform::Ref<Platform::CanvasGroup> m_canvasGroup;
  Platform::Ref<Platform::RectTransform> m_rectTfm;
  std::vector<RectTfmSnapInfo> posesArray;
  Platform::Ease m_easeType = Platform::Ease::OutQuad;
  float m_duration = 0.5f;

  // Out-of-range indices are ignored (nothing to move to).
  void SetNewPos(int posIndex, bool instant);
  bool IsVisible() const { return m_currentIndex == 0; }
  int currentIndex() const { return m_currentIndex; }

  void OnDestroy() override { KillAll(); }

 private:
  void KillAll();
  Platform::Tween m_fadeTween, m_moveTween, m_scaleTween, m_anchorSequence;
  int m_currentIndex = 0;
};

}  // namespace Nubra
