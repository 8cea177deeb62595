/*
 * Keeps the keys and fingers that are down in one process-wide State. The Feed calls update it and
 * then raise the pointer events, so a subscriber that queries Input already sees the new position.
 * Key presses and releases gather in two sets that last until EndFrame clears them, so EndFrame
 * has to run once per frame, after the readers. There is no locking here.
 */
#include "platform/input/Input.h"

#include <array>
#include <set>

#include "platform/runtime/ProcessServices.h"

namespace Platform {

namespace {

// A finger (or the mouse) that is down, with its last position: each one's moves and
// release are its own, so lifting one finger leaves the others down.
struct Finger {
  int id = 0;
  Vector2 position;
};
constexpr int kMaxFingers = 10;

// Only the first fingerCount entries of fingers are valid. The position is that of the latest
// pointer event of whichever finger, and it stays after the last one lifts.
struct State {
  std::set<std::string, std::less<>> held, pressed, released;
  std::array<Finger, kMaxFingers> fingers{};
  int fingerCount = 0;
  Vector2 position;
  Vector2 screen{720, 1280};  // the default portrait window
  Event<const PointerEvent&> down, move, up;
};

// The first use creates the state and, once per process, registers Reset with ProcessServices.
State& S() {
  static State s;
  static const bool registered = ProcessServices::AddReset("Input", &Input::Reset);
  (void)registered;
  return s;
}

bool Held(std::string_view k) { return S().held.contains(k); }

// The pointer stays good only until the next release, which may move another finger into that
// slot.
Finger* FindFinger(int id) {
  State& s = S();
  for (int i = 0; i < s.fingerCount; ++i)
    if (s.fingers[size_t(i)].id == id) return &s.fingers[size_t(i)];
  return nullptr;
}

}  // namespace

bool Input::GetKey(std::string_view key) { return Held(key); }
bool Input::GetKeyDown(std::string_view key) { return S().pressed.contains(key); }
bool Input::GetKeyUp(std::string_view key) { return S().released.contains(key); }

// Two keys of one direction count once, and opposite directions cancel: Left with A gives -1, Left
// with D gives 0.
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

bool Input::pointerPressed() { return S().fingerCount > 0; }
Vector2 Input::pointerPosition() { return S().position; }
std::function<void(PointerStep, Vector2, int)>& Input::scriptedPointerRoute() {
  static std::function<void(PointerStep, Vector2, int)> route;
  return route;
}

// An installed route takes the step over completely; the Feed calls run only when none is set.
void Input::RouteScriptedPointer(PointerStep step, Vector2 position, int pointerId) {
  if (auto& route = scriptedPointerRoute()) {
    route(step, position, pointerId);
    return;
  }
  switch (step) {
    case PointerStep::Down: FeedPointerDown(position, pointerId); break;
    case PointerStep::Move: FeedPointerMove(position, pointerId); break;
    case PointerStep::Up: FeedPointerUp(position, pointerId); break;
  }
}

Vector2 Input::screenSize() { return S().screen; }
void Input::SetScreenSize(Vector2 size) {
  // A size with a zero or negative side is ignored and the previous one stays.
  if (size.x > 0 && size.y > 0) S().screen = size;
}

Event<const PointerEvent&>& Input::onPointerDown() { return S().down; }
Event<const PointerEvent&>& Input::onPointerMove() { return S().move; }
Event<const PointerEvent&>& Input::onPointerUp() { return S().up; }

void Input::FeedKey(std::string_view key, bool down) {
  State& s = S();
  std::string k(key);
  // Repeated downs of a held key are dropped, so key repeat does not look like a new press. A key
  // that goes down and up within one frame is in both pressed and released, though no longer held.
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
  Finger* f = FindFinger(id);
  // A down for an id that is already down reuses its slot and raises the event again.
  if (!f) {
    if (s.fingerCount >= kMaxFingers) return;  // more fingers than a screen reports
    f = &s.fingers[size_t(s.fingerCount++)];
    f->id = id;
  }
  f->position = p;
  s.position = p;
  s.down.Invoke({id, p, {}});
}

void Input::FeedPointerMove(Vector2 p, int id) {
  State& s = S();
  s.position = p;
  Finger* f = FindFinger(id);
  if (!f) return;  // hovering: no drag
  // Measured from this finger's own last position, not the shared one: (10, 10) to (14, 9) gives
  // (4, -1).
  Vector2 delta = p - f->position;
  f->position = p;
  s.move.Invoke({id, p, delta});
}

void Input::FeedPointerUp(Vector2 p, int id) {
  State& s = S();
  Finger* f = FindFinger(id);
  if (!f) return;
  *f = s.fingers[size_t(--s.fingerCount)];
  // The last finger has just filled the freed slot (lifting the first of A, B, C leaves C, B), so
  // f no longer means the lifted finger and the event uses the id argument.
  s.position = p;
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
  s.fingerCount = 0;
}

}  // namespace Platform
