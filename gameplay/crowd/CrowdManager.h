#pragma once
// The level's crowd: a pool of pedestrians that grows from the start size to the full size
// over the first minutes of play, kept near the player's car by a pass that warps distant
// or dead pedestrians ahead of it, and animated by a second pass; both take a bounded share
// of the crowd per frame. Pedestrians are never destroyed during a level.
#include <vector>

#include "app/utility/Singleton.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Layers.h"
#include "platform/runtime/Routine.h"

namespace Nubra {

class People;
class SphereCarController;

class CrowdManager : public Singleton<CrowdManager> {
 public:
  CrowdManager() : Singleton(Platform::Steps::None) {}

  // Designer-set; not read by the crowd logic.
  Platform::LayerMask m_groundLayer;

  const std::vector<Platform::Ref<People>>& crowd() const { return m_crowd; }
  // The people mode of this level's crowd, taken when it was made.
  bool zombie() const { return m_zombie; }
  float spawnRadius() const;
  float respawnRadius() const;
  // The player's car the pedestrians look at (the level's, found once).
  SphereCarController* player();

  People* InstantiatePeople();
  void KeepPeopleNear();
  void IncreasePeople();
  bool animationPassRunning() const { return bool(m_animationPass); }
  bool keepNearRunning() const { return bool(m_keepNear); }

  // The frame-break rule of the passes: a wait follows index i when it is a multiple of
  // `every`; with `every` 0 only index 0 counts.
  static bool BreaksAfter(size_t i, int every) { return every <= 0 ? i == 0 : i % size_t(every) == 0; }
  // Seconds between two pedestrians of the growth; 0 when the crowd does not grow.
  static float GrowthInterval(int fullAmount, int startAmount, float fullCapacityTime);

  void OnCreate() override;
  void OnStart() override;

 private:
  Platform::Routine KeepNearCR();
  Platform::Routine AnimationCR();
  Platform::Routine GrowthCR(float interval);
  void StartAnimationPass();

  std::vector<Platform::Ref<People>> m_crowd;
  bool m_zombie = false;
  Platform::Ref<SphereCarController> m_player;
  Platform::RoutineHandle m_keepNear, m_animationPass, m_growth;
  Platform::ScopedSubscription m_startKeepSub, m_startGrowSub, m_reviveSub;
};

}  // namespace Nubra
