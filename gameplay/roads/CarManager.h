#pragma once
// The owner of one pool of cars of a kind: creates them at free spawn points near the
// player while the pool allows, and keeps them near by moving, one car per frame, every
// car that is too far away (or parked in the void) to a fresh spawn point.
#include <vector>

#include "gameplay/roads/SpawnPoint.h"
#include "platform/math/Vector3.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Routine.h"
#include "platform/templates/TemplateRef.h"

namespace Nubra {

class WaypointManager;
class AgentFollower;

class CarManager : public Platform::Component {
 public:
  // Set by the kind of pool (designer-set for a plain pool).
  float m_maxCarDistance = 70.0f;
  Platform::TemplateRef m_originalCar;
  float m_availableCarFromPool = 0.0f;
  E_SpawnPointType m_spawnerType = E_SpawnPointType::BasicCar;

  const std::vector<Platform::Ref<Platform::SceneObject>>& carPool() const { return m_carPool; }
  const std::vector<WaypointManager*>& availableWPM() const { return m_availableWPM; }
  int parkedCount() const;

  void UpdateWPMList(const std::vector<WaypointManager*>& list);
  virtual void SpawnCar();
  virtual Platform::Vector3 WPMSelectorCenter() const;
  virtual SpawnPoint* FindAvailableSpawner(E_SpawnPointType type);
  // Whether a drawn, available point may take a car of this pool (all may by default).
  virtual bool CanUse(const SpawnPoint&) const { return true; }
  void KeepCarNear();
  void KeepCarNearAfterDelay();
  // One step of the keep-near rotation: checks the car at `index` modulo the pool.
  void KeepNearStep(size_t index);

  void OnCreate() override;
  void OnDestroy() override;

 protected:
  virtual Platform::Routine KeepCarNearCR();
  Platform::Routine KeepCarNearDelayed();
  void RefreshAvailableWPM();

  Platform::Ref<Platform::SceneObject> m_player;
  std::vector<Platform::Ref<Platform::SceneObject>> m_carPool;
  std::vector<Platform::Ref<AgentFollower>> m_followers;  // one per pooled car, same order
  std::vector<Platform::Ref<WaypointManager>> m_currentWPM;
  std::vector<WaypointManager*> m_availableWPM;
  Platform::RoutineHandle m_keepNear;
  Platform::ScopedSubscription m_generatedSub, m_updateSub, m_parkedSub, m_startSub, m_reviveSub;
};

}  // namespace Nubra
