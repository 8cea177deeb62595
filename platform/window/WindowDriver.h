#pragma once
// The game window: an SDL2 window with a GLES 3 context, real-time frames at the target
// frame rate with vsync, input from mouse, touch and keyboard, pause on focus loss and
// minimise, quit on close. Pointer events reach the UI first when it wants them.
#include <functional>
#include <memory>
#include <string>

#include "platform/host/FrameDriver.h"
#include "platform/math/Vector2.h"

namespace Platform {

class Host;

enum class PointerPhase { Down, Move, Up };

struct WindowPointer {
  int id = 0;  // 0 for the mouse, 1.. for fingers
  PointerPhase phase = PointerPhase::Down;
  Vector2 position;  // pixels from the bottom-left corner, in the game's screen size
};

// Where window input goes. The UI (when a widget tree exists) returns true for pointer
// events it consumed; the game's input state (Input::Feed*) gets the rest and every key.
struct WindowInput {
  static std::function<bool(const WindowPointer&)>& uiPointerHandler();
  static std::function<void(const WindowPointer&)>& gamePointerHandler();
  // Key names: "Left", "Right", "Up", "Down", "A", "D", "W", "S", "Escape", ...
  static std::function<void(const std::string& key, bool down)>& keyHandler();
  // Both are noted by a recording run as the player's input.
  static void DispatchPointer(const WindowPointer& e);
  static void DispatchKey(const std::string& key, bool down);
};

// The driver the host uses when a display exists; null when no window can be opened.
std::unique_ptr<FrameDriver> CreateWindowDriver(Host& host);

void RegisterWindowModule(Host& host);

}  // namespace Platform
