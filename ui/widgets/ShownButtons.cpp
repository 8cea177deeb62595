/*
 * Judges visibility by walking from a component up through its parents, and clicks by sending
 * pointer events instead of calling the button. PressButton takes its point from ButtonCentre,
 * which runs the layout first so the position is current.
 */
#include "ui/widgets/ShownButtons.h"

#include "platform/runtime/Handle.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/window/WindowDriver.h"
#include "ui/widgets/PushButton.h"

namespace Nubra {

using namespace Platform;

bool IsShown(const Component& c) {
  if (!c.isActiveAndEnabled()) return false;
  bool canvas = false;
  float alpha = 1;
  for (const Transform* t = &c.transform(); t; t = t->parent()) {
    SceneObject& o = t->sceneObject();
    // Alphas multiply up to the root: 0.1 inside 0.05 gives 0.005, which hides the button though
    // neither group would alone.
    if (auto* g = o.GetComponent<CanvasGroup>()) alpha *= g->alpha();
    if (auto* cv = o.GetComponent<Canvas>(); cv && cv->isActiveAndEnabled()) canvas = true;
  }
  return canvas && alpha > 0.01f;
}

std::vector<PushButton*> ShownButtons(World& world, const std::string& name) {
  std::vector<PushButton*> all, out;
  world.FindObjectsOfType(all);
  for (PushButton* b : all)
    if ((name.empty() || b->sceneObject().name() == name) && IsShown(*b)) out.push_back(b);
  return out;
}

Vector2 ButtonCentre(PushButton& b) {
  UIEventSystem::LayoutAll();
  RectTransform* rt = b.rectTransform();
  return rt ? rt->screenCenter() : Vector2{};
}

bool PressButton(PushButton& b) {
  // A click handler may destroy the button, so the handle is tested before the count is read
  // again.
  Ref<PushButton> ref = &b;
  int before = b.clickCount();
  Vector2 p = ButtonCentre(b);
  WindowInput::DispatchPointer({0, PointerPhase::Down, p});
  WindowInput::DispatchPointer({0, PointerPhase::Up, p});
  return ref && ref->clickCount() != before;
}

}  // namespace Nubra
