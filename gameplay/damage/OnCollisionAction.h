#pragma once
// Relays the contacts of its own object to handlers bound to it (a template binds them by
// the components that look this relay up).
#include "platform/physics/PhysicsTypes.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"

namespace Nubra {

class OnCollisionAction : public Platform::Component {
 public:
  Platform::Event<const Platform::Collision&> onCollisionEnter;
  Platform::Event<const Platform::Collision&> onCollisionStay;
  Platform::Event<const Platform::Collision&> onCollisionExit;

  void OnCollisionEnter(const Platform::Collision& c) override { onCollisionEnter.Invoke(c); }
  void OnCollisionStay(const Platform::Collision& c) override { onCollisionStay.Invoke(c); }
  void OnCollisionExit(const Platform::Collision& c) override { onCollisionExit.Invoke(c); }
};

}  // namespace Nubra
