#include "platform/physics/Joint.h"

#include <cmath>

#include "platform/physics/BulletWorld.h"
#include "platform/runtime/World.h"

namespace Platform {

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

Vector3 Unit(Vector3 v, Vector3 fallback) { return v.sqrMagnitude() > 1e-12f ? v.normalized() : fallback; }

// A direction perpendicular to `axis`, as close to `hint` as the axis allows.
Vector3 Perpendicular(Vector3 axis, Vector3 hint) {
  Vector3 p = hint - axis * Vector3::Dot(hint, axis);
  if (p.sqrMagnitude() < 1e-8f) {
    Vector3 other = std::fabs(axis.x) < 0.9f ? Vector3::right() : Vector3::up();
    p = other - axis * Vector3::Dot(other, axis);
  }
  return p.normalized();
}

btTransform Frame(Vector3 p, Quaternion q) { return Pose(p, q); }
}  // namespace

Joint::Joint() = default;

Joint::~Joint() {
  if (m_scene) m_scene->RemoveJoint(*this);
}

void Joint::OnEnable() { PhysicsScene::For(world()).AddJoint(*this); }

void Joint::OnDisable() {
  if (m_scene) m_scene->RemoveJoint(*this);
}

// Bullet's hinge turns about the frame's z axis.
Quaternion HingeJoint::LocalFrame() const {
  const Vector3 axis = Unit(m_axis, Vector3::right());
  return Quaternion::LookRotation(axis, Perpendicular(axis, Vector3::up()));
}

std::unique_ptr<btTypedConstraint> HingeJoint::MakeConstraint(btRigidBody& a, btRigidBody& b, const Frames& f) const {
  auto hinge = std::make_unique<btHingeConstraint>(a, b, Frame(f.positionA, f.rotationA),
                                                   Frame(f.positionB, f.rotationB), false);
  // Bullet measures the connected body's turn against the own one: the other way round.
  if (m_lowerLimit <= m_upperLimit) hinge->setLimit(-m_upperLimit * kDegToRad, -m_lowerLimit * kDegToRad);
  return hinge;
}

// Bullet's cone twists about the frame's x axis and swings towards y (span 1) and z (span 2).
Quaternion ConeTwistJoint::LocalFrame() const {
  const Vector3 x = Unit(m_axis, Vector3::right());
  const Vector3 y = Perpendicular(x, m_swingAxis);
  return Quaternion::LookRotation(Vector3::Cross(x, y), y);
}

std::unique_ptr<btTypedConstraint> ConeTwistJoint::MakeConstraint(btRigidBody& a, btRigidBody& b,
                                                                  const Frames& f) const {
  auto cone =
      std::make_unique<btConeTwistConstraint>(a, b, Frame(f.positionA, f.rotationA), Frame(f.positionB, f.rotationB));
  cone->setLimit(m_swing1Limit * kDegToRad, m_swing2Limit * kDegToRad, m_twistLimit * kDegToRad);
  return cone;
}

}  // namespace Platform
