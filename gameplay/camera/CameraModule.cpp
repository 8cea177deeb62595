/*
 * Registers the camera components with the host's type registry, each under its class name and
 * with its designer fields bound to member pointers. Members that the components work out or
 * create for themselves stay unbound, even where they are public.
 */
#include "gameplay/camera/CameraModule.h"

#include "gameplay/camera/HideObstructingObjects.h"
#include "gameplay/camera/ImageEffects.h"
#include "gameplay/camera/NubraCamera.h"
#include "gameplay/camera/TPSCamFollower.h"
#include "platform/host/Host.h"
#include "platform/templates/TemplateLibrary.h"
#include "platform/templates/TypeRegistry.h"

namespace Nubra {

using namespace Platform;

void RegisterCameraModule(Host& host) {
  auto& t = host.types();
  // m_camTargetPos and m_camToTargetVector are left out because Follow and SnapToTarget overwrite
  // them.
  t.Register<TPSCamFollower>("TPSCamFollower")
      .Field("m_target", &TPSCamFollower::m_target)
      .Field("m_targetTag", &TPSCamFollower::m_targetTag)
      .Field("m_snapAtStart", &TPSCamFollower::m_snapAtStart);
  // The sky material, camera reference and tiling are not bound: Initialise fills them.
  t.Register<NubraCamera>("NubraCamera")
      .Field("m_postProcessingVolume", &NubraCamera::m_postProcessingVolume)
      .Field("m_postProcessingLayer", &NubraCamera::m_postProcessingLayer)
      .Field("m_renderDepth", &NubraCamera::m_renderDepth)
      .Field("m_offsetSkyboxTexture", &NubraCamera::m_offsetSkyboxTexture)
      .Field("m_waterfall", &NubraCamera::m_waterfall)
      .Field("m_waterfallSpeed", &NubraCamera::m_waterfallSpeed);
  // m_playCamera is not bound, so unless code sets it, PlayCamera falls back to the virtual camera
  // of highest priority.
  t.Register<HideObstructingObjects>("HideObstructingObjects")
      .Field("m_hider", &HideObstructingObjects::m_hider)
      .Field("m_rayOriginLeft", &HideObstructingObjects::m_rayOriginLeft)
      .Field("m_rayOriginRight", &HideObstructingObjects::m_rayOriginRight)
      .Field("layerMask", &HideObstructingObjects::layerMask);
  // m_camera may stay empty: the effect then attaches to the camera on its own object. The
  // material is made in OnCreate.
  t.Register<OutlineEffect>("OutlineEffect")
      .Field("m_camera", &OutlineEffect::m_camera)
      .Field("m_width", &OutlineEffect::m_width)
      .Field("m_depthThreshold", &OutlineEffect::m_depthThreshold)
      .Field("m_thresholdScale", &OutlineEffect::m_thresholdScale)
      .Field("m_color", &OutlineEffect::m_color);
  t.Register<Camera_ContrastDebug>("Camera_ContrastDebug")
      .Field("m_threshold", &Camera_ContrastDebug::m_threshold)
      .Field("m_width", &Camera_ContrastDebug::m_width)
      .Field("m_color", &Camera_ContrastDebug::m_color);
  t.Register<Camera_GrayscaleDebug>("Camera_GrayscaleDebug")
      .Field("m_threshold", &Camera_GrayscaleDebug::m_threshold)
      .Field("m_debug", &Camera_GrayscaleDebug::m_debug);
}

}  // namespace Nubra
