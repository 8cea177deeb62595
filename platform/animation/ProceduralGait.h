#pragma once
// Walk and run cycles for a figure built from primitives: swings the limbs, bobs and leans
// the body by the animator's speed parameter, with a pose per animator state (a shambling
// gait with the arms held forward, for example). Limbs are pivots at the shoulders and hips.
#include <string>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Handle.h"

namespace Platform {

class Animator;

struct GaitPose {
  std::string state;       // the animator state it belongs to
  float stride = 30.0f;    // leg swing, degrees either way
  float armSwing = 25.0f;  // arm swing, degrees either way
  float armRaise = 0.0f;   // arms lifted forward, degrees
  float cadence = 0.9f;    // steps cycles per metre travelled
  float bounce = 0.05f;    // body bob, metres
  float lean = 4.0f;       // forward lean, degrees
  float fullSpeed = 1.5f;  // speed at which the swings reach their full size
};

class ProceduralGait : public Component {
 public:
  ProceduralGait() : Component(Steps::Frame) {}

  // Designer-set.
  std::string m_speedParameter = "Speed";
  Ref<SceneObject> m_body, m_leftArm, m_rightArm, m_leftLeg, m_rightLeg;
  std::vector<GaitPose> m_poses;  // the first is used for states without a pose

  float phase() const { return m_phase; }
  // Puts every part back at its rest pose.
  void ResetPose();

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override;

 private:
  struct Rest {
    Ref<SceneObject> part;
    Vector3 position;
    Quaternion rotation;
  };
  // The last pose written to a part and what it left there: a figure standing still asks for
  // the same poses frame after frame, and those are skipped while the part still holds them.
  struct Written {
    bool valid = false;
    float degrees = 0.0f;
    Vector3 position;
    Quaternion rotation;
  };
  const GaitPose* PoseFor(const std::string& state) const;
  // Poses a part at `position`, turned by `degrees` about its pitch axis from its rest,
  // unless it still holds exactly what the last call wrote for the same pose.
  void Place(int part, Vector3 position, float degrees);
  // A limb turned where it stands.
  void Swing(int limb, float degrees);
  Ref<Animator> m_animator;
  Rest m_rest[5];
  Written m_written[5];
  float m_phase = 0.0f;
  ScopedSubscription m_rebindSub;
};

}  // namespace Platform
