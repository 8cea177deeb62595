#include "gameplay/car/HandlePlayerInput.h"

#include "platform/input/Input.h"
#include "platform/runtime/World.h"

namespace Nubra {

using namespace Platform;

void HandlePlayerInput::OnStart() {
  m_carController = GetComponent<SphereCarController>();
  if (SceneObject* o = world().FindWithTag("Joystick")) m_joystick = o->GetComponent<Joystick>();
  m_isSetup = true;
}

void HandlePlayerInput::OnFrame() {
  SphereCarController* car = m_carController.get();
  // Without a joystick the car gets no input at all.
  if (!car || !m_joystick) return;
  Vector2 d = m_joystick->Direction();
  // Keyboard arrows steer when the stick is idle (desktop play).
  if (d == Vector2::zero()) d = {Input::GetAxis("Horizontal"), Input::GetAxis("Vertical")};
  car->SetMoveInput(d);
}

}  // namespace Nubra
