#pragma once
// Grows a see-through mask around the car while buildings stand between it and the play
// camera, and shrinks it when the view is clear.
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Layers.h"
#include "platform/tween/Tween.h"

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

  // Casts the rays now; true when something hides the car.
  bool IsHidden();
  bool hidden() const { return m_hidden == 1; }

  void OnFrame() override;
  void OnDisable() override;

 private:
  Platform::SceneObject* PlayCamera();
  int m_hidden = -1;  // unknown before the first check
  Platform::Tween m_tween;
};

}  // namespace Nubra
