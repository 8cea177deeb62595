/*
 * Enabled virtual cameras enter a shared list. On each update the brain picks a winner from it,
 * moves its own object to the winner's pose and copies the field of view to the real camera if
 * there is one. When the winner changes, the brain stores its current pose and eases from there to
 * the target, which is read afresh every update and so may move during the blend. Shakes fade per
 * virtual camera and are added after blending, so the blend does not weaken them.
 */
#include "platform/camera/VirtualCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"

namespace Platform {

VirtualCamera::~VirtualCamera() { std::erase(s_all, this); }

void VirtualCamera::SetPriority(int p) { m_priority = p; }

void VirtualCamera::OnEnable() {
  // Enabling again gives a higher number, which makes this camera the newest among equal
  // priorities in HighestPriority().
  m_activationOrder = ++s_activations;
  if (std::find(s_all.begin(), s_all.end(), this) == s_all.end()) s_all.push_back(this);
}
void VirtualCamera::OnDisable() { std::erase(s_all, this); }

void VirtualCamera::Shake(float amplitude, float duration, float frequency) {
  // The negated comparisons reject NaN too, and a positive duration keeps the later divisions by
  // m_shakeDuration defined.
  if (!(duration > 0.0f) || !(amplitude > 0.0f)) return;
  // A stronger shake replaces a weaker one; a weaker one does not cut a strong one short.
  float current = m_shakeLeft > 0.0f ? m_shakeAmplitude * (m_shakeLeft / m_shakeDuration) : 0.0f;
  // The faded strength counts: a shake of 1.0 over 2 s with 0.5 s left is worth 0.25, so a new 0.3
  // replaces it and a new 0.2 is ignored.
  if (amplitude < current) return;
  m_shakeAmplitude = amplitude;
  m_shakeDuration = m_shakeLeft = duration;
  m_shakeFrequency = frequency > 0.0f ? frequency : 25.0f;
}

void VirtualCamera::AdvanceShake(float dt) {
  if (m_shakeLeft <= 0.0f) {
    m_shakeOffset = Vector3::zero();
    return;
  }
  // Stopping at exactly 0 makes the last amplitude 0, so the offset ends without a jump.
  m_shakeLeft = std::max(0.0f, m_shakeLeft - dt);
  m_shakePhase += dt * m_shakeFrequency * 2.0f * Math::Pi;
  float a = m_shakeAmplitude * (m_shakeLeft / m_shakeDuration);
  // Incommensurate frequencies per axis so the motion does not look like a line.
  m_shakeOffset = Vector3{std::sin(m_shakePhase), std::sin(m_shakePhase * 1.37f + 1.1f) * 0.8f,
                          std::sin(m_shakePhase * 0.71f + 2.3f) * 0.3f} *
                  a;
}

VirtualCamera* CameraBrain::HighestPriority() {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* v : VirtualCamera::all()) {
    if (!v->isActiveAndEnabled()) continue;
    if (!best || v->m_priority > best->m_priority ||
        (v->m_priority == best->m_priority && v->m_activationOrder > best->m_activationOrder))
      best = v;
  }
  return best;
}

void CameraBrain::ShakeActive(float amplitude, float duration, float frequency) {
  if (VirtualCamera* v = HighestPriority()) v->Shake(amplitude, duration, frequency);
}

void CameraBrain::OnStart() { UpdateBrain(0.0f); }

void CameraBrain::OnLateFrame() { UpdateBrain(Time::deltaTime()); }

void CameraBrain::UpdateBrain(float dt) {
  Camera* camera = GetComponent<Camera>();
  VirtualCamera* best = HighestPriority();
  // With no live virtual camera the object keeps its last pose, and blend and shakes stand still.
  if (!best) return;
  if (best != m_active.get()) {
    // Blend from wherever the camera is now (also from the middle of another blend).
    m_fromPosition = transform().position();
    m_fromRotation = transform().rotation();
    m_fromFov = camera ? camera->m_fieldOfView : best->m_fieldOfView;
    // The first winner is cut to, as no earlier pose was set by the brain.
    bool first = !m_hasPose;
    m_active = best;
    m_blendTotal = m_blendLeft = (first || m_defaultBlend <= 0.0f) ? 0.0f : m_defaultBlend;
  }
  // Losing cameras advance too, so their shakes run out instead of waiting for them to win.
  for (VirtualCamera* v : VirtualCamera::all()) v->AdvanceShake(dt);
  m_hasPose = true;
  Transform& target = best->transform();
  Vector3 pos = target.position();
  Quaternion rot = target.rotation();
  float fov = best->m_fieldOfView;
  if (m_blendLeft > 0.0f) {
    m_blendLeft = std::max(0.0f, m_blendLeft - dt);
    float t = 1.0f - m_blendLeft / m_blendTotal;
    // Smoothstep: 1.5 s left of a 2 s blend gives t = 0.25 and s = 0.0625 * 2.5, about 0.156.
    float s = t * t * (3.0f - 2.0f * t);
    pos = Vector3::Lerp(m_fromPosition, pos, s);
    rot = Quaternion::Slerp(m_fromRotation, rot, s);
    fov = Math::Lerp(m_fromFov, fov, s);
  }
  // Rotating the offset makes the shake follow the axes of the blended view.
  Vector3 shake = rot * best->shakeOffset();
  if (externalShake) shake += externalShake();
  transform().SetPositionAndRotation(pos + shake, rot);
  if (camera) camera->m_fieldOfView = fov;
}

}  // namespace Platform
