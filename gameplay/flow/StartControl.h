#pragma once
// Starts play from the menu with a key (Space or Return) or a tap, until the main panel's
// start button exists.
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"

namespace Nubra {

class StartControl : public Platform::Component {
 public:
  StartControl() : Component(Platform::Steps::Frame) {}
  void OnCreate() override;
  void OnFrame() override;

 private:
  bool m_tapped = false;
  Platform::ScopedSubscription m_pointerSub;
};

}  // namespace Nubra
