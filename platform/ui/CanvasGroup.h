#pragma once
// Alpha and input switches for a whole branch of the UI: the alpha multiplies every
// graphic below; a group that is not interactable makes the selectables below
// unclickable; one that does not block raycasts lets the pointer through its graphics.
#include "platform/runtime/Component.h"

namespace Platform {

class CanvasGroup : public Component {
 public:
  float m_alpha = 1.0f;
  bool m_interactable = true;
  bool m_blocksRaycasts = true;

  float alpha() const { return m_alpha; }
  void SetAlpha(float a) { m_alpha = a < 0 ? 0 : (a > 1 ? 1 : a); }
  bool interactable() const { return m_interactable; }
  void SetInteractable(bool v) { m_interactable = v; }
  bool blocksRaycasts() const { return m_blocksRaycasts; }
  void SetBlocksRaycasts(bool v) { m_blocksRaycasts = v; }
};

// Clips everything below it to its rectangle (its screen bounding box).
class RectMask : public Component {};

}  // namespace Platform
