#pragma once
// Full-screen effects of a camera: the depth outline and two debug views. Each keeps a
// material of its shader and sets the shader's properties before every pass.
#include <memory>

#include "platform/camera/Camera.h"
#include "platform/math/Color.h"
#include "platform/render/Material.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace Nubra {

// Adds itself to the camera of its object (or `m_camera`) while enabled.
class CameraImageEffect : public Platform::Component, public Platform::ImageEffect {
 public:
  Platform::Camera* EffectCamera() const;
  void OnEnable() override;
  void OnDisable() override;
  ~CameraImageEffect() override;

 protected:
  Platform::Ref<Platform::Camera> m_attached;
  virtual Platform::Camera* TargetCamera() const { return GetComponent<Platform::Camera>(); }
};

class OutlineEffect : public CameraImageEffect {
 public:
  std::unique_ptr<Platform::Material> material;
  Platform::Ref<Platform::Camera> m_camera;
  int m_width = 16;
  float m_depthThreshold = 1.0f;
  float m_thresholdScale = 4.0f;
  Platform::Color m_color = Platform::Color::black();

  void OnCreate() override;
  void OnEnable() override;
  // Settings changed at run time: asks for the depth-normals texture again.
  void OnSettingsChanged();
  Platform::Material* PrepareImageEffect(Platform::Camera& camera, int screenWidth, int screenHeight) override;

 protected:
  Platform::Camera* TargetCamera() const override;
};

class Camera_ContrastDebug : public CameraImageEffect {
 public:
  std::unique_ptr<Platform::Material> material;
  float m_threshold = 0.1f;
  int m_width = 1;
  Platform::Color m_color = Platform::Color::red();
  void OnCreate() override;
  Platform::Material* PrepareImageEffect(Platform::Camera& camera, int screenWidth, int screenHeight) override;
};

class Camera_GrayscaleDebug : public CameraImageEffect {
 public:
  std::unique_ptr<Platform::Material> material;
  float m_threshold = 0.5f;
  float m_debug = 0.0f;
  void OnCreate() override;
  Platform::Material* PrepareImageEffect(Platform::Camera& camera, int screenWidth, int screenHeight) override;
};

}  // namespace Nubra
