#pragma once
// Follow camera of the player's car: every physics step it moves toward a point above
// and behind the target and turns toward it at a bounded rate. It is drawn between its
// last two step poses, like the interpolated bodies it follows, so the view does not
// judder when frames and physics steps do not line up.
#include <string>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Transform.h"

namespace Nubra {

// Camera tuning: the game configuration's follow-camera values (read every step, so
// remote or debug changes apply at once) and the level's debug camera index.
struct CameraSettings {
  Platform::Vector3 camOffsetFromTarget;
  std::vector<Platform::Vector3> camOffsetFromTargetDebug;
  float camLerpDamp = 5.0f;
  float camRotateSpeed = 5.0f;
  bool enableChangeCamButton = false;
  int debugCamIndex = 0;

  // From the configuration of the running game.
  static CameraSettings FromConfig();
  // The same into existing settings: once their debug list has its size, no allocation.
  static void ReadConfig(CameraSettings& into);
  // The current level's debug camera index (set by the level).
  static inline int levelDebugCamIndex = 0;
};

class TPSCamFollower : public Platform::Component {
 public:
  TPSCamFollower() : Component(Platform::Steps::Physics) {}

  Platform::Ref<Platform::SceneObject> m_target;
  // Without a target reference (scene objects cannot reference each other), the first
  // object with this tag is followed.
  std::string m_targetTag = "Player";
  Platform::Vector3 m_camTargetPos;
  Platform::Vector3 m_camToTargetVector;
  bool m_snapAtStart = true;  // start in place behind the target instead of flying in

  // The offset in use (debug entry when the camera button is enabled).
  static Platform::Vector3 CurrentOffset(const CameraSettings& s);
  void Follow(float dt) { Follow(dt, CameraSettings::FromConfig()); }
  void Follow(float dt, const CameraSettings& settings);
  void SnapToTarget() { SnapToTarget(CameraSettings::FromConfig()); }
  void SnapToTarget(const CameraSettings& settings);
  Platform::SceneObject* Target();

  void OnEnable() override;
  void OnStart() override;
  void OnPhysicsStep() override;
  void OnDisable() override;

 private:
  void RecordStepPose(bool first);
  void ShowDrawPose();
  void RestoreStepPose();

  CameraSettings m_settings;  // re-read every step, kept to reuse its storage
  Platform::Vector3 m_prevPosition, m_lastPosition;
  Platform::Quaternion m_prevRotation, m_lastRotation;
  bool m_hasStepPose = false;
  bool m_drawPosed = false;
  uint32_t m_stamp = 0;  // the transform's stamp when this component last placed it
  Platform::ScopedSubscription m_afterFrame, m_frameBegin;
};

}  // namespace Nubra
