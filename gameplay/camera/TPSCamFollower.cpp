#include "gameplay/camera/TPSCamFollower.h"

#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"

namespace Nubra {

using namespace Platform;

CameraSettings& CameraSettings::Current() {
  static CameraSettings s;
  return s;
}

Vector3 TPSCamFollower::CurrentOffset(const CameraSettings& s) {
  if (s.enableChangeCamButton && s.debugCamIndex >= 0 && size_t(s.debugCamIndex) < s.camOffsetFromTargetDebug.size())
    return s.camOffsetFromTargetDebug[size_t(s.debugCamIndex)];
  return s.camOffsetFromTarget;
}

SceneObject* TPSCamFollower::Target() {
  if (!m_target && !m_targetTag.empty()) m_target = world().FindWithTag(m_targetTag);
  return m_target.get();
}

void TPSCamFollower::OnStart() {
  if (m_snapAtStart) SnapToTarget();
}

void TPSCamFollower::SnapToTarget() {
  SceneObject* target = Target();
  if (!target) return;
  Vector3 o = CurrentOffset(CameraSettings::Current());
  Transform& t = target->transform();
  m_camTargetPos = t.position() + Vector3::up() * o.y + t.forward() * o.z;
  transform().SetPosition(m_camTargetPos);
  m_camToTargetVector = t.position() - m_camTargetPos;
  transform().SetRotation(Quaternion::LookRotation(m_camToTargetVector, Vector3::up()));
}

void TPSCamFollower::OnPhysicsStep() { Follow(Time::fixedDeltaTime()); }

void TPSCamFollower::Follow(float dt) {
  SceneObject* target = Target();
  if (!target) return;
  const CameraSettings& s = CameraSettings::Current();
  Vector3 o = CurrentOffset(s);
  Transform& t = target->transform();
  m_camTargetPos = t.position() + Vector3::up() * o.y + t.forward() * o.z;
  Vector3 pos = Vector3::Lerp(transform().position(), m_camTargetPos, s.camLerpDamp * dt);
  transform().SetPosition(pos);
  m_camToTargetVector = t.position() - pos;
  if (m_camToTargetVector.sqrMagnitude() > 1e-8f) {
    Quaternion want = Quaternion::LookRotation(m_camToTargetVector, Vector3::up());
    transform().SetRotation(Quaternion::RotateTowards(transform().rotation(), want, s.camRotateSpeed * dt));
  }
}

}  // namespace Nubra
