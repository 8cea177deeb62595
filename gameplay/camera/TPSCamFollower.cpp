/*
 * Moves the follow camera in physics steps and draws it between the last two step poses.
 * OnPhysicsStep follows the target and records the pose; after the frame's updates ShowDrawPose
 * puts a blend on the transform, and at the next frame's start RestoreStepPose takes it off, so
 * following never continues from a drawn pose. m_stamp reveals whether something else has moved
 * the transform in between: that pose then stands, and blending resumes with the next recorded
 * step.
 */
#include "gameplay/camera/TPSCamFollower.h"

#include "app/core/ApplicationManager.h"
#include "app/core/GameConfig.h"

#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"

namespace Nubra {

using namespace Platform;

CameraSettings CameraSettings::FromConfig() {
  CameraSettings s;
  ReadConfig(s);
  return s;
}

void CameraSettings::ReadConfig(CameraSettings& s) {
  const GameConfig& c = ApplicationManager::config();
  s.camOffsetFromTarget = c.game.camOffsetFromTarget;
  s.camOffsetFromTargetDebug = c.game.camOffsetFromTargetDebug;  // reuses the capacity
  s.camLerpDamp = c.game.camLerpDamp;
  s.camRotateSpeed = c.game.camRotateSpeed;
  s.enableChangeCamButton = c.application.enableChangeCamButton;
  s.debugCamIndex = levelDebugCamIndex;
}

Vector3 TPSCamFollower::CurrentOffset(const CameraSettings& s) {
  // An index outside the debug list falls back to the normal offset: with two entries, index 2
  // does.
  if (s.enableChangeCamButton && s.debugCamIndex >= 0 && size_t(s.debugCamIndex) < s.camOffsetFromTargetDebug.size())
    return s.camOffsetFromTargetDebug[size_t(s.debugCamIndex)];
  return s.camOffsetFromTarget;
}

SceneObject* TPSCamFollower::Target() {
  // Searched again for as long as the reference is empty, so a target that appears later is still
  // found. An empty tag turns the search off.
  if (!m_target && !m_targetTag.empty()) m_target = world().FindWithTag(m_targetTag);
  return m_target.get();
}

void TPSCamFollower::OnEnable() {
  // Placed for drawing before the late step: the camera brain copies this pose then.
  m_afterFrame = Listen(world().onAfterFrame, [this] { ShowDrawPose(); });
  m_frameBegin = Listen(world().onFrameBegin, [this] { RestoreStepPose(); });
}

void TPSCamFollower::OnDisable() {
  // Must come first: once the subscriptions are gone, nothing would replace the drawn blend with
  // the step pose.
  RestoreStepPose();
  m_afterFrame.Reset();
  m_frameBegin.Reset();
  m_hasStepPose = false;
}

void TPSCamFollower::OnStart() {
  if (m_snapAtStart) SnapToTarget();
  // Recorded after the snap, so blending starts from the snapped pose and not from where the
  // camera was placed.
  RecordStepPose(true);
}

void TPSCamFollower::RecordStepPose(bool first) {
  Transform& t = transform();
  // Without a valid earlier pose both ends are the current one, so the camera is drawn at rest
  // instead of sweeping in from an outdated place.
  m_prevPosition = first || !m_hasStepPose ? t.position() : m_lastPosition;
  m_prevRotation = first || !m_hasStepPose ? t.rotation() : m_lastRotation;
  m_lastPosition = t.position();
  m_lastRotation = t.rotation();
  m_stamp = t.changeStamp();
  m_hasStepPose = true;
}

void TPSCamFollower::ShowDrawPose() {
  Transform& t = transform();
  if (!m_hasStepPose) return;
  if (t.changeStamp() != m_stamp) {  // moved by someone else: that pose stands
    m_hasStepPose = false;
    return;
  }
  // With step positions 10 and 12, an alpha of 0.25 draws 10.5; the picture thus trails the newest
  // step slightly.
  float a = world().physicsStepAlpha();
  t.SetPositionAndRotation(Vector3::Lerp(m_prevPosition, m_lastPosition, a),
                           Quaternion::Slerp(m_prevRotation, m_lastRotation, a));
  // Taken after the write, so that RestoreStepPose compares against this component's own
  // placement.
  m_stamp = t.changeStamp();
  m_drawPosed = true;
}

void TPSCamFollower::RestoreStepPose() {
  if (!m_drawPosed) return;
  m_drawPosed = false;
  Transform& t = transform();
  if (t.changeStamp() != m_stamp) {
    m_hasStepPose = false;
    return;
  }
  t.SetPositionAndRotation(m_lastPosition, m_lastRotation);
  m_stamp = t.changeStamp();
}

void TPSCamFollower::SnapToTarget(const CameraSettings& s) {
  SceneObject* target = Target();
  if (!target) return;
  Vector3 o = CurrentOffset(s);
  Transform& t = target->transform();
  // Height goes along the world's up, so a tilting car does not swing the camera; o.z follows the
  // car's forward, negative meaning behind. o.x is not used.
  m_camTargetPos = t.position() + Vector3::up() * o.y + t.forward() * o.z;
  transform().SetPosition(m_camTargetPos);
  m_camToTargetVector = t.position() - m_camTargetPos;
  transform().SetRotation(Quaternion::LookRotation(m_camToTargetVector, Vector3::up()));
}

void TPSCamFollower::OnPhysicsStep() {
  CameraSettings::ReadConfig(m_settings);
  Follow(Time::fixedDeltaTime(), m_settings);
  RecordStepPose(false);
}

void TPSCamFollower::Follow(float dt, const CameraSettings& s) {
  SceneObject* target = Target();
  if (!target) return;
  Vector3 o = CurrentOffset(s);
  Transform& t = target->transform();
  m_camTargetPos = t.position() + Vector3::up() * o.y + t.forward() * o.z;
  // Closes a share of the remaining gap: a damp of 5 at a step of 0.02 s covers a tenth of it.
  Vector3 pos = Vector3::Lerp(transform().position(), m_camTargetPos, s.camLerpDamp * dt);
  transform().SetPosition(pos);
  m_camToTargetVector = t.position() - pos;
  // With the camera practically on the target there is no direction to look in, so the rotation is
  // kept.
  if (m_camToTargetVector.sqrMagnitude() > 1e-8f) {
    // The turn is damped like the movement: the rotate speed is a rate (the designer's
    // values are of the same order as camLerpDamp), not degrees per second, which would
    // lose the car from view in the first turn.
    Quaternion want = Quaternion::LookRotation(m_camToTargetVector, Vector3::up());
    transform().SetRotation(Quaternion::Slerp(transform().rotation(), want, s.camRotateSpeed * dt));
  }
}

}  // namespace Nubra
