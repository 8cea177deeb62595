#pragma once
// Something the player can press: interactable or not (also through the canvas groups
// above it), with a look per state — normal, highlighted, pressed, selected, disabled —
// as a colour tint of its target graphic or a swap of its target image's sprite.
#include <string>

#include "platform/math/Color.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandler.h"

namespace Platform {

enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };
enum class Transition { None = 0, ColorTint = 1, SpriteSwap = 2 };

class Selectable : public Component, public PointerHandler {
 public:
  explicit Selectable(Steps steps = Steps::None) : Component(steps) {}
  bool m_interactable = true;
  Transition m_transition = Transition::ColorTint;
  Ref<Graphic> m_targetGraphic;
  Color m_normalColor = Color::white();
  Color m_highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color m_pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color m_selectedColor{0.96f, 0.96f, 0.96f, 1};
  Color m_disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float m_colorMultiplier = 1.0f;
  std::string m_highlightedSprite, m_pressedSprite, m_selectedSprite, m_disabledSprite;

  bool interactable() const { return m_interactable; }
  void SetInteractable(bool v);
  // Own flag and every canvas group above it.
  bool IsInteractable() const { return m_interactable && m_groupsAllow; }
  bool pressed() const { return m_pressed; }
  SelectionState state() const;
  void SetGroupsAllowInteraction(bool allow);

  bool WantsPress() const override { return true; }
  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 protected:
  void ApplyState();

 private:
  bool m_groupsAllow = true;
  bool m_pressed = false;
  std::string m_normalSprite;
  bool m_normalSpriteKnown = false;
};

}  // namespace Platform
