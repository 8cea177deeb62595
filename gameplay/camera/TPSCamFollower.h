#pragma once
// Follow camera of the player's car: every physics step it moves toward a point above
// and behind the target and turns toward it at a bounded rate.
#include <string>
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Transform.h"

namespace Nubra {

// Camera tuning read from the game configuration; the application's configuration copies
// its values here when it loads (defaults are the designer's usual values).
struct CameraSettings {
  Platform::Vector3 camOffsetFromTarget{0.0f, 4.5f, -10.0f};
  std::vector<Platform::Vector3> camOffsetFromTargetDebug{{0.0f, 14.0f, -14.0f}, {0.0f, 4.0f, -8.0f}};
  float camLerpDamp = 6.0f;
  float camRotateSpeed = 240.0f;
  bool enableChangeCamButton = false;
  // The current level's debug camera index.
  int debugCamIndex = 0;

  static CameraSettings& Current();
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
  void Follow(float dt);
  void SnapToTarget();
  Platform::SceneObject* Target();

  void OnStart() override;
  void OnPhysicsStep() override;
};

}  // namespace Nubra
