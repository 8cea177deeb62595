#pragma once
// Relays the trigger contacts of its own object to handlers bound to it.
#include "platform/physics/Collider.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"

namespace Nubra {

class OnTriggerAction : public Platform::Component {
 public:
  Platform::Event<Platform::Collider&> onTriggerEnter;
  Platform::Event<Platform::Collider&> onTriggerStay;
  Platform::Event<Platform::Collider&> onTriggerExit;

  void OnTriggerEnter(Platform::Collider& other) override { onTriggerEnter.Invoke(other); }
  void OnTriggerStay(Platform::Collider& other) override { onTriggerStay.Invoke(other); }
  void OnTriggerExit(Platform::Collider& other) override { onTriggerExit.Invoke(other); }
};

}  // namespace Nubra
