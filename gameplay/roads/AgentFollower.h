#pragma once
// The physical half of a pooled car: an invisible navigation agent plans the path on the
// "Traffic" area, and the follower steers the car toward it by filling the car's move
// input; the car controller does the driving. A car with no spawn point is parked in the
// void, out of the world, until the pool sends it somewhere.
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/templates/TemplateRef.h"

namespace Platform {
class NavMeshAgent;
class Transform;
class RigidBody;
}  // namespace Platform

namespace Nubra {

class SphereCarController;
class SpawnPoint;
class Waypoint;

class AgentFollower : public Platform::Component {
 public:
  AgentFollower() : Component(Platform::Steps::Physics) {}

  // Designer-set.
  Platform::TemplateRef m_agentToInstantiate;
  Platform::Vector3 m_voidPos{0, -10, 0};
  std::vector<Platform::TemplateRef> m_models;  // one is drawn for the car's look
  float m_leadDistance = 9.0f;                  // the agent waits when it is this far ahead of the car
  float m_arrivalDistance = 4.0f;               // a waypoint this close counts as reached

  bool isInVoid() const { return m_isInVoid; }
  SpawnPoint* spawnPoint() const { return m_spawnPoint.get(); }
  Platform::NavMeshAgent* agent() const { return m_agentToFollow.get(); }
  SphereCarController* carController() const { return m_carController.get(); }
  Waypoint* currentWaypoint() const { return m_currentWaypoint.get(); }

  // A chunk going back to its pool is gone for its cars: they let go of its spawn point and
  // waypoints as they would of a destroyed chunk's.
  void ForgetPlacesUnder(const Platform::Transform& chunk);

  virtual void SetToSpawner(SpawnPoint* spawn);
  virtual void MoveToVoid();
  virtual void ResetToNewSpawnPoint(SpawnPoint& spawner);

  void OnCreate() override;
  void OnStart() override;
  void OnPhysicsStep() override;
  void OnDestroy() override;

 protected:
  void DriveTo(Waypoint* waypoint);
  // Fine avoidance for an agent near the player's car, coarse for one out in the fog; looked
  // at every 0.1 s, as the pedestrians' pass does.
  void ChooseAvoidance();
  Platform::Ref<Platform::RigidBody> m_motorRB;
  Platform::Vector3 m_targetDir;
  Platform::Ref<Platform::NavMeshAgent> m_agentToFollow;
  Platform::Ref<SphereCarController> m_carController;
  bool m_isInVoid = false;
  Platform::Ref<SpawnPoint> m_spawnPoint;
  Platform::Ref<Waypoint> m_currentWaypoint;
  Platform::Ref<Waypoint> m_previousWaypoint;

 private:
  Platform::Ref<SphereCarController> m_player;
  float m_avoidanceCheckIn = 0.0f;
};

}  // namespace Nubra
