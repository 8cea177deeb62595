/*
 * Links the waypoints of one chunk to those of the chunks around it. Each list of managers heard
 * from the chunk events rebuilds the links: managers within the search radius become neighbours,
 * the offset to each picks a side, and the side picks the connection class to look for. Links are
 * made only from this manager's waypoints towards the neighbour's, so the way back depends on the
 * neighbour handling the list too. Spawn points are grouped by type once, at creation.
 */
#include "gameplay/roads/WaypointManager.h"

#include <cmath>

#include "gameplay/chunks/ChunkManager.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Transform.h"

namespace Nubra {

using namespace Platform;

namespace {
// Quarter turns of the chunk the manager sits in (its parent), from its world yaw.
int QuarterTurnsOf(const Transform* t) {
  if (!t) return 0;
  float yaw = t->rotation().eulerAngles().y;
  // Rounding absorbs small errors in the yaw and the mask wraps the count into 0 to 3: 270 degrees
  // gives 3, 359.9 rounds to 4 and gives 0.
  return int(std::lround(yaw / 90.0f)) & 3;
}
}  // namespace

void WaypointManager::OnCreate() {
  for (auto& ref : m_spawnPointList)
    if (SpawnPoint* s = ref.get()) m_spawnPointDic[s->spawnPointType].push_back(s);
  AlignToWorld();
  m_generatedSub =
      Listen(ChunkManager::OnChunksGenerated, [this](const std::vector<WaypointManager*>& m) { FetchNewWaypoints(m); });
  m_updateSub =
      Listen(ChunkManager::OnChunksUpdate, [this](const std::vector<WaypointManager*>& m) { FetchNewWaypoints(m); });
}

void WaypointManager::AlignToWorld() {
  // World-aligned axes whatever the chunk's turn.
  if (Transform* parent = transform().parent()) transform().SetLocalRotation(Quaternion::Inverse(parent->rotation()));
}

void WaypointManager::ResetForPlacement() {
  // The correction is worked out from the parent's rotation at this moment, so the chunk must
  // already have its new turn.
  AlignToWorld();
  for (auto& [type, points] : m_spawnPointDic)
    for (SpawnPoint* s : points) s->ResetAvailability();
  m_waypointManagerList.clear();
  for (auto& ref : waypointList)
    if (Waypoint* w = ref.get()) w->connectedWaypoint.clear();
}

void WaypointManager::OnDestroy() {
  m_generatedSub.Reset();
  m_updateSub.Reset();
}

std::vector<Waypoint*> WaypointManager::waypoints() const {
  std::vector<Waypoint*> out;
  for (auto& w : waypointList)
    if (w) out.push_back(w.get());
  return out;
}

const std::vector<SpawnPoint*>* WaypointManager::GetSpawnPoints(E_SpawnPointType type) const {
  auto it = m_spawnPointDic.find(type);
  return it == m_spawnPointDic.end() ? nullptr : &it->second;
}

// Any non-zero z decides before x is looked at, so (10, 0, 0.1) is Front, not Right. When the
// result is false, `side` is left unset.
bool WaypointManager::SideOf(Vector3 r, ChunkSide& side) {
  if (r.z > 0)
    side = ChunkSide::Front;
  else if (r.z < 0)
    side = ChunkSide::Back;
  else if (r.x < 0)
    side = ChunkSide::Left;
  else if (r.x > 0)
    side = ChunkSide::Right;
  else
    return false;
  return true;
}

void WaypointManager::FetchNewWaypoints(const std::vector<WaypointManager*>& managers) {
  const Vector3 own = transform().position();
  m_waypointManagerList.clear();
  for (WaypointManager* m : managers) {
    if (!m || m == this) continue;
    Vector3 p = m->transform().position();
    if (p == own) continue;
    if (Vector3::Distance(p, own) <= m_searchRadius) m_waypointManagerList.push_back(m);
  }
  // Read from the parent, because AlignToWorld cancels the chunk's turn on this object.
  const int turns = QuarterTurnsOf(transform().parent());
  for (auto& ref : waypointList)
    if (Waypoint* w = ref.get()) {
      // Connect appends, so old links go once here, before the loop that adds those of each
      // neighbour.
      w->connectedWaypoint.clear();
      w->SetQuarterTurns(turns);
    }
  for (WaypointManager* n : m_waypointManagerList) {
    ChunkSide side;
    if (!SideOf(n->transform().position() - own, side)) continue;
    // The neighbour's waypoints with their own turn, whatever the order the managers hear the news in.
    const int theirTurns = QuarterTurnsOf(n->transform().parent());
    m_scratch.clear();
    for (auto& ref : n->waypointList)
      if (Waypoint* w = ref.get()) {
        w->SetQuarterTurns(theirTurns);
        m_scratch.push_back(w);
      }
    for (auto& ref : waypointList)
      if (Waypoint* w = ref.get()) w->Connect(w->ConnectionToward(side), m_scratch);
  }
}

}  // namespace Nubra
