#pragma once
// Collision shapes attached to scene objects. A collider belongs to the nearest enabled
// RigidBody on its object or an ancestor (several colliders make one compound body);
// without one it is static geometry. Triggers report overlaps and never push. A shape
// follows its object's scale (a growing saw blade) from the step after the change.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/runtime/Component.h"

class btCollisionShape;
class btCollisionObject;
class btTriangleMesh;

namespace Platform {

class RigidBody;
class PhysicsScene;

class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  // Designer fields, through the setters: a change rebuilds the shape.
  bool isTrigger() const { return m_isTrigger; }
  void SetTrigger(bool trigger);
  Vector3 center() const { return m_center; }  // in the object's local space
  void SetCenter(Vector3 c);
  // The body this collider moves with, or none for static geometry.
  RigidBody* attachedRigidBody() const { return m_attachedBody; }
  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;
  uint32_t id() const { return m_id; }

  // Shape or placement fields changed through code: rebuilds the shape before the next step
  // (also for a disabled collider, when it is enabled again; otherwise the shape made once
  // is kept while the collider is off, so a pooled object switched back on builds nothing).
  void ShapeChanged();
  // A new shape as this collider's would be built now (its fields at its object's scale), for
  // a Bullet scene beside ours such as a benchmark's reference; none for a mesh, whose shape
  // refers to the triangles the collider keeps.
  virtual std::unique_ptr<btCollisionShape> ShapeCopy();

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // The shape in the object's local frame, scaled by `scale`; offset by m_center outside.
  virtual std::unique_ptr<btCollisionShape> MakeShape(Vector3 scale) = 0;

 private:
  friend class PhysicsScene;
  bool m_isTrigger = false;
  Vector3 m_center;
  PhysicsScene* m_scene = nullptr;
  RigidBody* m_attachedBody = nullptr;
  std::unique_ptr<btCollisionShape> m_shape;
  std::unique_ptr<btCollisionObject> m_object;  // own object: static geometry or a trigger
  RigidBody* m_followBody = nullptr;            // own object that follows a body (triggers)
  int m_childIndex = -1;                        // index in the body's compound
  uint32_t m_seenStamp = 0;
  Vector3 m_builtScale;       // the scale its shape was made at
  bool m_shapeStale = false;  // its fields changed since: the shape is made again
  uint32_t m_id = 0;
  size_t m_index = 0;  // in the scene's list
  bool m_dirtyQueued = false;
};

class BoxCollider final : public Collider {
 public:
  Vector3 m_size = Vector3::one();

 protected:
  std::unique_ptr<btCollisionShape> MakeShape(Vector3 scale) override;
};

class SphereCollider final : public Collider {
 public:
  float m_radius = 0.5f;

 protected:
  std::unique_ptr<btCollisionShape> MakeShape(Vector3 scale) override;
};

class CapsuleCollider final : public Collider {
 public:
  float m_radius = 0.5f;
  float m_height = 2.0f;  // end to end, caps included
  int m_direction = 1;    // axis of the capsule: 0 = x, 1 = y, 2 = z

 protected:
  std::unique_ptr<btCollisionShape> MakeShape(Vector3 scale) override;
};

// A mesh given as vertices and triangle indices. Convex meshes use their hull and may move
// with a body; non-convex meshes are static geometry only (on a body their hull is used).
class MeshCollider final : public Collider {
 public:
  MeshCollider();
  ~MeshCollider() override;
  bool m_convex = false;
  std::vector<Vector3> m_vertices;
  std::vector<int> m_triangles;

  std::unique_ptr<btCollisionShape> ShapeCopy() override;  // none: see the base

 protected:
  std::unique_ptr<btCollisionShape> MakeShape(Vector3 scale) override;

 private:
  std::unique_ptr<btTriangleMesh> m_mesh;
};

}  // namespace Platform
