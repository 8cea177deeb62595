/*
 * Connects input to the host: it registers the Joystick type with its fields, adds scenario
 * commands that play pointer, key and joystick input, and ties Input::EndFrame to the world's end
 * of frame. The commands check their JSON first and throw std::invalid_argument on a bad step,
 * before any input is fed. The pointer commands go through RouteScriptedPointer, while keys and
 * the joystick feed Input directly.
 */
#include "platform/input/InputModule.h"

#include <stdexcept>

#include "platform/host/Host.h"
#include "platform/input/Input.h"
#include "platform/input/Joystick.h"
#include "platform/templates/TypeRegistry.h"

namespace Platform {

namespace {

// The name in what starts the error text, so a failing step tells which command it was. Integers
// are accepted as well as fractions.
Vector2 Point(const nlohmann::json& step, const char* what) {
  if (!step.contains("x") || !step.contains("y") || !step["x"].is_number() || !step["y"].is_number())
    throw std::invalid_argument(std::string(what) + " needs numbers 'x' and 'y'");
  return {step["x"].get<float>(), step["y"].get<float>()};
}

// Only an empty or missing name is refused. The name is matched exactly later on, so "left" would
// not move the axis that "Left" does.
std::string KeyName(const nlohmann::json& step) {
  if (!step.contains("key") || !step["key"].is_string() || step["key"].get<std::string>().empty())
    throw std::invalid_argument("needs a key name 'key' (\"Left\", \"W\", ...)");
  return step["key"].get<std::string>();
}

}  // namespace

void RegisterInputTypes(TypeRegistry& types) {
  types.Register<Joystick>("Joystick")
      .Field("m_handleRange", &Joystick::m_handleRange)
      .Field("m_deadZone", &Joystick::m_deadZone)
      .Field("m_background", &Joystick::m_background);
}

// The joystick and boot handlers keep a reference to host, so it must outlive them.
void RegisterInputModule(Host& host) {
  RegisterInputTypes(host.types());

  auto& a = host.scenario();
  a.Register("pointer_down", "press the pointer at the screen point {\"x\",\"y\"} (pixels, origin bottom-left)",
             [](const nlohmann::json& s) { Input::RouteScriptedPointer(PointerStep::Down, Point(s, "pointer_down")); });
  a.Register("pointer_move", "drag the pointer to {\"x\",\"y\"}",
             [](const nlohmann::json& s) { Input::RouteScriptedPointer(PointerStep::Move, Point(s, "pointer_move")); });
  a.Register("pointer_up", "release the pointer at {\"x\",\"y\"}",
             [](const nlohmann::json& s) { Input::RouteScriptedPointer(PointerStep::Up, Point(s, "pointer_up")); });
  a.Register("key_down", "hold the key {\"key\"}", [](const nlohmann::json& s) { Input::FeedKey(KeyName(s), true); });
  a.Register("key_up", "release the key {\"key\"}", [](const nlohmann::json& s) { Input::FeedKey(KeyName(s), false); });
  // A joystick direction is played as a real drag: press at the screen centre, move by the
  // direction times the handle range; (0, 0) releases.
  a.Register("joystick", "steer the on-screen joystick to {\"x\",\"y\"} in [-1, 1]; (0, 0) releases",
             [&host](const nlohmann::json& s) {
               Vector2 d = Point(s, "joystick");
               if (d.x < -1 || d.x > 1 || d.y < -1 || d.y > 1)
                 throw std::invalid_argument("joystick 'x' and 'y' must lie in [-1, 1]");
               // Looked up at each step, since the scene may hold no joystick; the range then
               // falls back to 120.
               Joystick* stick = host.world().FindObjectOfType<Joystick>();
               float range = stick ? stick->m_handleRange : 120.0f;
               Vector2 centre = Input::screenSize() * 0.5f;
               if (d == Vector2::zero()) {
                 // Released where the pointer last was; with no finger down, FeedPointerUp does
                 // nothing.
                 Input::FeedPointerUp(Input::pointerPosition());
                 return;
               }
               // Only the first step presses; later ones continue the same drag.
               if (!Input::pointerPressed()) Input::FeedPointerDown(centre);
               // Read after the press, which may have changed the joystick's state. With no
               // pressed joystick, a 720x1280 screen and range 120, (0.5, -1) drags from (360,
               // 640) to (420, 520).
               Vector2 origin = stick && stick->pressed() ? stick->backgroundPosition() : centre;
               Input::FeedPointerMove(origin + d * range);
             });
  // Without this subscription a key pressed once would keep answering GetKeyDown in later frames.
  host.onBoot.Subscribe([&host] { host.world().onEndOfFrame.Subscribe([] { Input::EndFrame(); }); });
}

}  // namespace Platform
