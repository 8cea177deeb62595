#pragma once
// The physical half of a police car: steers toward its agent, falls back after ramming
// the player and boosts once it is behind the player and on screen again; a car that was
// seen and then stayed out of view is parked, and the pool sends it ahead of the player.
#include <vector>

#include "gameplay/roads/AgentFollower.h"
#include "platform/runtime/Event.h"

namespace Nubra {

class PoliceCarAgent;

class PoliceCarFollower : public AgentFollower {
 public:
  // Designer-set.
  float m_maxDist = 5.0f;
  float m_bonusSpeed = 1.5f;
  float m_minBoost = 0.0f;

  // Placed (model index, agent speed) and parked.
  static inline Platform::Event<int, float> onPlaced;
  static inline Platform::Event<> onParked;

  bool isVisible() const { return m_isVisible; }
  bool hasBeenSeen() const { return m_hasBeenSeen; }
  float magnitudeMult() const { return m_magnitudeMult; }
  float countDownBeforeBoost() const { return m_countDownBeforeBoost; }
  int modelIndex() const { return m_modelIndex; }
  PoliceCarAgent* policeAgent() const { return m_agent.get(); }

  // Police models by threat: 0-1 below threat 3, 0-2 below 5, then 0-3 (never past the last).
  static int CarModelIndex(int threatLevel, int modelCount);
  int GetCarModelIndex() const;
  bool IsVisible() const;
  bool IsMeshVisible() const;
  void CountDownBeforeRespawn();
  void MoveToTarget();
  void ResetTransform(SpawnPoint& spawner);
  void ResetAgent();

  void MoveToVoid() override;
  void ResetToNewSpawnPoint(SpawnPoint& spawner) override;

  void OnCreate() override;
  void OnPhysicsStep() override;
  void OnCollisionEnter(const Platform::Collision& c) override;

 private:
  Platform::Ref<PoliceCarAgent> m_agent;
  Platform::Ref<Platform::SceneObject> m_carMesh;
  std::vector<Platform::Vector3> m_vertices;
  bool m_isVisible = false;
  bool m_hasBeenSeen = false;
  float m_countDownBeforeRespawn = 3.0f;
  float m_countDownBeforeBoost = 1.0f;
  float m_magnitudeMult = 1.0f;
  int m_modelIndex = -1;
  Platform::ScopedSubscription m_reviveVoidSub;
};

}  // namespace Nubra
