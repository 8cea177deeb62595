/*
 * Holds a prop still by making its body kinematic and hands it to physics when an object tagged
 * Player collides with it.
 */
#include "gameplay/damage/CuttableObject.h"

#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/RigidBody.h"
#include "platform/runtime/Console.h"
#include "platform/runtime/SceneObject.h"

namespace Nubra {

void CuttableObject::OnCreate() {
  // A body set by the designer wins over the prop's own.
  if (!m_rb) m_rb = GetComponent<Platform::RigidBody>();
  if (Platform::RigidBody* rb = m_rb.get()) rb->SetKinematic(true);
}

void CuttableObject::OnCollisionEnter(const Platform::Collision& c) {
  const std::string& tag = c.sceneObject().tag();
  Platform::Console::Info("tag name : " + tag);
  if (tag == "Player")
    if (Platform::RigidBody* rb = m_rb.get()) rb->SetKinematic(false);
}

}  // namespace Nubra
