#pragma once
// Grows a see-through mask around the car while buildings stand between it and the play
// camera, and shrinks it when the view is clear. What the rays meet is put out of sight
// meanwhile (its renderers, and those standing on its roof), so a camera that swings into a
// building films the street through it rather than the inside of a wall.
#include <vector>

#include "platform/physics/PhysicsTypes.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Layers.h"
#include "platform/tween/Tween.h"

namespace Platform {
class Collider;
}

namespace Nubra {

class HideObstructingObjects : public Platform::Component {
 public:
  HideObstructingObjects() : Component(Platform::Steps::Frame) {}

  Platform::Ref<Platform::SceneObject> m_hider;
  Platform::Ref<Platform::SceneObject> m_rayOriginLeft;
  Platform::Ref<Platform::SceneObject> m_rayOriginRight;
  Platform::LayerMask layerMask = Platform::LayerMask::Everything();
  // The play camera; without one, the live virtual camera of highest priority.
  Platform::Ref<Platform::SceneObject> m_playCamera;

  static constexpr float kHiddenScale = 10.0f;
  static constexpr float kScaleTime = 0.2f;
  // An object shows again once the rays have missed it this long (no flicker on its edge).
  static constexpr float kShowAgainDelay = 0.3f;

  // Casts the rays now; true when something hides the car.
  bool IsHidden();
  bool hidden() const { return m_hidden == 1; }
  // The renderers put out of sight now.
  std::vector<Platform::MeshRenderer*> hiddenRenderers() const;

  void OnFrame() override;
  void OnDisable() override;

 private:
  struct Obstruction {
    Platform::Ref<Platform::Collider> collider;
    std::vector<Platform::Ref<Platform::MeshRenderer>> renderers;  // switched off by this component
    float clearFor = 0.0f;
  };
  Platform::SceneObject* PlayCamera();
  // Casts the three rays; with `all`, gathers every collider they meet instead of stopping.
  bool CastRays(std::vector<Platform::Collider*>* all);
  void Obstruct(Platform::Collider& collider);
  void UpdateObstructions(const std::vector<Platform::Collider*>& blockers, float dt);
  static void ShowAgain(Obstruction& o);

  int m_hidden = -1;  // unknown before the first check
  Platform::Tween m_tween;
  std::vector<Obstruction> m_obstructions;
  std::vector<Platform::Collider*> m_blockers;
  std::vector<Platform::RaycastHit> m_hits;
};

}  // namespace Nubra
