#pragma once
// Pointer and keyboard state of the frame. Whatever produces input (the window, a scenario
// script, a test) feeds it through the Feed* calls; game code reads it. Screen points are in
// pixels with the origin at the bottom-left corner and y up.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/math/Vector2.h"
#include "platform/runtime/Event.h"

namespace Platform {

struct PointerEvent {
  int pointerId = 0;
  Vector2 position;
  Vector2 delta;  // movement since the previous event of this pointer
};

enum class PointerStep : uint8_t { Down, Move, Up };

struct Input {
  // Keys by name: "Left", "Right", "Up", "Down", "A", "D", "W", "S", "Space", "Escape", ...
  static bool GetKey(std::string_view key);
  static bool GetKeyDown(std::string_view key);  // pressed during this frame
  static bool GetKeyUp(std::string_view key);    // released during this frame
  // "Horizontal" (Left/A = -1, Right/D = +1) and "Vertical" (Down/S = -1, Up/W = +1);
  // 0 for unknown axes.
  static float GetAxis(std::string_view axis);

  static bool pointerPressed();
  static Vector2 pointerPosition();
  static Vector2 screenSize();
  static void SetScreenSize(Vector2 size);

  // Raised as pointer input arrives (on the main thread).
  static Event<const PointerEvent&>& onPointerDown();
  static Event<const PointerEvent&>& onPointerMove();
  static Event<const PointerEvent&>& onPointerUp();

  static void FeedKey(std::string_view key, bool down);
  static void FeedPointerDown(Vector2 position, int pointerId = 0);
  static void FeedPointerMove(Vector2 position, int pointerId = 0);
  static void FeedPointerUp(Vector2 position, int pointerId = 0);
  // Scripted pointer steps take the route of real presses: the window module routes them
  // UI-first; without it they go straight into this state.
  static std::function<void(PointerStep, Vector2, int pointerId)>& scriptedPointerRoute();
  static void RouteScriptedPointer(PointerStep step, Vector2 position, int pointerId = 0);
  // Ends the frame: this frame's presses and releases are forgotten.
  static void EndFrame();
  // Everything released, subscribers kept (tests, scene changes).
  static void Reset();
};

}  // namespace Platform
