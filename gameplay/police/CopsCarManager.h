#pragma once
// The police pool: one car at level start, one more at each threat rise up to the limit
// (the rises raised while the level was being made count too), placed at spawn points
// around a point ahead of the player; from threat 3 each rise also sends the helicopter.
#include "gameplay/roads/CarManager.h"

namespace Nubra {

class Helicopter;

class CopsCarManager : public CarManager {
 public:
  // Designer-set.
  Platform::Ref<Helicopter> m_helicopter;
  float m_offset = 50.0f;

  float currentCopsAmount() const { return m_currentCopsAmount; }
  int threatSeen() const { return m_threatSeen; }

  void IncreasePoliceThreat(int threatLevel);
  // Allows `count` more police cars now (never past the limit); how many it allowed.
  int AllowMore(int count);
  Platform::Vector3 WPMSelectorCenter() const override;
  // A spawn point farther from the player than the recycling distance is refused: a car
  // placed there would be recycled at once, over and over.
  bool CanUse(const SpawnPoint& s) const override;

  void OnCreate() override;

 private:
  float m_currentCopsAmount = 0.0f;
  int m_threatSeen = 0;
  Platform::ScopedSubscription m_threatSub;
};

// The traffic pool: the configured number of traffic cars around the player.
class NpcCarManager : public CarManager {
 public:
  void OnCreate() override;
};

}  // namespace Nubra
