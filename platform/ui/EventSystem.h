#pragma once
// Pointer routing through the widget trees. A press goes to the topmost raycast target
// of the topmost canvas under it; the first handler above that graphic that wants
// presses gets the down, the up and (released over it, no drag) the click, and the first
// that wants drags gets the drag once the pointer moves past the drag threshold. A press
// that hits any raycast target is the UI's: the game (the joystick) never sees it.
#include "platform/math/Vector2.h"
#include "platform/window/WindowDriver.h"

namespace Platform {

class Graphic;
class Canvas;

struct UIEventSystem {
  // True when the UI took the event (for a move or an up: the press was the UI's).
  static bool HandlePointer(const WindowPointer& e);
  // Lays every live canvas out for the current screen size.
  static void LayoutAll();
  // The topmost raycast target under a screen point (after LayoutAll), or null.
  static Graphic* Raycast(Vector2 screenPoint);
  // Forgets every press (scene changes, tests).
  static void Reset();
  static constexpr float kDragThreshold = 10.0f;  // pixels
};

}  // namespace Platform
