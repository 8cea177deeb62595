#include "platform/input/Joystick.h"

#include <algorithm>

namespace Platform {

Event<>& Joystick::onPointerDown() {
  static Event<> e;
  return e;
}

// Worlds torn down without the disable step must not leave handlers behind.
Joystick::~Joystick() {
  Input::onPointerDown().Unsubscribe(m_down);
  Input::onPointerMove().Unsubscribe(m_move);
  Input::onPointerUp().Unsubscribe(m_up);
}

void Joystick::OnCreate() { ShowBackground(false); }

void Joystick::OnEnable() {
  m_down = Input::onPointerDown().Subscribe([this](const PointerEvent& e) { Down(e); });
  m_move = Input::onPointerMove().Subscribe([this](const PointerEvent& e) { Move(e); });
  m_up = Input::onPointerUp().Subscribe([this](const PointerEvent& e) { Up(e); });
}

void Joystick::OnDisable() {
  Input::onPointerDown().Unsubscribe(m_down);
  Input::onPointerMove().Unsubscribe(m_move);
  Input::onPointerUp().Unsubscribe(m_up);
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
