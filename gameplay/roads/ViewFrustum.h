#pragma once
// The frustum planes of a camera as of its current pose and lens, computed again only when
// one of them changes: every spawn point of the loaded city asks each frame.
#include <array>

#include "platform/camera/Camera.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/runtime/World.h"

namespace Nubra {

class ViewFrustum final : public Platform::WorldSubsystem {
 public:
  explicit ViewFrustum(Platform::World&) {}

  // Equal to camera.CalculateFrustumPlanes().
  const std::array<Platform::Plane, 6>& PlanesOf(const Platform::Camera& camera);

 private:
  struct Lens {
    Platform::Vector3 position;
    Platform::Quaternion rotation;
    float fieldOfView = 0, aspect = 0, nearClip = 0, farClip = 0;
    bool operator==(const Lens&) const = default;
  };
  bool m_valid = false;
  Lens m_lens;
  std::array<Platform::Plane, 6> m_planes{};
};

}  // namespace Nubra
