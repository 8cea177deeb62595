#include "gameplay/roads/SpawnPoint.h"

#include "gameplay/flow/GameManager.h"
#include "gameplay/roads/ViewFrustum.h"
#include "platform/camera/Camera.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/SceneObject.h"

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
}

bool SpawnPoint::IsVisible() const {
  GameManager* gm = GameManager::Instance();
  Camera* cam = gm ? gm->CurrentCam.get() : nullptr;
  if (!cam) cam = Camera::main();
  return cam ? IsVisibleFrom(*cam) : false;
}

bool SpawnPoint::IsVisibleFrom(const Camera& camera) const {
  const Vector3 p = transform().position();
  for (const Plane& plane : world().Subsystem<ViewFrustum>().PlanesOf(camera)) {
    if (plane.GetDistanceToPoint(p) >= 0.0f) continue;
    // Behind this plane: visible only when a part of the mesh reaches in front of it.
    for (const Vector3& v : m_vertices)
      if (plane.GetDistanceToPoint(transform().TransformPoint(v)) >= 0.0f) return true;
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
