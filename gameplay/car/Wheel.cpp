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
    PlaceCollider(topPoint.get());
    Spring(*body);
  } else {
    PlaceCollider(bottomPoint.get());
    isGrounded = false;
  }
}

void Wheel::PlaceCollider(const SceneObject* point) {
  if (!wheelCollider || !point) return;
  Transform& c = wheelCollider->transform();
  const Transform& p = point->transform();
  // Beside the point on the wheel's object (as built), their local positions say it all, and
  // the collider is left alone while it is there: every write reshapes the car's body.
  if (c.parent() == p.parent()) {
    if (c.localPosition() != p.localPosition()) c.SetLocalPosition(p.localPosition());
  } else {
    c.SetPosition(p.position());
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
