/*
 * Casts up to three rays toward the play camera each frame and turns a change in the result into a
 * scale tween on m_hider. m_hidden keeps the state last acted on, so an unchanged result leaves a
 * running tween alone.
 */
#include "gameplay/camera/HideObstructingObjects.h"

#include "platform/camera/VirtualCamera.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/SceneObject.h"
#include "platform/tween/Tweens.h"

namespace Nubra {

using namespace Platform;

SceneObject* HideObstructingObjects::PlayCamera() {
  if (m_playCamera) return m_playCamera.get();
  VirtualCamera* v = CameraBrain::HighestPriority();
  return v ? &v->sceneObject() : nullptr;
}

bool HideObstructingObjects::IsHidden() {
  SceneObject* cam = PlayCamera();
  if (!cam) return false;
  Vector3 camPos = cam->transform().position();
  auto blocked = [&](Vector3 from, Vector3 to, float length) {
    Vector3 dir = to - from;
    // Points that coincide give no direction to normalize, so they count as unblocked.
    if (dir.sqrMagnitude() < 1e-10f || length <= 0.0f) return false;
    return Physics::Raycast(from, dir.normalized(), length, layerMask);
  };
  Vector3 self = transform().position();
  if (blocked(self, camPos, Vector3::Distance(self, camPos))) return true;
  for (SceneObject* origin : {m_rayOriginLeft.get(), m_rayOriginRight.get()}) {
    if (!origin) continue;
    Vector3 o = origin->transform().position();
    // Aimed beside the camera by the origin's own offset, so the side rays stay parallel.
    Vector3 aim = camPos + origin->transform().localPosition();
    if (blocked(o, aim, Vector3::Distance(camPos, o))) return true;
  }
  return false;
}

void HideObstructingObjects::OnFrame() {
  int now = IsHidden() ? 1 : 0;
  // The initial -1 matches neither result, so the first check with a hider starts a tween.
  if (now == m_hidden || !m_hider) return;
  m_hidden = now;
  if (m_tween.IsActive()) m_tween.Kill();
  m_tween = Tweens::Scale(m_hider->transform(), now ? kHiddenScale : 0.0f, kScaleTime);
}

void HideObstructingObjects::OnDisable() {
  if (m_tween.IsActive()) m_tween.Kill();
  // The killed tween may have stopped halfway, so the state becomes unknown and the first check
  // after enabling scales the mask again.
  m_hidden = -1;
}

}  // namespace Nubra
