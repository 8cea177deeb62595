/*
 * Keeps the pressed and interactable state of a control and shows it on its target graphic.
 * Pointer events, enabling and the two interaction setters change the flags, then call ApplyState,
 * which derives the state afresh and sets a tint or sprite. Button adds the click, which checks
 * the state again before it counts.
 */
#include "platform/ui/Selectable.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace Platform {

void Selectable::SetInteractable(bool v) {
  if (m_interactable == v) return;
  m_interactable = v;
  // A press in progress is dropped, so the control does not look pressed when it becomes
  // interactable again.
  if (!v) m_pressed = false;
  ApplyState();
}

void Selectable::SetGroupsAllowInteraction(bool allow) {
  if (m_groupsAllow == allow) return;
  m_groupsAllow = allow;
  ApplyState();
}

SelectionState Selectable::state() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (m_pressed) return SelectionState::Pressed;
  return SelectionState::Normal;
}

void Selectable::OnCreate() {
  if (!m_targetGraphic) m_targetGraphic = GetComponent<Graphic>();
}
void Selectable::OnEnable() { ApplyState(); }
void Selectable::OnDisable() {
  m_pressed = false;
  ApplyState();
}

void Selectable::OnPointerDown(const PointerEventData&) {
  if (!IsInteractable()) return;
  m_pressed = true;
  ApplyState();
}
void Selectable::OnPointerUp(const PointerEventData&) {
  // Cleared even when not interactable, so a press that began before the control was blocked does
  // not stick.
  m_pressed = false;
  ApplyState();
}

void Selectable::ApplyState() {
  Graphic* g = m_targetGraphic.get();
  if (!g) return;
  SelectionState s = state();
  if (m_transition == Transition::ColorTint) {
    Color c = s == SelectionState::Disabled  ? m_disabledColor
              : s == SelectionState::Pressed ? m_pressedColor
                                             : m_normalColor;
    g->SetTint(c * m_colorMultiplier);
  } else if (m_transition == Transition::SpriteSwap) {
    auto* image = dynamic_cast<Image*>(g);
    if (!image) return;
    // The image's own sprite is recorded once, before the first swap replaces it. Sprites set on
    // the image later are not picked up, and the next state change overwrites them.
    if (!m_normalSpriteKnown) {
      m_normalSprite = image->m_sprite;
      m_normalSpriteKnown = true;
    }
    const std::string& swap = s == SelectionState::Disabled  ? m_disabledSprite
                              : s == SelectionState::Pressed ? m_pressedSprite
                                                             : m_normalSprite;
    image->SetSprite(swap.empty() ? m_normalSprite : swap);
  }
}

void Button::OnPointerClick(const PointerEventData&) { Press(); }
void Button::Press() {
  if (!IsInteractable() || !isActiveAndEnabled()) return;
  // Counted before Clicked(), so code run from there sees the new count.
  ++m_clickCount;
  Clicked();
}

}  // namespace Platform
