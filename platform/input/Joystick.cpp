/*
 * Turns pointer events into a steering direction. While enabled, the component listens for press,
 * move and release: a press fixes the centre and the owning pointer, moves of that pointer set the
 * direction from the centre, and its release zeroes it.
 */
#include "platform/input/Joystick.h"

#include <algorithm>

namespace Platform {

Event<>& Joystick::onPointerDown() {
  static Event<> e;
  return e;
}

void Joystick::OnCreate() { ShowBackground(false); }

void Joystick::OnEnable() {
  m_down = Listen(Input::onPointerDown(), [this](const PointerEvent& e) { Down(e); });
  m_move = Listen(Input::onPointerMove(), [this](const PointerEvent& e) { Move(e); });
  m_up = Listen(Input::onPointerUp(), [this](const PointerEvent& e) { Up(e); });
}

void Joystick::OnDisable() {
  m_down.Reset();
  m_move.Reset();
  m_up.Reset();
  // No release arrives once the subscriptions are gone, so the press must end here or the stick
  // would stay held.
  m_pressed = false;
  m_direction = {};
  ShowBackground(false);
}

void Joystick::SetBackgroundAllowed(bool allowed) {
  m_allowed = allowed;
  if (allowed && m_pressed) ShowBackground(true);
  if (!allowed) ShowBackground(false);
}

void Joystick::ShowBackground(bool visible) {
  m_backgroundVisible = visible;
  if (SceneObject* bg = m_background.get()) bg->SetActive(visible);
}

void Joystick::Down(const PointerEvent& e) {
  m_center = e.position;
  m_pressed = true;
  m_pointerId = e.pointerId;
  m_direction = {};
  if (m_allowed) ShowBackground(true);
  onPointerDown().Invoke();
}

void Joystick::Move(const PointerEvent& e) {
  if (!m_pressed || e.pointerId != m_pointerId) return;
  // With a range of 120, a 60-pixel drag gives length 0.5, a 240-pixel drag is cut from 2 to 1,
  // and 6 pixels (0.05) fall in the default dead zone.
  Vector2 d = (e.position - m_center) / std::max(m_handleRange, 1e-3f);
  float len = d.magnitude();
  if (len > 1.0f) d = d / len, len = 1.0f;
  m_direction = len < m_deadZone ? Vector2::zero() : d;
}

void Joystick::Up(const PointerEvent& e) {
  if (!m_pressed || e.pointerId != m_pointerId) return;
  m_pressed = false;
  m_direction = {};
  ShowBackground(false);
}

}  // namespace Platform
