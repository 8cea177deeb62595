#pragma once
// The clickable button: a selectable that raises onClick when a press is released over it.
#include "platform/runtime/Event.h"
#include "platform/ui/Selectable.h"

namespace Platform {

class Button : public Selectable {
 public:
  using Selectable::Selectable;
  Event<> onClick;
  void OnPointerClick(const PointerEventData& e) override;
  // As a click by the player (ignored while not interactable).
  void Press();
  // Clicks accepted so far (scripted clicks check that theirs arrived).
  int clickCount() const { return m_clickCount; }

 protected:
  // Called on each accepted click before onClick; subclasses add their feedback.
  virtual void Clicked() { onClick.Invoke(); }

 private:
  int m_clickCount = 0;
};

}  // namespace Platform
