#pragma once
// Joints hold two bodies together: the body on the joint's own object and its connected
// body. The anchor and axes are in the own object's local space; the joint's frames are
// taken from where both bodies stand when it first connects (that pose is its rest pose)
// and kept until the joint is disabled. A joint waits while either body is missing or
// outside the simulation, and connects when both are in. Linked bodies do not collide
// with each other unless `enableCollision` is set.
#include <memory>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

class btTypedConstraint;
class btRigidBody;

namespace Platform {

class PhysicsScene;
class RigidBody;

class Joint : public Component {
 public:
  Joint();
  ~Joint() override;

  // Designer fields.
  Ref<RigidBody> m_connectedBody;
  Vector3 m_anchor;                  // in the own object's local space
  Vector3 m_axis{1.0f, 0.0f, 0.0f};  // hinge axis, or the twist axis of a cone-twist joint
  bool m_enableCollision = false;

  // True while the joint acts in the simulation.
  bool connected() const { return m_constraint != nullptr; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  struct Frames {
    Vector3 positionA, positionB;
    Quaternion rotationA, rotationB;
  };
  // A = the connected body, B = the own body; frames in each body's space.
  virtual std::unique_ptr<btTypedConstraint> MakeConstraint(btRigidBody& a, btRigidBody& b, const Frames& f) const = 0;
  // The joint's frame in the own object's local space, as its constraint reads it.
  virtual Quaternion LocalFrame() const = 0;

 private:
  friend class PhysicsScene;
  PhysicsScene* m_scene = nullptr;
  std::unique_ptr<btTypedConstraint> m_constraint;
  RigidBody* m_bodyA = nullptr;  // what the live constraint holds
  RigidBody* m_bodyB = nullptr;
  Frames m_frames;
  bool m_framed = false;
};

// Turns about one axis within [lowerLimit, upperLimit] degrees, measured from the rest pose
// (positive: the own body turns counter-clockwise about the axis relative to the connected
// body). Equal limits of 0 lock it; lowerLimit > upperLimit leaves it free.
class HingeJoint final : public Joint {
 public:
  float m_lowerLimit = -180.0f;
  float m_upperLimit = 180.0f;

 protected:
  std::unique_ptr<btTypedConstraint> MakeConstraint(btRigidBody& a, btRigidBody& b, const Frames& f) const override;
  Quaternion LocalFrame() const override;
};

// A ball joint for shoulders, hips and necks: the own body swings inside a cone around the
// twist axis (up to swing1 degrees towards the swing axis, swing2 across it) and twists
// about the axis by at most twistLimit degrees either way.
class ConeTwistJoint final : public Joint {
 public:
  Vector3 m_swingAxis{0.0f, 1.0f, 0.0f};
  float m_swing1Limit = 45.0f;
  float m_swing2Limit = 45.0f;
  float m_twistLimit = 20.0f;

 protected:
  std::unique_ptr<btTypedConstraint> MakeConstraint(btRigidBody& a, btRigidBody& b, const Frames& f) const override;
  Quaternion LocalFrame() const override;
};

}  // namespace Platform
