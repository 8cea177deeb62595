#pragma once
// One wheel's spring: a ray from the top of its travel pushes the body up in proportion to
// the compression; in the air it pulls the body down.
#include "platform/physics/RigidBody.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Layers.h"
#include "platform/runtime/SceneObject.h"

namespace Nubra {

class Wheel : public Platform::Component {
 public:
  Wheel() : Component(Platform::Steps::Physics) {}

  Platform::LayerMask m_groundLayer;
  Platform::Ref<Platform::SceneObject> wheelModel;
  Platform::Ref<Platform::SceneObject> bottomPoint;
  Platform::Ref<Platform::SceneObject> topPoint;
  Platform::Ref<Platform::SceneObject> wheelCollider;
  float stiffness = 0.0f;
  float gravity = 0.0f;
  Platform::Ref<Platform::RigidBody> bodyRB;
  bool isGrounded = false;
  float m_wheelRadius = 0.0f;

  void OnCreate() override;
  void OnPhysicsStep() override;

 private:
  void PlaceCollider(const Platform::SceneObject* point);
  void Spring(Platform::RigidBody& body);
};

}  // namespace Nubra
