#pragma once
// The player's driver: feeds the on-screen joystick (or, on the desktop, the keyboard axes)
// to the car's move input.
#include "gameplay/car/SphereCarController.h"
#include "platform/input/Joystick.h"
#include "platform/runtime/Component.h"

namespace Nubra {

class HandlePlayerInput : public Platform::Component {
 public:
  HandlePlayerInput() : Component(Platform::Steps::Frame) {}
  Platform::Ref<SphereCarController> m_carController;
  Platform::Ref<Platform::Joystick> m_joystick;
  bool m_isSetup = false;

  void OnStart() override;
  void OnFrame() override;
};

}  // namespace Nubra
