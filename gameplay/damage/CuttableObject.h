#pragma once
// A scene prop held in place until the player's car touches it; then it falls.
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace Platform {
class RigidBody;
}

namespace Nubra {

class CuttableObject : public Platform::Component {
 public:
  // Designer-set.
  Platform::Ref<Platform::RigidBody> m_rb;

  void OnCreate() override;
  void OnCollisionEnter(const Platform::Collision& c) override;
};

}  // namespace Nubra
