/*
 * Attaches full-screen effects to a camera while they are enabled and fills a material with the
 * current settings whenever a pass is prepared. The base class handles attaching; each effect
 * makes its material in OnCreate and returns it from PrepareImageEffect.
 */
#include "gameplay/camera/ImageEffects.h"

#include "platform/runtime/SceneObject.h"

namespace Nubra {

using namespace Platform;

Camera* CameraImageEffect::EffectCamera() const { return m_attached.get(); }

void CameraImageEffect::OnEnable() {
  // Remembered so that detaching reaches the camera that was joined, even if TargetCamera would
  // now give another.
  m_attached = TargetCamera();
  if (m_attached) m_attached->AddImageEffect(this);
}
void CameraImageEffect::OnDisable() {
  if (m_attached) m_attached->RemoveImageEffect(this);
  m_attached = nullptr;
}
// Covers destruction while still attached, since the camera was given this object's address. After
// OnDisable the reference is null and nothing is left to do.
CameraImageEffect::~CameraImageEffect() {
  if (m_attached) m_attached->RemoveImageEffect(this);
}

void OutlineEffect::OnCreate() { material = std::make_unique<Material>("Hidden/OutlineDepth"); }

Camera* OutlineEffect::TargetCamera() const { return m_camera ? m_camera.get() : GetComponent<Camera>(); }

void OutlineEffect::OnEnable() {
  CameraImageEffect::OnEnable();
  OnSettingsChanged();
}

void OutlineEffect::OnSettingsChanged() {
  // Or-ing the flag in keeps modes requested elsewhere, such as the plain depth texture of
  // NubraCamera.
  if (m_camera) m_camera->depthTextureMode = m_camera->depthTextureMode | DepthTextureMode::DepthNormals;
}

Material* OutlineEffect::PrepareImageEffect(Camera&, int w, int h) {
  if (!material) return nullptr;
  material->SetFloat("_Width", float(m_width));
  material->SetFloat("_DepthThreshold", m_depthThreshold);
  material->SetFloat("_ThresholdScale", m_thresholdScale);
  material->SetColor("_Color", m_color);
  material->SetVector("_ScreenRes", {float(w), float(h), 0, 0});
  // Projection leads from view to clip space, so its inverse leads back. It is sent for each pass,
  // which keeps up with changes to the camera's projection.
  if (m_camera) material->SetMatrix("_ClipToView", m_camera->TextureProjectionMatrix().inverse());
  return material.get();
}

void Camera_ContrastDebug::OnCreate() { material = std::make_unique<Material>("Hidden/ContrastDebugger"); }

Material* Camera_ContrastDebug::PrepareImageEffect(Camera&, int w, int h) {
  material->SetFloat("_Width", float(m_width));
  material->SetFloat("_Threshold", m_threshold);
  material->SetVector("_ScreenRes", {float(w), float(h), 0, 0});
  material->SetColor("_Color", m_color);
  return material.get();
}

void Camera_GrayscaleDebug::OnCreate() { material = std::make_unique<Material>("Hidden/GrayscaleDebugger"); }

Material* Camera_GrayscaleDebug::PrepareImageEffect(Camera&, int, int) {
  // The shader's property is spelled "_Treshold".
  material->SetFloat("_Treshold", m_threshold);
  material->SetFloat("_Debug", m_debug);
  return material.get();
}

}  // namespace Nubra
