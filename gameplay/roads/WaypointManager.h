#pragma once
// The road network part of one chunk: its waypoints and spawn points. Whenever the loaded
// chunks change it links its waypoints to those of the neighbouring chunks.
#include <map>
#include <vector>

#include "gameplay/roads/SpawnPoint.h"
#include "gameplay/roads/Waypoint.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Handle.h"

namespace Nubra {

class WaypointManager : public Platform::Component {
 public:
  // Designer-set.
  std::vector<Platform::Ref<Waypoint>> waypointList;
  std::vector<Platform::Ref<SpawnPoint>> m_spawnPointList;
  float m_searchRadius = 10.0f;

  const std::vector<WaypointManager*>& neighbours() const { return m_waypointManagerList; }
  std::vector<Waypoint*> waypoints() const;
  // The spawn points of a type, in list order; nullptr when there is none.
  const std::vector<SpawnPoint*>* GetSpawnPoints(E_SpawnPointType type) const;
  void FetchNewWaypoints(const std::vector<WaypointManager*>& managers);
  // Which neighbour side a vector toward a neighbour falls on (front/back win over sides).
  static bool SideOf(Platform::Vector3 r, ChunkSide& side);

  // A chunk reused at another cell or turn: axes aligned again to the world, spawn points
  // free and no links until the next news of the loaded chunks.
  void ResetForPlacement();

  void OnCreate() override;
  void OnDestroy() override;

 private:
  void AlignToWorld();

  std::map<E_SpawnPointType, std::vector<SpawnPoint*>> m_spawnPointDic;
  std::vector<WaypointManager*> m_waypointManagerList;
  std::vector<Waypoint*> m_scratch;
  Platform::ScopedSubscription m_generatedSub, m_updateSub;
};

}  // namespace Nubra
