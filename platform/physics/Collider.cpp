/*
 * Turns collider fields into Bullet shapes and keeps the physics scene informed. Enabling
 * registers a collider with its world's scene, and disabling or destroying it takes it out again.
 * Trigger and centre changes go through one path that marks the shape stale and notifies the
 * scene, if there is one. Each concrete collider builds its shape from its own fields and a scale,
 * with the centre offset left out.
 */
#include "platform/physics/Collider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

#include "platform/physics/BulletWorld.h"
#include "platform/physics/PhysicsScene.h"
#include "platform/physics/RigidBody.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"

namespace Platform {

// The body wins when there is one; otherwise collider must be set, as it is dereferenced
// unchecked.
SceneObject& Collision::sceneObject() const { return rigidBody ? rigidBody->sceneObject() : collider->sceneObject(); }
Transform& Collision::transform() const { return sceneObject().transform(); }
RigidBody* RaycastHit::rigidBody() const { return collider ? collider->attachedRigidBody() : nullptr; }
Transform& RaycastHit::transform() const { return collider->transform(); }

Collider::Collider() = default;
Collider::~Collider() {
  if (m_scene) m_scene->RemoveCollider(*this);
}

void Collider::OnEnable() { PhysicsScene::For(world()).AddCollider(*this); }
void Collider::OnDisable() {
  if (m_scene) m_scene->RemoveCollider(*this);
}

void Collider::SetTrigger(bool trigger) {
  if (m_isTrigger == trigger) return;
  m_isTrigger = trigger;
  ShapeChanged();
}

void Collider::SetCenter(Vector3 c) {
  m_center = c;
  ShapeChanged();
}

// The flag is set even with no scene, so a change made while unregistered is not lost.
void Collider::ShapeChanged() {
  m_shapeStale = true;
  if (m_scene) m_scene->ColliderChanged(*this);
}

// AbsScale drops the signs, so a mirrored object does not yield negative extents.
std::unique_ptr<btCollisionShape> Collider::ShapeCopy() { return MakeShape(AbsScale(transform())); }

const std::string& Collider::tag() const { return sceneObject().tag(); }
bool Collider::CompareTag(std::string_view tag) const { return sceneObject().CompareTag(tag); }

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(Vector3 s) {
  Vector3 h = Vector3::Scale(m_size, s) * 0.5f;
  // Bullet takes half extents; the floor keeps a flat or zero-scaled box from losing all
  // thickness.
  return std::make_unique<btBoxShape>(btVector3(std::max(h.x, 1e-4f), std::max(h.y, 1e-4f), std::max(h.z, 1e-4f)));
}

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape(Vector3 s) {
  // A sphere cannot stretch, so the largest axis decides: radius 0.5 at scale (1, 3, 2) gives 1.5.
  float r = m_radius * std::max({s.x, s.y, s.z});
  return std::make_unique<btSphereShape>(std::max(r, 1e-4f));
}

std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape(Vector3 s) {
  int axis = std::clamp(m_direction, 0, 2);
  float along = s[axis];
  float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
  float r = std::max(m_radius * across, 1e-4f);
  // Bullet wants the length without the caps: height 2 and radius 0.5 at scale 1 leave 1. A height
  // below the diameter gives 0, a sphere.
  float cylinder = std::max(m_height * along - 2.0f * r, 0.0f);
  if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
  if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
  return std::make_unique<btCapsuleShape>(r, cylinder);
}

MeshCollider::MeshCollider() = default;
std::unique_ptr<btCollisionShape> MeshCollider::ShapeCopy() { return nullptr; }
MeshCollider::~MeshCollider() {
  // The shape refers to the mesh: let the base drop the shape first.
  if (auto* s = PhysicsScene::Find(world())) s->RemoveCollider(*this);
}

std::unique_ptr<btCollisionShape> MeshCollider::MakeShape(Vector3 s) {
  // A body cannot carry a concave mesh: its hull stands in.
  bool convex = m_convex || attachedRigidBody() || GetComponentInParent<RigidBody>();
  if (convex || m_triangles.size() < 3) {
    auto hull = std::make_unique<btConvexHullShape>();
    // False postpones the bounds update to the single recalcLocalAabb below.
    for (const Vector3& v : m_vertices) hull->addPoint(btVector3(v.x, v.y, v.z), false);
    if (m_vertices.empty()) hull->addPoint(btVector3(0, 0, 0), false);
    hull->recalcLocalAabb();
    hull->setLocalScaling(btVector3(s.x, s.y, s.z));
    return hull;
  }
  m_mesh = std::make_unique<btTriangleMesh>();
  const int n = int(m_vertices.size());
  // Leftover indices are ignored: 7 indices make two triangles.
  for (size_t i = 0; i + 2 < m_triangles.size(); i += 3) {
    int a = m_triangles[i], b = m_triangles[i + 1], c = m_triangles[i + 2];
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;  // bad index: skip the triangle
    auto P = [&](int k) { return btVector3(m_vertices[k].x, m_vertices[k].y, m_vertices[k].z); };
    m_mesh->addTriangle(P(a), P(b), P(c));
  }
  if (m_mesh->getNumTriangles() == 0) {
    auto hull = std::make_unique<btConvexHullShape>();
    hull->addPoint(btVector3(0, 0, 0));
    return hull;
  }
  // The shape points into m_mesh without copying it, so m_mesh must outlive it.
  auto mesh = std::make_unique<btBvhTriangleMeshShape>(m_mesh.get(), true);
  mesh->setLocalScaling(btVector3(s.x, s.y, s.z));
  return mesh;
}

}  // namespace Platform
