/*
 * Opens the physics components to designer data and reports physics counts to the host.
 * RegisterPhysicsTypes ties each field name to a getter and setter, a plain member or a decoder
 * from JSON, with the shared fields of Collider and Joint registered before the types that inherit
 * them. RegisterPhysicsModule applies this to the host's registry and adds a snapshot that looks
 * up the scene whenever it is taken.
 */
#include "platform/physics/PhysicsModule.h"

#include <map>

#include "platform/host/Host.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsScene.h"
#include "platform/physics/RigidBody.h"
#include "platform/templates/TypeRegistry.h"

namespace Platform {

namespace {

// Constraints: an integer of flags or an array of their names.
void DecodeConstraints(RigidBody& b, const nlohmann::json& j, RefResolver& r) {
  static const std::map<std::string, uint32_t> names = {
      {"FreezePositionX", FreezePositionX}, {"FreezePositionY", FreezePositionY}, {"FreezePositionZ", FreezePositionZ},
      {"FreezeRotationX", FreezeRotationX}, {"FreezeRotationY", FreezeRotationY}, {"FreezeRotationZ", FreezeRotationZ},
      {"FreezePosition", FreezePosition},   {"FreezeRotation", FreezeRotation}};
  if (j.is_array()) {
    uint32_t v = 0;
    for (auto& n : j) {
      // A non-string element is treated like an unknown name, so it ends in the FieldError below
      // and not in an exception from the JSON library.
      auto it = n.is_string() ? names.find(n.get<std::string>()) : names.end();
      if (it == names.end()) throw FieldError("expected constraint names like \"FreezeRotationX\", got " + n.dump());
      // Flags are combined, so order and repeats do not matter. An empty array gives 0 and lifts
      // all constraints.
      v |= it->second;
    }
    // Set only after the whole array has been read: a bad name throws first and leaves the body's
    // constraints as they were.
    b.SetConstraints(v);
    return;
  }
  uint32_t v = 0;
  FieldCodec<uint32_t>::Decode(j, v, r);
  b.SetConstraints(v);
}

// Accepts the exact, case-sensitive name of a mode. Unlike constraints, a number is refused.
void DecodeDetection(RigidBody& b, const nlohmann::json& j, RefResolver&) {
  static const std::map<std::string, CollisionDetectionMode> names = {
      {"Discrete", CollisionDetectionMode::Discrete},
      {"Continuous", CollisionDetectionMode::Continuous},
      {"ContinuousSpeculative", CollisionDetectionMode::ContinuousSpeculative}};
  auto it = j.is_string() ? names.find(j.get<std::string>()) : names.end();
  if (it == names.end())
    throw FieldError("expected \"Discrete\", \"Continuous\" or \"ContinuousSpeculative\", got " + j.dump());
  b.SetCollisionDetectionMode(it->second);
}

}  // namespace

void RegisterPhysicsTypes(TypeRegistry& types) {
  // These values go through the setters, so loading one has the same effect as setting it from
  // code. The last two have JSON forms of their own and need decoders.
  types.Register<RigidBody>("RigidBody")
      .Property("m_mass", &RigidBody::mass, &RigidBody::SetMass)
      .Property("m_drag", &RigidBody::drag, &RigidBody::SetDrag)
      .Property("m_angularDrag", &RigidBody::angularDrag, &RigidBody::SetAngularDrag)
      .Property("m_useGravity", &RigidBody::useGravity, &RigidBody::SetUseGravity)
      .Property("m_isKinematic", &RigidBody::isKinematic, &RigidBody::SetKinematic)
      .Property("m_interpolate", &RigidBody::interpolate, &RigidBody::SetInterpolate)
      .Property("m_canSleep", &RigidBody::canSleep, &RigidBody::SetCanSleep)
      .Setter("m_collisionDetection", DecodeDetection)
      .Setter("m_constraints", DecodeConstraints);
  // Collider is abstract and cannot be created from data; it is registered for the fields the
  // concrete colliders take over.
  types.RegisterBase<Collider>("Collider")
      .Property("m_isTrigger", &Collider::isTrigger, &Collider::SetTrigger)
      .Property("m_center", &Collider::center, &Collider::SetCenter);
  // A plain field is written without a call to ShapeChanged. Code that alters such a member on a
  // live collider has to call it for the shape to follow.
  types.Register<BoxCollider>("BoxCollider").Inherit<Collider>("Collider").Field("m_size", &BoxCollider::m_size);
  types.Register<SphereCollider>("SphereCollider")
      .Inherit<Collider>("Collider")
      .Field("m_radius", &SphereCollider::m_radius);
  types.Register<CapsuleCollider>("CapsuleCollider")
      .Inherit<Collider>("Collider")
      .Field("m_radius", &CapsuleCollider::m_radius)
      .Field("m_height", &CapsuleCollider::m_height)
      .Field("m_direction", &CapsuleCollider::m_direction);
  types.Register<MeshCollider>("MeshCollider")
      .Inherit<Collider>("Collider")
      .Field("m_convex", &MeshCollider::m_convex)
      .Field("m_vertices", &MeshCollider::m_vertices)
      .Field("m_triangles", &MeshCollider::m_triangles);
  types.RegisterBase<Joint>("Joint")
      .Field("m_connectedBody", &Joint::m_connectedBody)
      .Field("m_anchor", &Joint::m_anchor)
      .Field("m_axis", &Joint::m_axis)
      .Field("m_enableCollision", &Joint::m_enableCollision);
  // MakeConstraint reads the limits once, so a later change does not reach a constraint already
  // made.
  types.Register<HingeJoint>("HingeJoint")
      .Inherit<Joint>("Joint")
      .Field("m_lowerLimit", &HingeJoint::m_lowerLimit)
      .Field("m_upperLimit", &HingeJoint::m_upperLimit);
  types.Register<ConeTwistJoint>("ConeTwistJoint")
      .Inherit<Joint>("Joint")
      .Field("m_swingAxis", &ConeTwistJoint::m_swingAxis)
      .Field("m_swing1Limit", &ConeTwistJoint::m_swing1Limit)
      .Field("m_swing2Limit", &ConeTwistJoint::m_swing2Limit)
      .Field("m_twistLimit", &ConeTwistJoint::m_twistLimit);
}

void RegisterPhysicsModule(Host& host) {
  RegisterPhysicsTypes(host.types());
  // The lambda holds the host by reference, so the host must outlive it. The world is fetched on
  // each call, not captured.
  host.AddSnapshot("physics", [&host] {
    // Find and not For: taking a snapshot must not create a scene, and without one all counts are
    // 0.
    PhysicsScene* s = PhysicsScene::Find(host.world());
    return nlohmann::json{{"colliders", s ? s->colliderCount() : 0},
                          {"bodies", s ? s->bodyCount() : 0},
                          {"sleeping", s ? s->sleepingBodyCount() : 0},
                          {"joints", s ? s->jointCount() : 0}};
  });
}

}  // namespace Platform
