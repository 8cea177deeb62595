#include "gameplay/roads/ViewFrustum.h"

#include "platform/camera/Camera.h"
#include "platform/runtime/Transform.h"

namespace Nubra {

using namespace Platform;

const std::array<Plane, 6>& ViewFrustum::PlanesOf(const Camera& camera) {
  // The planes depend on nothing but these, so equal values give equal planes whichever
  // camera asks.
  const Transform& t = camera.transform();
  const Lens lens{t.position(),    t.rotation(),      camera.m_fieldOfView,
                  camera.aspect(), camera.m_nearClip, camera.m_farClip};
  if (!m_valid || !(lens == m_lens)) {
    m_planes = camera.CalculateFrustumPlanes();
    m_lens = lens;
    m_valid = true;
  }
  return m_planes;
}

}  // namespace Nubra
