#pragma once
// The navigation half of a police car: an invisible agent that runs to a point a little
// ahead of the player's car (each car with its own offset), at a speed set by the player
// car's top speed; its car follows it.
#include "platform/math/Vector3.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Handle.h"

namespace Platform {
class NavMeshAgent;
}

namespace Nubra {

class PoliceCarFollower;
class SphereCarController;

class PoliceCarAgent : public Platform::Component {
 public:
  PoliceCarAgent() : Component(Platform::Steps::Frame) {}

  // Designer-set (the level's player car when unset).
  Platform::Ref<SphereCarController> m_target;
  float m_maxTargetForward = 5.0f;

  Platform::NavMeshAgent* Agent() const { return m_agent.get(); }
  bool hasReachTarget() const { return m_hasReachTarget; }
  Platform::Vector3 offset() const { return m_offset; }

  // The agent speed for a player car of top speed `topSpeed`: the configured range, by the
  // nearest whole step (ties to even).
  static float AgentSpeedFor(float topSpeed, float minSpeed, float maxSpeed, float minForRatio, float maxForRatio);

  void Init(PoliceCarFollower* follower);
  void ChaseTarget();
  void OnLevelEnd(bool won);
  void OnRevive();

  void OnCreate() override;
  void OnFrame() override;

 private:
  Platform::Ref<Platform::NavMeshAgent> m_agent;
  Platform::Ref<PoliceCarFollower> m_follower;
  bool m_hasReachTarget = false;
  float m_timer = 0.0f;
  float m_savedSpeed = 0.0f;
  bool m_hasSavedSpeed = false;
  Platform::Vector3 m_offset;
  Platform::ScopedSubscription m_endSub, m_reviveSub;
};

}  // namespace Nubra
