#include "gameplay/roads/SpawnPoint.h"

#include <algorithm>
#include <cmath>

#include "gameplay/flow/GameManager.h"
#include "platform/camera/Camera.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Transform.h"

namespace Nubra {

using namespace Platform;

void SpawnPoint::OnCreate() {
  // The spawn point's own mesh (a car-sized marker) decides visibility near the frustum's sides.
  if (MeshRenderer* r = GetComponent<MeshRenderer>()) {
    const auto& mesh = r->mesh();
    if (mesh) {
      m_vertices.reserve(mesh->vertices.size());
      for (const auto& v : mesh->vertices) m_vertices.push_back(Vector3::Scale(v.position, r->m_size) + r->m_center);
    }
  }
  if (m_vertices.empty()) return;
  Vector3 lo = m_vertices[0], hi = m_vertices[0];
  for (const Vector3& v : m_vertices) {
    lo = Vector3::Min(lo, v);
    hi = Vector3::Max(hi, v);
  }
  m_localCenter = (lo + hi) * 0.5f;
  m_worldVertices.resize(m_vertices.size());
  m_worldValid = false;
}

void SpawnPoint::RefreshWorldMesh() const {
  const Transform& t = transform();
  const uint32_t stamp = t.changeStamp();
  if (m_worldValid && stamp == m_worldStamp) return;
  const Matrix4x4& m = t.localToWorldMatrix();  // what TransformPoint uses
  m_worldCenter = m.MultiplyPoint3x4(m_localCenter);
  float farthest = 0.0f;
  for (size_t i = 0; i < m_vertices.size(); ++i) {
    m_worldVertices[i] = m.MultiplyPoint3x4(m_vertices[i]);
    farthest = std::max(farthest, (m_worldVertices[i] - m_worldCenter).sqrMagnitude());
  }
  // A little more than the farthest point, for the rounding of the distance itself.
  m_worldRadius = std::sqrt(farthest) * 1.0001f + 1e-6f;
  m_worldStamp = stamp;
  m_worldValid = true;
}

bool SpawnPoint::IsVisible() const {
  GameManager* gm = GameManager::Instance();
  Camera* cam = gm ? gm->CurrentCam.get() : nullptr;
  if (!cam) cam = Camera::main();
  return cam ? IsVisibleFrom(*cam) : false;
}

bool SpawnPoint::IsVisibleFrom(const Camera& camera) const {
  const Vector3 p = transform().position();
  for (const Plane& plane : camera.frustumPlanes()) {
    if (plane.GetDistanceToPoint(p) >= 0.0f) continue;
    // Behind this plane: visible only when a part of the mesh reaches in front of it.
    if (m_vertices.empty()) return false;
    RefreshWorldMesh();
    // The mesh's sphere answers when it lies clear of the plane by more than the rounding
    // of a point's distance could move it; only a sphere cut by the plane needs the points.
    const Vector3 n = plane.normal, c = m_worldCenter;
    const float r = m_worldRadius;
    const float reach = (std::fabs(n.x) + std::fabs(n.y) + std::fabs(n.z)) * r;
    const float slack = 1e-5f * (std::fabs(n.x) * (std::fabs(c.x) + r) + std::fabs(n.y) * (std::fabs(c.y) + r) +
                                 std::fabs(n.z) * (std::fabs(c.z) + r) + std::fabs(plane.distance));
    const float centre = plane.GetDistanceToPoint(c);
    if (centre + reach + slack < 0.0f) return false;
    if (centre - reach - slack >= 0.0f) return true;
    for (const Vector3& v : m_worldVertices)
      if (plane.GetDistanceToPoint(v) >= 0.0f) return true;
    return false;
  }
  return true;
}

bool SpawnPoint::HaveCarInside() {
  m_colliders[0] = nullptr;
  int n = Physics::OverlapSphereNonAlloc(transform().position(), occupancyRadius(), m_colliders.data(), 1,
                                         LayerMask{1u << CarLayer});
  return n > 0;
}

void SpawnPoint::OnFrame() {
  if (IsVisible())
    m_isAvailable = false;
  else if (!m_carAlreadySpawn)
    m_isAvailable = true;
}

}  // namespace Nubra
