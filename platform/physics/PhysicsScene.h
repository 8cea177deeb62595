#pragma once
// The simulation of one world over Bullet: owned by its world (made with the first
// collider, body or physics setting, destroyed with the world) and stepped from the
// world's physics step. It holds the world's layer collision matrix. Game code uses the
// components and the Physics queries, not this class. Its implementation is split by
// subject: the scene and its step here, contacts, queries, and the Physics facade.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/LayerCollisionMatrix.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Layers.h"
#include "platform/runtime/World.h"

class btCollisionObject;

namespace Platform {

class Collider;
class Joint;
class RigidBody;

class PhysicsScene final : public WorldSubsystem {
 public:
  static PhysicsScene& For(World& world);
  static PhysicsScene* Find(const World& world);
  explicit PhysicsScene(World& world);
  ~PhysicsScene() override;

  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void ColliderChanged(Collider& c);
  void AddBody(RigidBody& b);
  void RemoveBody(RigidBody& b);
  void BodyChanged(RigidBody& b);
  void AddJoint(Joint& j);
  void RemoveJoint(Joint& j);

  // One step of `dt` seconds: transforms in, forces and drag, Bullet, transforms out, contacts.
  void Simulate(float dt);
  // Builds pending shapes and bodies; queries call it so new colliders are hit at once.
  void SyncStructure();
  void SyncTransforms();
  // Interpolating bodies shown between their last two step poses, and back.
  void PlaceForDrawing(float alpha);
  void RestoreStepPoses();

  bool Raycast(Vector3 origin, Vector3 dir, float maxDistance, LayerMask mask, QueryTriggers triggers, RaycastHit* hit);
  int RaycastAll(Vector3 origin, Vector3 dir, float maxDistance, LayerMask mask, QueryTriggers triggers,
                 std::vector<RaycastHit>& out, bool buildPending = true);
  int OverlapSphere(Vector3 center, float radius, Collider** out, int capacity, LayerMask mask, QueryTriggers triggers);

  Vector3 gravity() const { return m_gravity; }
  void SetGravity(Vector3 g) { m_gravity = g; }
  size_t colliderCount() const { return m_colliders.size(); }
  size_t bodyCount() const { return m_bodies.size(); }
  size_t jointCount() const { return m_joints.size(); }
  // Bodies in the simulation that are asleep (at rest: no cost until something wakes them).
  size_t sleepingBodyCount() const;
  // Time spent inside Bullet's own step since the scene began, for profiling: what the
  // engine adds around it is the rest of a physics step.
  double bulletStepSeconds() const { return m_bulletStepSeconds; }
  LayerCollisionMatrix& layers() { return m_layers; }
  const LayerCollisionMatrix& layers() const { return m_layers; }

  struct Impl;

 private:
  void Resolve(Collider& c);
  void Detach(Collider& c);
  void RebuildBody(RigidBody& b);
  void AddBodyToWorld(RigidBody& b);
  void RemoveBodyFromWorld(RigidBody& b);
  void PlaceOwnObject(Collider& c);
  void SweepBack(RigidBody& b);
  void ShowPose(RigidBody& b, Vector3 p, Quaternion q);
  bool Rescaled(Collider& c);
  void ConnectJoints();
  void DisconnectJoints(RigidBody& b);
  void Disconnect(Joint& j);
  void GatherContacts();
  void DispatchContacts();

  World& m_world;
  double m_bulletStepSeconds = 0;
  LayerCollisionMatrix m_layers;  // before m_impl, which reads it
  std::unique_ptr<Impl> m_impl;
  ScopedSubscription m_simulate, m_frameBegin, m_drawPoses;
  std::vector<Collider*> m_colliders;
  std::vector<RigidBody*> m_bodies;  // parents before the bodies below them
  std::vector<Joint*> m_joints;
  bool m_jointsWaiting = false;  // some joint may be able to connect
  std::vector<Collider*> m_dirty;
  std::vector<RigidBody*> m_dirtyBodies;
  Vector3 m_gravity{0.0f, -9.81f, 0.0f};
  uint32_t m_nextId = 0;
  bool m_dispatching = false;

  struct Pair {
    uint64_t key;
    Collider* a;
    Collider* b;
    Ref<Collider> refA, refB;
    bool trigger;
    int firstPoint, pointCount;  // into m_points
  };
  std::vector<Pair> m_current, m_previous;
  std::vector<ContactPoint> m_points;   // as seen from pair.a
  std::vector<ContactPoint> m_flipped;  // scratch: as seen from pair.b
};

}  // namespace Platform
