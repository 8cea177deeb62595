#include "gameplay/police/CopsCarManager.h"

#include <nlohmann/json.hpp>

#include "app/core/ApplicationManager.h"
#include "gameplay/damage/PlaySettings.h"
#include "gameplay/flow/Level.h"
#include "gameplay/police/Helicopter.h"
#include "platform/host/EventsFile.h"
#include "platform/runtime/SceneObject.h"

namespace Nubra {

using namespace Platform;

void CopsCarManager::OnCreate() {
  const GameSettings& s = PlaySettings::Get();
  m_maxCarDistance = float(s.copsMaxSpawnDistance);
  m_availableCarFromPool = m_currentCopsAmount = float(s.initialCopsAmount);
  if (ApplicationManager::isInitialized() && !ApplicationManager::assets().basicPoliceCar.empty())
    m_originalCar = ApplicationManager::assets().basicPoliceCar;
  m_spawnerType = E_SpawnPointType::PoliceCar;
  m_threatSub = Listen(Level::onIncreasedThreatLevel, [this](int t) { IncreasePoliceThreat(t); });
  CarManager::OnCreate();
  // Rises raised while the level was made, before this pool listened, count as well.
  if (Level* level = GetComponentInParent<Level>())
    for (int t = m_threatSeen + 1; t <= level->threatLevel; ++t) IncreasePoliceThreat(t);
}

int CopsCarManager::AllowMore(int count) {
  const float max = float(PlaySettings::Get().maxCopsAmount);
  int added = 0;
  while (added < count && m_currentCopsAmount < max) {
    m_currentCopsAmount += 1;
    m_availableCarFromPool += 1;
    ++added;
  }
  if (added > 0) SpawnCar();
  return added;
}

void CopsCarManager::IncreasePoliceThreat(int threatLevel) {
  if (threatLevel > m_threatSeen) m_threatSeen = threatLevel;
  AllowMore(1);
  EventsFile::Write("police_threat", {{"threatLevel", threatLevel}, {"allowed", m_currentCopsAmount}});
  if (threatLevel > 2)
    if (Helicopter* h = m_helicopter.get()) h->Play();
}

Vector3 CopsCarManager::WPMSelectorCenter() const {
  SceneObject* p = m_player.get();
  if (!p) return transform().position();
  return p->transform().position() + p->transform().forward() * m_offset;
}

// Spawn points are looked up around the point ahead of the player, but a car farther from
// the player than the keep-near distance would be sent elsewhere at once: such points are
// passed over like taken ones, and the search goes on.
bool CopsCarManager::CanUse(const SpawnPoint& s) const {
  SceneObject* p = m_player.get();
  return !p || Vector3::Distance(s.transform().position(), p->transform().position()) <= m_maxCarDistance;
}

void NpcCarManager::OnCreate() {
  const GameSettings& s = PlaySettings::Get();
  m_maxCarDistance = float(s.npcCarMaxDistance);
  if (ApplicationManager::isInitialized() && !ApplicationManager::assets().NpcCarController.empty())
    m_originalCar = ApplicationManager::assets().NpcCarController;
  m_spawnerType = E_SpawnPointType::BasicCar;
  m_availableCarFromPool = float(s.npcCarAmount);
  CarManager::OnCreate();
}

}  // namespace Nubra
