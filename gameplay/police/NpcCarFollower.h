#pragma once
// Traffic: the physical half wanders the road network behind its agent (the road driving
// of the pool's follower), never faster than its agent (but never capped below 0.4 m/s),
// takes a traffic model and a full life each time it is placed; its agent stops at the
// level's end and gets its speed back on a revive.
#include "gameplay/roads/AgentFollower.h"
#include "platform/runtime/Event.h"

namespace Nubra {

class NpcCarAgent : public Platform::Component {
 public:
  void OnLevelEnd(bool won);
  void OnRevive();
  void OnCreate() override;

 private:
  float m_savedSpeed = 0.0f;
  bool m_hasSavedSpeed = false;
  Platform::ScopedSubscription m_endSub, m_reviveSub;
};

class NpcCarFollower : public AgentFollower {
 public:
  static constexpr float kSpeedFloor = 0.4f;

  Waypoint* startingWaypoint() const { return m_startingWaypoint.get(); }
  // The speed the car is held to: its agent's, but never below the floor.
  static float SpeedCap(float agentSpeed) { return agentSpeed > kSpeedFloor ? agentSpeed : kSpeedFloor; }

  void MoveToVoid() override;
  void ResetToNewSpawnPoint(SpawnPoint& spawner) override;

  void OnCreate() override;
  void OnPhysicsStep() override;

 private:
  Platform::Ref<Waypoint> m_startingWaypoint;
};

}  // namespace Nubra
