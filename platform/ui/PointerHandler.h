#pragma once
// What a component implements to take the pointer from the event system. The system
// finds, from the topmost graphic under a press up through its parents, the first
// handler that wants presses and the first that wants drags.
#include "platform/math/Vector2.h"

namespace Platform {

struct PointerEventData {
  int pointerId = 0;
  Vector2 position;
  Vector2 pressPosition;
  Vector2 delta;
};

class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual bool WantsPress() const { return false; }
  virtual bool WantsDrag() const { return false; }
  virtual void OnPointerDown(const PointerEventData&) {}
  // Always follows a down; `click` tells whether a click follows (released over it, no drag).
  virtual void OnPointerUp(const PointerEventData&) {}
  virtual void OnPointerClick(const PointerEventData&) {}
  virtual void OnBeginDrag(const PointerEventData&) {}
  virtual void OnDrag(const PointerEventData&) {}
  virtual void OnEndDrag(const PointerEventData&) {}
};

}  // namespace Platform
