#pragma once
// The clickable button: a selectable that raises onClick when a press is released over it.
#include <functional>

#include "platform/runtime/Event.h"
#include "platform/runtime/Handle.h"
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

// Listens to a button's clicks and ends with whichever side goes first: a listener that
// outlives its button (a screen whose close button was destroyed first) unsubscribes from
// nothing instead of from a freed event.
class ClickSubscription {
 public:
  ClickSubscription() = default;
  ClickSubscription(Button& button, std::function<void()> callback)
      : m_button(&button), m_id(button.onClick.Subscribe(std::move(callback))) {}
  ClickSubscription(ClickSubscription&& o) noexcept : m_button(o.m_button), m_id(o.m_id) { o.m_button.reset(); }
  ClickSubscription& operator=(ClickSubscription&& o) noexcept {
    if (this != &o) {
      Reset();
      m_button = o.m_button;
      m_id = o.m_id;
      o.m_button.reset();
    }
    return *this;
  }
  ~ClickSubscription() { Reset(); }
  void Reset() {
    if (Button* b = m_button.get()) b->onClick.Unsubscribe(m_id);
    m_button.reset();
  }

 private:
  Ref<Button> m_button;
  SubscriptionId m_id = 0;
};

}  // namespace Platform
