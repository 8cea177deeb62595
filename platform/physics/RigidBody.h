#pragma once
// A simulated body. Forces accumulate until the next physics step; drag scales the
// velocity by 1 / (1 + drag × step) every step, after forces and gravity.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/runtime/Component.h"

class btRigidBody;
class btCompoundShape;
class btCollisionShape;
class btDefaultMotionState;

namespace Platform {

class Collider;
class PhysicsScene;

class RigidBody final : public Component {
 public:
  RigidBody();
  ~RigidBody() override;

  // Designer fields, set through these (templates too): each setter checks its value and
  // applies it to a live body.
  float mass() const { return m_mass; }
  void SetMass(float mass);
  float drag() const { return m_drag; }
  void SetDrag(float drag) { m_drag = drag < 0 ? 0 : drag; }
  float angularDrag() const { return m_angularDrag; }
  void SetAngularDrag(float drag) { m_angularDrag = drag < 0 ? 0 : drag; }
  bool useGravity() const { return m_useGravity; }
  void SetUseGravity(bool g) { m_useGravity = g; }
  bool isKinematic() const { return m_isKinematic; }
  void SetKinematic(bool kinematic);
  bool interpolate() const { return m_interpolate; }
  void SetInterpolate(bool interpolate) { m_interpolate = interpolate; }
  CollisionDetectionMode collisionDetectionMode() const { return m_collisionDetection; }
  void SetCollisionDetectionMode(CollisionDetectionMode mode);
  uint32_t constraints() const { return m_constraints; }
  void SetConstraints(uint32_t constraints);
  // A body that may sleep stops being simulated once it has rested for a moment (a
  // ragdoll lying on the road) and costs nothing until a push, a teleport or a contact
  // with something moving wakes it. Off by default: cars and props stay awake.
  bool canSleep() const { return m_canSleep; }
  void SetCanSleep(bool canSleep);
  bool isSleeping() const;

  Vector3 velocity() const;
  void SetVelocity(Vector3 v);
  Vector3 angularVelocity() const;  // radians per second
  void SetAngularVelocity(Vector3 w);
  // The velocity expressed in the body's own frame.
  Vector3 localVelocity() const;

  Vector3 position() const;
  Quaternion rotation() const;
  void SetPosition(Vector3 p);
  void SetRotation(Quaternion q);
  // Kinematic bodies move there during the next step (pushing what they meet).
  void MovePosition(Vector3 p);
  void MoveRotation(Quaternion q);
  // Pose between the last two steps for drawing at `alpha` (0 = previous, 1 = latest);
  // the latest pose when interpolation is off. With interpolation on, the object is drawn
  // there: between frames its transform shows this pose, and game code in the frame's
  // steps sees the step pose.
  Vector3 InterpolatedPosition(float alpha) const;
  Quaternion InterpolatedRotation(float alpha) const;

  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);
  // Pushes away from `center`, fading to nothing at `radius` (radius 0: no fall-off). A
  // centre on the body pushes straight up. `upwardsModifier` lowers the centre.
  void AddExplosionForce(float force, Vector3 center, float radius, float upwardsModifier = 0.0f,
                         ForceMode mode = ForceMode::Force);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsScene;
  void ApplyLinear(Vector3 v, ForceMode mode);
  void ApplyAngular(Vector3 v, ForceMode mode);
  bool HasPendingPush() const;

  float m_mass = 1.0f;
  float m_drag = 0.0f;
  float m_angularDrag = 0.05f;
  bool m_useGravity = true;
  bool m_isKinematic = false;
  bool m_interpolate = false;
  CollisionDetectionMode m_collisionDetection = CollisionDetectionMode::Discrete;
  uint32_t m_constraints = FreezeNone;
  bool m_canSleep = false;

  PhysicsScene* m_scene = nullptr;
  std::unique_ptr<btRigidBody> m_body;
  std::unique_ptr<btCompoundShape> m_compound;
  std::unique_ptr<btCollisionShape> m_placeholder;  // body without colliders
  std::unique_ptr<btDefaultMotionState> m_motion;
  std::vector<Collider*> m_colliders;  // compound children in child order
  // Pending world-space pushes by mode, applied at the next step.
  Vector3 m_force, m_forceAccel, m_impulse, m_velocityChange;
  Vector3 m_torque, m_torqueAccel, m_angularImpulse, m_angularVelocityChange;
  Vector3 m_prevPosition, m_lastPosition;
  Quaternion m_prevRotation, m_lastRotation;
  uint32_t m_writtenStamp = 0;
  bool m_compoundDirty = true;
  bool m_inWorld = false;
  bool m_hasMoveTarget = false;
  Vector3 m_movePosition;
  Quaternion m_moveRotation;
  bool m_hasMoveRotation = false;
  bool m_drawPosed = false;  // its transform shows the interpolated pose until the next frame
  uint32_t m_id = 0;
  int m_depth = 0;  // of its object in the hierarchy, when it joined the scene
};

}  // namespace Platform
