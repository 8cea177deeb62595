/*
 * Keeps a pool of cars around the player, making new ones while its allowance lasts and moving
 * those that are too far away or parked. Chunk events supply the waypoint managers, from which
 * FindAvailableSpawner draws a free point near the player and claims it. During play a routine
 * looks at one car per frame and hands it a new point, or parks it when none is found. The car and
 * follower lists run in parallel, so an index must mean the same car in both.
 */
#include "gameplay/roads/CarManager.h"

#include <nlohmann/json.hpp>

#include "gameplay/chunks/ChunkManager.h"
#include "gameplay/flow/GameManager.h"
#include "gameplay/roads/AgentFollower.h"
#include "gameplay/roads/WaypointManager.h"
#include "platform/host/EventsFile.h"
#include "platform/host/Host.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"
#include "platform/templates/TemplateLibrary.h"

namespace Nubra {

using namespace Platform;

void CarManager::OnCreate() {
  m_player = world().FindWithTag("Player");
  m_generatedSub =
      Listen(ChunkManager::OnChunksGenerated, [this](const std::vector<WaypointManager*>& l) { UpdateWPMList(l); });
  m_updateSub =
      Listen(ChunkManager::OnChunksUpdate, [this](const std::vector<WaypointManager*>& l) { UpdateWPMList(l); });
  // A chunk can be put away while cars still refer to its points and waypoints, so every follower
  // in the pool is told to let go of them.
  m_parkedSub = Listen(ChunkManager::OnChunkParked, [this](const Chunk& chunk) {
    for (auto& f : m_followers)
      if (AgentFollower* follower = f.get()) follower->ForgetPlacesUnder(chunk.transform());
  });
  m_startSub = Listen(GameManager::onLevelStart, [this] { KeepCarNear(); });
  m_reviveSub = Listen(GameManager::onRevive, [this] { KeepCarNearAfterDelay(); });
}

void CarManager::OnDestroy() {
  m_generatedSub.Reset();
  m_updateSub.Reset();
  m_parkedSub.Reset();
  m_startSub.Reset();
  m_reviveSub.Reset();
}

int CarManager::parkedCount() const {
  int n = 0;
  for (auto& f : m_followers)
    if (f && f->isInVoid()) ++n;
  return n;
}

void CarManager::UpdateWPMList(const std::vector<WaypointManager*>& list) {
  m_currentWPM.assign(list.begin(), list.end());
  if (m_availableCarFromPool > 0) SpawnCar();
}

Vector3 CarManager::WPMSelectorCenter() const {
  SceneObject* p = m_player.get();
  return p ? p->transform().position() : transform().position();
}

// Rebuilt before each search, because the player moves and managers may have been destroyed since
// the last chunk event.
void CarManager::RefreshAvailableWPM() {
  m_availableWPM.clear();
  const Vector3 centre = WPMSelectorCenter();
  for (auto& ref : m_currentWPM)
    if (WaypointManager* m = ref.get())
      if (Vector3::Distance(m->transform().position(), centre) < m_maxCarDistance) m_availableWPM.push_back(m);
}

SpawnPoint* CarManager::FindAvailableSpawner(E_SpawnPointType type) {
  RefreshAvailableWPM();
  // The number of points bounds the random draws. Two managers with 3 and 2 points allow 5 draws,
  // and the sixth ends the search. Draws can repeat, so null does not prove that every point is
  // taken.
  size_t sum = 0;
  for (WaypointManager* m : m_availableWPM)
    if (const auto* points = m->GetSpawnPoints(type)) sum += points->size();
  SpawnPoint* chosen = nullptr;
  for (size_t j = 1;; ++j) {
    if (m_availableWPM.empty()) return nullptr;
    WaypointManager* m = m_availableWPM[size_t(Random::Range(0, int(m_availableWPM.size())))];
    const auto* points = m->GetSpawnPoints(type);
    // Drawing a manager with no points of this type ends the search at once, even if another
    // manager has some.
    if (!points || points->empty()) return nullptr;
    SpawnPoint* s = (*points)[size_t(Random::Range(0, int(points->size())))];
    if (j > sum) return nullptr;
    if (s->IsAvailable() && CanUse(*s)) {
      chosen = s;
      break;
    }
  }
  // One look only: a drawn point with a car on it ends this search.
  if (chosen->HaveCarInside()) return nullptr;
  // Claimed before returning, so the next search cannot hand out the same point. SetToSpawner
  // frees it when the car moves elsewhere or is parked.
  chosen->SetIsAvailable(false);
  chosen->SetHasCarSpawned(true);
  return chosen;
}

void CarManager::SpawnCar() {
  Host* host = Host::Instance();
  if (!host || m_originalCar.empty()) return;
  // Stops early when no point is found, leaving the rest of the allowance for later: with 3
  // allowed and two points found, two cars are made and 1 stays for KeepNearStep to retry.
  while (m_availableCarFromPool > 0) {
    SpawnPoint* s = FindAvailableSpawner(m_spawnerType);
    if (!s) return;
    SceneObject* car = host->templates().Instantiate(m_originalCar.id, &transform(), s->transform().position(),
                                                     Quaternion::identity());
    if (!car) return;
    m_carPool.push_back(car);
    AgentFollower* f = car->GetComponent<AgentFollower>();
    // Added even when null, since skipping it would shift the later followers against their cars.
    m_followers.push_back(f);
    if (f) f->SetToSpawner(s);
    m_availableCarFromPool -= 1;
    Vector3 p = s->transform().position();
    EventsFile::Write("car_spawned",
                      {{"pool", sceneObject().name()}, {"car", int(m_carPool.size()) - 1}, {"x", p.x}, {"z", p.z}});
  }
}

void CarManager::KeepCarNear() {
  // A level start or a revive can come while the earlier routine still runs. Stopping it keeps two
  // routines from stepping the same pool.
  if (m_keepNear) StopRoutine(m_keepNear);
  m_keepNear = StartRoutine(KeepCarNearCR());
}

void CarManager::KeepCarNearAfterDelay() {
  if (m_keepNear) StopRoutine(m_keepNear);
  m_keepNear = StartRoutine(KeepCarNearDelayed());
}

Routine CarManager::KeepCarNearDelayed() {
  // For two seconds after a revive this routine neither makes nor moves cars. The state is checked
  // afterwards, so play that ended meanwhile stops it before its first step.
  co_await Wait::Seconds(2.0);
  size_t i = 0;
  while (GameManager::Instance() && GameManager::Instance()->gameState() == GameState::InGame) {
    KeepNearStep(i++);
    co_await Wait::NextFrame();
  }
}

Routine CarManager::KeepCarNearCR() {
  size_t i = 0;
  // The loop ends for good once play stops, so each new start or revive has to launch it again.
  while (GameManager::Instance() && GameManager::Instance()->gameState() == GameState::InGame) {
    KeepNearStep(i++);
    co_await Wait::NextFrame();
  }
}

void CarManager::KeepNearStep(size_t index) {
  // Cars the pool may still make but found no free point for (a threat rise between chunk
  // changes) are made as soon as one frees up, not only at the next chunk change.
  if (m_availableCarFromPool > 0) SpawnCar();
  if (m_carPool.empty()) return;
  // One car per step spreads the work: with 10 cars, step 23 looks at car 3, and each car's turn
  // comes every 10 frames.
  size_t k = index % m_carPool.size();
  SceneObject* car = m_carPool[k].get();
  AgentFollower* f = m_followers[k].get();
  if (!car || !f) return;
  SceneObject* player = m_player.get();
  // Without a player the distance counts as zero, so only parked cars go on to look for a point.
  float d = player ? Vector3::Distance(car->transform().position(), player->transform().position()) : 0.0f;
  if (d <= m_maxCarDistance && !f->isInVoid()) return;
  // Read before SetToSpawner, which changes the flag. A car out of range and one already parked
  // both search here, but only the first is a new parking.
  const bool wasParked = f->isInVoid();
  SpawnPoint* s = FindAvailableSpawner(m_spawnerType);
  f->SetToSpawner(s);
  // A parking is recorded when it happens, not at every retry of a car already parked; the
  // record is built only when someone keeps it: this runs every frame of play.
  if (!s && !wasParked && EventsFile::IsOpen())
    EventsFile::Write("car_parked", {{"pool", sceneObject().name()}, {"car", int(k)}});
}

}  // namespace Nubra
