/*
 * Holds a body's settings and gathers the pushes on it until PhysicsScene spends them in a step.
 * Setters that affect how the Bullet body is built mark it for a rebuild, while the velocity
 * setters first bring the structure up to date and then write to Bullet directly. Poses pass
 * through the transform, where the scene picks up moves before it steps.
 */
#include "platform/physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "platform/physics/PhysicsScene.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"

namespace Platform {

namespace {
Vector3 V(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
}  // namespace

RigidBody::RigidBody() = default;

RigidBody::~RigidBody() {
  if (m_scene) m_scene->RemoveBody(*this);
}

void RigidBody::OnEnable() { PhysicsScene::For(world()).AddBody(*this); }
// RemoveBody clears m_scene, so the destructor finds nothing left to do after this.
void RigidBody::OnDisable() {
  if (m_scene) m_scene->RemoveBody(*this);
}

void RigidBody::SetMass(float mass) {
  // Zero, negative and NaN masses fail the comparison and become 1e-7, which keeps the inverse
  // mass finite.
  m_mass = mass > 1e-7f ? mass : 1e-7f;
  if (m_scene) m_scene->BodyChanged(*this);
}

void RigidBody::SetKinematic(bool kinematic) {
  if (m_isKinematic == kinematic) return;
  m_isKinematic = kinematic;
  if (m_scene) m_scene->BodyChanged(*this);
}

void RigidBody::SetCollisionDetectionMode(CollisionDetectionMode mode) {
  m_collisionDetection = mode;
  if (m_scene) m_scene->BodyChanged(*this);
}

void RigidBody::SetConstraints(uint32_t constraints) {
  m_constraints = constraints;
  if (m_scene) m_scene->BodyChanged(*this);
}

void RigidBody::SetCanSleep(bool canSleep) {
  if (m_canSleep == canSleep) return;
  m_canSleep = canSleep;
  if (m_scene) m_scene->BodyChanged(*this);
}

bool RigidBody::isSleeping() const { return m_body && m_inWorld && !m_isKinematic && !m_body->isActive(); }

// Lets Simulate wake a sleeping body. The sums are tested, so forces of +5 and -5 on one axis
// cancel and leave it asleep.
bool RigidBody::HasPendingPush() const {
  const Vector3 zero;
  return m_force != zero || m_forceAccel != zero || m_impulse != zero || m_velocityChange != zero || m_torque != zero ||
         m_torqueAccel != zero || m_angularImpulse != zero || m_angularVelocityChange != zero;
}

Vector3 RigidBody::velocity() const { return m_body && m_inWorld ? V(m_body->getLinearVelocity()) : Vector3::zero(); }
void RigidBody::SetVelocity(Vector3 v) {
  // A body enabled a moment ago may have no Bullet body until the structure pass, and the velocity
  // would be lost.
  if (m_scene) m_scene->SyncStructure();
  if (m_body && !m_isKinematic) {
    m_body->setLinearVelocity(btVector3(v.x, v.y, v.z));
    // Setting zero does not wake a sleeping body.
    if (v != Vector3::zero()) m_body->activate();
  }
}
Vector3 RigidBody::angularVelocity() const {
  return m_body && m_inWorld ? V(m_body->getAngularVelocity()) : Vector3::zero();
}
void RigidBody::SetAngularVelocity(Vector3 w) {
  if (m_scene) m_scene->SyncStructure();
  if (m_body && !m_isKinematic) {
    m_body->setAngularVelocity(btVector3(w.x, w.y, w.z));
    if (w != Vector3::zero()) m_body->activate();
  }
}
Vector3 RigidBody::localVelocity() const { return Quaternion::Inverse(rotation()) * velocity(); }

// The transform is the pose between steps: the scene writes it after every step and
// reads it back when game code moved it.
// The step pose, also while the object is shown at its interpolated pose between frames.
Vector3 RigidBody::position() const { return m_drawPosed ? m_lastPosition : transform().position(); }
Quaternion RigidBody::rotation() const { return m_drawPosed ? m_lastRotation : transform().rotation(); }
void RigidBody::SetPosition(Vector3 p) { transform().SetPosition(p); }
void RigidBody::SetRotation(Quaternion q) { transform().SetRotation(q); }

// The target is kept until SyncTransforms, so of several calls before a step the last wins.
void RigidBody::MovePosition(Vector3 p) {
  m_movePosition = p;
  m_hasMoveTarget = true;
}
void RigidBody::MoveRotation(Quaternion q) {
  m_moveRotation = q;
  m_hasMoveRotation = true;
}

Vector3 RigidBody::InterpolatedPosition(float alpha) const {
  if (!m_interpolate) return position();
  // Alpha 0 gives the earlier step pose and 1 the latest: between x = 2 and 4, alpha 0.25 gives
  // 2.5.
  return Vector3::Lerp(m_prevPosition, m_lastPosition, alpha);
}
Quaternion RigidBody::InterpolatedRotation(float alpha) const {
  if (!m_interpolate) return rotation();
  return Quaternion::Slerp(m_prevRotation, m_lastRotation, alpha);
}

// Each mode has its own sum, because Simulate scales them differently by mass and step length.
void RigidBody::ApplyLinear(Vector3 v, ForceMode mode) {
  switch (mode) {
    case ForceMode::Force: m_force += v; break;
    case ForceMode::Acceleration: m_forceAccel += v; break;
    case ForceMode::Impulse: m_impulse += v; break;
    case ForceMode::VelocityChange: m_velocityChange += v; break;
  }
}

void RigidBody::ApplyAngular(Vector3 v, ForceMode mode) {
  switch (mode) {
    case ForceMode::Force: m_torque += v; break;
    case ForceMode::Acceleration: m_torqueAccel += v; break;
    case ForceMode::Impulse: m_angularImpulse += v; break;
    case ForceMode::VelocityChange: m_angularVelocityChange += v; break;
  }
}

void RigidBody::AddForce(Vector3 force, ForceMode mode) { ApplyLinear(force, mode); }
void RigidBody::AddRelativeForce(Vector3 force, ForceMode mode) { ApplyLinear(rotation() * force, mode); }
void RigidBody::AddTorque(Vector3 torque, ForceMode mode) { ApplyAngular(torque, mode); }
void RigidBody::AddRelativeTorque(Vector3 torque, ForceMode mode) { ApplyAngular(rotation() * torque, mode); }

void RigidBody::AddForceAtPosition(Vector3 force, Vector3 at, ForceMode mode) {
  ApplyLinear(force, mode);
  // The lever arm starts at the body's origin: a force of 10 along z, applied 1 along x from
  // there, gives a torque of -10 about y.
  ApplyAngular(Vector3::Cross(at - position(), force), mode);
}

void RigidBody::AddExplosionForce(float force, Vector3 center, float radius, float upwardsModifier, ForceMode mode) {
  // Lowering the centre tilts the push upward. For a centre at the origin, a modifier of 3 and a
  // body at (4, 0, 0), d is (4, 3, 0) and dist 5; with radius 10 and force 100 the push is (40,
  // 30, 0).
  Vector3 c = center - Vector3::up() * upwardsModifier;
  Vector3 d = position() - c;
  float dist = d.magnitude();
  // A radius of zero or less means no cutoff and full force at any distance.
  if (radius > 0 && dist > radius) return;
  float falloff = radius > 0 ? 1.0f - dist / radius : 1.0f;
  // A body at the centre has no direction away from it, so it is pushed up.
  Vector3 dir = dist > 1e-4f ? d / dist : Vector3::up();
  ApplyLinear(dir * (force * falloff), mode);
}

}  // namespace Platform
