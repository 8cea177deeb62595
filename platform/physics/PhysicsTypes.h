#pragma once
// Value types shared by the physics API: force modes, contact reports, query hits.
#include <cstdint>

#include "platform/math/Vector3.h"

namespace Platform {

class Collider;
class RigidBody;
class SceneObject;
class Transform;

enum class ForceMode : uint8_t {
  Force = 0,           // mass-dependent, applied over the step
  Acceleration = 1,    // mass-independent, applied over the step
  Impulse = 2,         // mass-dependent, applied at once
  VelocityChange = 3,  // mass-independent, applied at once
};

enum class CollisionDetectionMode : uint8_t { Discrete = 0, Continuous = 1, ContinuousSpeculative = 2 };

// Axes a body may not move or turn about (bit flags, combined in RigidBody::m_constraints).
enum RigidBodyConstraints : uint32_t {
  FreezeNone = 0,
  FreezePositionX = 1u << 0,
  FreezePositionY = 1u << 1,
  FreezePositionZ = 1u << 2,
  FreezeRotationX = 1u << 3,
  FreezeRotationY = 1u << 4,
  FreezeRotationZ = 1u << 5,
  FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
  FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
};

// Whether ray casts and overlaps report trigger colliders.
enum class QueryTriggers : uint8_t { Ignore = 0, Collide = 1 };

struct ContactPoint {
  Vector3 point;
  Vector3 normal;  // points from the other collider toward this one
  float separation = 0.0f;
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

// One contact seen from the object receiving the callback. Valid only during the call.
struct Collision {
  Collider* collider = nullptr;    // the other collider
  RigidBody* rigidBody = nullptr;  // the other collider's body, or none for static geometry
  Vector3 relativeVelocity;        // other body's velocity minus this body's velocity
  const ContactPoint* contacts = nullptr;
  int contactCount = 0;

  // The other object: the body's object when the collider belongs to a body.
  SceneObject& sceneObject() const;
  Transform& transform() const;
  const ContactPoint& GetContact(int index) const { return contacts[index]; }
};

struct RaycastHit {
  Vector3 point;
  Vector3 normal;
  float distance = 0.0f;
  Collider* collider = nullptr;
  RigidBody* rigidBody() const;
  Transform& transform() const;
};

}  // namespace Platform
