#pragma once
// The floating on-screen joystick: a press anywhere places it, dragging steers it. Its
// direction has components in [-1, 1], length at most 1, zero while released or inside the
// dead zone, pointing from the press point to the finger (screen up = +y).
#include "platform/input/Input.h"
#include "platform/math/Vector2.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/SceneObject.h"

namespace Platform {

class Joystick : public Component {
 public:
  float m_handleRange = 120.0f;   // pixels from the centre to full deflection
  float m_deadZone = 0.1f;        // fraction of the range that reads as zero
  Ref<SceneObject> m_background;  // the visible ring; shown only while allowed and pressed

  // Raised at each press on any joystick.
  static Event<>& onPointerDown();

  Vector2 Direction() const { return m_direction; }
  bool pressed() const { return m_pressed; }
  Vector2 backgroundPosition() const { return m_center; }
  bool backgroundVisible() const { return m_backgroundVisible; }
  // The game allows the background only in play; allowing it during a press shows it.
  void SetBackgroundAllowed(bool allowed);

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Down(const PointerEvent& e);
  void Move(const PointerEvent& e);
  void Up(const PointerEvent& e);
  void ShowBackground(bool visible);

  Vector2 m_direction;
  Vector2 m_center;
  bool m_pressed = false;
  int m_pointerId = 0;  // the finger that placed the stick; other fingers neither steer nor release it
  bool m_allowed = false;
  bool m_backgroundVisible = false;
  ScopedSubscription m_down, m_move, m_up;
};

}  // namespace Platform
