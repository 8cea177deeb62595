/*
 * Scrolls a private copy of the sky material with the camera's angles, and applies the
 * post-processing and depth switches. Initialise makes the copy and installs it in the render
 * settings; OnFrame then turns yaw and pitch into offsets and passes them to setters that write
 * only on a change.
 */
#include "gameplay/camera/NubraCamera.h"

#include "app/core/ApplicationManager.h"
#include "app/core/GameConfig.h"

#include <cmath>

#include "platform/render/MeshRenderer.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"

namespace Nubra {

using namespace Platform;

void NubraCamera::SetXOffset(float v) {
  if (v == m_xOffset) return;
  m_xOffset = v;
  WriteOffset();
}
void NubraCamera::SetYOffset(float v) {
  if (v == m_yOffset) return;
  m_yOffset = v;
  WriteOffset();
}
void NubraCamera::WriteOffset() {
  if (m_skyboxMaterial) m_skyboxMaterial->SetVector("_Offset", {m_xOffset, m_yOffset, 0, 0});
}

void NubraCamera::OnStart() {
  bool enablePostProcessing = ApplicationManager::config().application.enablePostProcessing;
  if (m_postProcessingVolume) m_postProcessingVolume->SetActive(enablePostProcessing);
  // Initialise sets m_camera only when sky scrolling is on, so otherwise the camera is looked up
  // here.
  if (Camera* c = m_camera ? m_camera.get() : GetComponent<Camera>())
    c->postProcessing = enablePostProcessing && m_postProcessingLayer;
}

void NubraCamera::OnEnable() { Initialise(); }

void NubraCamera::Initialise() {
  Camera* cam = GetComponent<Camera>();
  if (cam) {
    // Only the Depth bit is set or cleared; other bits, such as DepthNormals, stay as they are.
    if (m_renderDepth)
      cam->depthTextureMode = cam->depthTextureMode | DepthTextureMode::Depth;
    else
      cam->depthTextureMode = cam->depthTextureMode & ~DepthTextureMode::Depth;
  }
  if (!m_offsetSkyboxTexture) return;
  m_camera = cam;
  RenderSettings& rs = RenderSettings::Current();
  if (!rs.skybox) return;
  // The camera's own copy, so scrolling never touches the shared sky material.
  m_skyboxMaterial = std::make_shared<Material>(*rs.skybox);
  // A later call copies whatever sky is current then, so a new sky has to be in place before
  // Initialise is called.
  rs.skybox = m_skyboxMaterial;
  if (m_skyboxMaterial->HasProperty("_Tiling")) {
    Vector4 t = m_skyboxMaterial->GetVector("_Tiling");
    m_skyboxTextureTiling = {t.x, t.y};
  }
}

Vector2 NubraCamera::SkyOffsets(float yaw, float pitch, float vfov, float aspect, Vector2 tiling) {
  float h = Camera::HorizontalFieldOfView(vfov, aspect);
  // Pitch in (−180, 180].
  pitch = std::fmod(pitch, 360.0f);
  // fmod keeps the sign and leaves less than a full turn, so one correction is enough: 350 becomes
  // -10, and -200 becomes 160.
  if (pitch > 180.0f) pitch -= 360.0f;
  if (pitch <= -180.0f) pitch += 360.0f;
  // A turn by one field of view moves the sky by one tiling. With a pitch of -10, tiling.y 2 and a
  // vertical field of 60, y is 10 * 2 / 60, about 0.33.
  return {yaw * tiling.x / h, -pitch * tiling.y / vfov};
}

void NubraCamera::OnFrame() {
  if (!m_offsetSkyboxTexture || !m_camera || !m_skyboxMaterial) return;
  Camera& cam = *m_camera;
  Vector2 o = SkyOffsets(cam.transform().eulerAngles().y, cam.transform().localEulerAngles().x, cam.m_fieldOfView,
                         cam.aspect(), m_skyboxTextureTiling);
  SetXOffset(o.x);
  SetYOffset(o.y);
  if (m_waterfall) {
    // Read back to keep x; y is computed from the total time rather than added up from frame to
    // frame.
    Vector4 pre = m_skyboxMaterial->GetVector("_PreOffset");
    m_skyboxMaterial->SetVector("_PreOffset", {pre.x, Time::time() * m_waterfallSpeed, 0, 0});
  }
}

}  // namespace Nubra
