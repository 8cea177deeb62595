#include "platform/input/Input.h"

#include <map>
#include <set>

namespace Platform {

namespace {

struct State {
  std::set<std::string, std::less<>> held, pressed, released;
  bool pointer = false;
  int pointerId = 0;
  Vector2 position;
  Vector2 screen{720, 1280};  // the default portrait window
  Event<const PointerEvent&> down, move, up;
};

State& S() {
  static State s;
  return s;
}

bool Held(std::string_view k) { return S().held.contains(k); }

}  // namespace

bool Input::GetKey(std::string_view key) { return Held(key); }
bool Input::GetKeyDown(std::string_view key) { return S().pressed.contains(key); }
bool Input::GetKeyUp(std::string_view key) { return S().released.contains(key); }

float Input::GetAxis(std::string_view axis) {
  float v = 0;
  if (axis == "Horizontal") {
    if (Held("Left") || Held("A")) v -= 1;
    if (Held("Right") || Held("D")) v += 1;
  } else if (axis == "Vertical") {
    if (Held("Down") || Held("S")) v -= 1;
    if (Held("Up") || Held("W")) v += 1;
  }
  return v;
}

bool Input::pointerPressed() { return S().pointer; }
Vector2 Input::pointerPosition() { return S().position; }
Vector2 Input::screenSize() { return S().screen; }
void Input::SetScreenSize(Vector2 size) {
  if (size.x > 0 && size.y > 0) S().screen = size;
}

Event<const PointerEvent&>& Input::onPointerDown() { return S().down; }
Event<const PointerEvent&>& Input::onPointerMove() { return S().move; }
Event<const PointerEvent&>& Input::onPointerUp() { return S().up; }

void Input::FeedKey(std::string_view key, bool down) {
  State& s = S();
  std::string k(key);
  if (down && !s.held.contains(k)) {
    s.held.insert(k);
    s.pressed.insert(k);
  } else if (!down && s.held.contains(k)) {
    s.held.erase(k);
    s.released.insert(k);
  }
}

void Input::FeedPointerDown(Vector2 p, int id) {
  State& s = S();
  s.pointer = true;
  s.pointerId = id;
  s.position = p;
  s.down.Invoke({id, p, {}});
}

void Input::FeedPointerMove(Vector2 p, int id) {
  State& s = S();
  Vector2 delta = p - s.position;
  s.position = p;
  if (s.pointer) s.move.Invoke({id, p, delta});
}

void Input::FeedPointerUp(Vector2 p, int id) {
  State& s = S();
  if (!s.pointer) return;
  s.position = p;
  s.pointer = false;
  s.up.Invoke({id, p, {}});
}

void Input::EndFrame() {
  S().pressed.clear();
  S().released.clear();
}

void Input::Reset() {
  State& s = S();
  s.held.clear();
  s.pressed.clear();
  s.released.clear();
  s.pointer = false;
}

}  // namespace Platform
