/*
 * Holds up one corner of a car during play by casting a ray down from topPoint on each physics
 * step and pushing the body at the wheel's position; isGrounded carries the result to
 * SphereCarController::GroundedTest.
 */
#include "gameplay/car/Wheel.h"

#include "gameplay/flow/GameFlowSeam.h"
#include "platform/physics/Physics.h"

namespace Nubra {

using namespace Platform;

void Wheel::OnCreate() {
  if (SceneObject* model = wheelModel.get(); model && bottomPoint)
    model->transform().SetParent(&bottomPoint->transform(), true);
  // Measured once, this distance serves as both the ray's length and the spring's full travel.
  if (bottomPoint && topPoint)
    m_wheelRadius = Vector3::Distance(bottomPoint->transform().position(), topPoint->transform().position());
}

void Wheel::OnPhysicsStep() {
  RigidBody* body = bodyRB.get();
  if (body && GameServices::Get().state() == GameState::InGame) {
    if (wheelCollider && topPoint) wheelCollider->transform().SetPosition(topPoint->transform().position());
    Spring(*body);
  } else {
    if (wheelCollider && bottomPoint) wheelCollider->transform().SetPosition(bottomPoint->transform().position());
    isGrounded = false;
  }
}

void Wheel::Spring(RigidBody& body) {
  Vector3 origin = topPoint ? topPoint->transform().position() : transform().position();
  Vector3 up = body.transform().up();
  RaycastHit hit;
  if (Physics::Raycast(origin, -up, hit, m_wheelRadius, m_groundLayer)) {
    // The push fades to zero at full reach: stiffness 200 and radius 0.5 give 40 for a hit at 0.3.
    body.AddForceAtPosition(up * (stiffness * (m_wheelRadius - hit.distance)), transform().position());
    isGrounded = true;
  } else {
    isGrounded = false;
    body.AddForceAtPosition({0, -gravity, 0}, transform().position());
  }
}

}  // namespace Nubra
