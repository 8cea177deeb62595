/*
 * Switches ragdoll parts together: true turns the colliders off and makes the bodies kinematic,
 * false does the reverse.
 */
#include "gameplay/damage/Ragdoll.h"

#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

namespace Nubra {

void Ragdoll::OnCreate() {
  if (!m_enabledByDefault) SetRagdollState(false);
}

void Ragdoll::SetRagdollState(bool e) {
  // m_enabled starts true, so a first call with true leaves the parts as authored.
  if (m_enabled == e) return;
  m_enabled = e;
  for (auto& ref : m_ragdollCols)
    if (Platform::Collider* c = ref.get()) c->SetEnabled(!e);
  for (auto& ref : m_ragdollRbs)
    if (Platform::RigidBody* rb = ref.get()) rb->SetKinematic(e);
}

void Ragdoll::RagdollAnimatorSwitch(Platform::Component* animator, bool e) {
  if (animator) animator->SetEnabled(!e);
  SetRagdollState(e);
}

}  // namespace Nubra
