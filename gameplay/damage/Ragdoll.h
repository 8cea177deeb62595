#pragma once
// Switches a body between animated (its ragdoll bodies frozen, colliders off) and physical
// (the bodies collide and fall).
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace Platform {
class RigidBody;
class Collider;
}  // namespace Platform

namespace Nubra {

class Ragdoll : public Platform::Component {
 public:
  // Designer-set.
  bool m_enabledByDefault = true;
  std::vector<Platform::Ref<Platform::RigidBody>> m_ragdollRbs;
  std::vector<Platform::Ref<Platform::Collider>> m_ragdollCols;

  bool ragdollEnabled() const { return m_enabled; }
  // true freezes the ragdoll's physics; false lets it collide and fall.
  void SetRagdollState(bool enableRagdoll);
  void RagdollAnimatorSwitch(Platform::Component* animator, bool enableRagdoll);

  void OnCreate() override;

 private:
  bool m_enabled = true;
};

}  // namespace Nubra
