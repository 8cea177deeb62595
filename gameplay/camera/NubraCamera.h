#pragma once
// The play camera's own component: switches post-processing, keeps a depth texture on
// request and scrolls its copy of the sky material with the view (yaw → x, pitch → y).
#include <memory>

#include "platform/camera/Camera.h"
#include "platform/math/Vector2.h"
#include "platform/render/Material.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace Nubra {

class NubraCamera : public Platform::Component {
 public:
  NubraCamera() : Component(Platform::Steps::Frame) {}

  // Post-processing: the volume object and the camera's post-processing switch go together.
  Platform::Ref<Platform::SceneObject> m_postProcessingVolume;
  bool m_postProcessingLayer = true;  // the camera's post-processing pass exists
  bool m_renderDepth = true;
  bool m_offsetSkyboxTexture = false;
  bool m_waterfall = false;
  float m_waterfallSpeed = 0.0f;

  std::shared_ptr<Platform::Material> m_skyboxMaterial;
  Platform::Ref<Platform::Camera> m_camera;
  Platform::Vector2 m_skyboxTextureTiling;

  float XOffset() const { return m_xOffset; }
  float YOffset() const { return m_yOffset; }
  void SetXOffset(float v);
  void SetYOffset(float v);

  // Depth flag and sky copy; also called when the theme sets up its sky.
  void Initialise();
  // The offsets for a view: x = yaw·tiling.x / horizontal fov, y = −pitch·tiling.y / fov.
  static Platform::Vector2 SkyOffsets(float yawDegrees, float localPitchDegrees, float verticalFov, float aspect,
                                      Platform::Vector2 tiling);

  void OnEnable() override;
  void OnStart() override;
  void OnFrame() override;

 private:
  void WriteOffset();
  float m_xOffset = 0.0f, m_yOffset = 0.0f;
};

}  // namespace Nubra
