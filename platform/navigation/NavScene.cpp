#include "platform/navigation/NavScene.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/navigation/NavMeshAgent.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"

namespace Platform {

namespace {
constexpr int kMaxAgents = 512;
constexpr float kMaxAgentRadius = 2.0f;
// The crowd's avoidance presets: the fine one is the crowd's own default search (seven
// directions on two rings, refined five times: 75 samples); the coarse one takes five
// directions on two rings once (11 samples).
constexpr int kHighAvoidance = 0;
constexpr int kLowAvoidance = 1;
// How many steps apart an agent looks for a straight shortcut past its next corner. A
// shortcut found a few steps late costs nothing visible; the look is a ray cast along the
// corridor, as dear as the rest of the agent's step. The agents take their turns by index.
constexpr int kShortcutEvery = 4;
// The crowd's step. Its agents turn and give way to each other within a few tenths of a
// second, and a step half as long costs twice as much for the same walk.
constexpr float kCrowdStep = 1.0f / 30.0f;
constexpr unsigned char kAllUpdates = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                                      DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
}  // namespace

float AreaCostOf(int area);  // NavMesh.cpp

// Sample has its own filter, so it can take any mask without using up a crowd filter slot.
NavScene::NavScene() : Component(Steps::Late), m_sampleFilter(std::make_unique<dtQueryFilter>()) {}

NavScene& NavScene::For(World& world) {
  if (NavScene* s = Find(world)) return *s;
  SceneObject* holder = world.CreateObject("Navigation");
  world.KeepAcrossScenes(holder);
  NavScene* s = holder->AddComponent<NavScene>();
  s->m_owner = &world;
  const NavBakeSettings& cfg = NavMesh::settings();
  dtNavMeshParams params{};
  params.orig[0] = -cfg.tileSize * 0.5f;
  params.orig[1] = 0;
  params.orig[2] = -cfg.tileSize * 0.5f;
  params.tileWidth = params.tileHeight = cfg.tileSize;
  params.maxTiles = 1024;
  params.maxPolys = 1 << 12;  // 22 bits remain for tile and salt
  s->m_mesh = dtAllocNavMesh();
  s->m_mesh->init(&params);
  s->m_query = dtAllocNavMeshQuery();
  s->m_query->init(s->m_mesh, 2048);
  s->m_crowd = dtAllocCrowd();
  s->m_crowd->init(kMaxAgents, kMaxAgentRadius, s->m_mesh);
  dtObstacleAvoidanceParams low = *s->m_crowd->getObstacleAvoidanceParams(kHighAvoidance);
  low.adaptiveDivs = 5;
  low.adaptiveRings = 2;
  low.adaptiveDepth = 1;
  s->m_crowd->setObstacleAvoidanceParams(kLowAvoidance, &low);
  world.SetSingleton<NavScene>(s);
  return *s;
}

NavScene* NavScene::Find(const World& world) { return world.FindSingleton<NavScene>(); }

NavScene::~NavScene() {
  // Agents can outlive the scene, and their destructors call RemoveAgent through m_scene unless it
  // is null.
  for (NavMeshAgent* a : m_agents) a->m_scene = nullptr, a->m_index = -1;
  if (m_owner) m_owner->ClearSingleton<NavScene>(this);
  // The crowd and the query point into the mesh, so the mesh goes last.
  dtFreeCrowd(m_crowd);
  dtFreeNavMeshQuery(m_query);
  dtFreeNavMesh(m_mesh);
}

// --- Tiles -------------------------------------------------------------------------------

bool NavScene::AddTile(const NavTileData& tile, int cx, int cz) {
  if (tile.bytes.size() < sizeof(dtMeshHeader)) return false;
  // Detour refuses a tile where one already exists. If adding fails further down, the cell is left
  // empty.
  RemoveTile(cx, cz);
  const float size = NavMesh::settings().tileSize;
  // The copy keeps the baked bytes unchanged, so one tile can be placed at many cells. It comes
  // from dtAlloc because the mesh releases it with dtFree.
  unsigned char* data = static_cast<unsigned char*>(dtAlloc(int(tile.bytes.size()), DT_ALLOC_PERM));
  std::memcpy(data, tile.bytes.data(), tile.bytes.size());
  // The baked tile sits at cell (0, 0): move its header and vertices to the cell.
  auto* header = reinterpret_cast<dtMeshHeader*>(data);
  const float dx = float(cx) * size, dz = float(cz) * size;
  header->x = cx;
  header->y = cz;
  header->bmin[0] += dx, header->bmax[0] += dx;
  header->bmin[2] += dz, header->bmax[2] += dz;
  // Detour stores the sections in a fixed order, each padded to 4 bytes: header, vertices,
  // polygons, links, detail meshes, detail vertices. The skips below must follow that order to
  // reach the detail vertices.
  unsigned char* d = data + dtAlign4(sizeof(dtMeshHeader));
  auto* verts = reinterpret_cast<float*>(d);
  for (int i = 0; i < header->vertCount; ++i) verts[i * 3] += dx, verts[i * 3 + 2] += dz;
  d += dtAlign4(sizeof(float) * 3 * header->vertCount);
  d += dtAlign4(sizeof(dtPoly) * header->polyCount);
  d += dtAlign4(sizeof(dtLink) * header->maxLinkCount);
  d += dtAlign4(sizeof(dtPolyDetail) * header->detailMeshCount);
  auto* dverts = reinterpret_cast<float*>(d);
  for (int i = 0; i < header->detailVertCount; ++i) dverts[i * 3] += dx, dverts[i * 3 + 2] += dz;
  dtTileRef ref = 0;
  // DT_TILE_FREE_DATA hands the buffer to the mesh only on success, so a failed add must free it
  // here.
  if (dtStatusFailed(m_mesh->addTile(data, int(tile.bytes.size()), DT_TILE_FREE_DATA, 0, &ref))) {
    dtFree(data);
    return false;
  }
  m_tiles[{cx, cz}] = ref;
  return true;
}

bool NavScene::RemoveTile(int cx, int cz) {
  auto it = m_tiles.find({cx, cz});
  if (it == m_tiles.end()) return false;
  m_mesh->removeTile(it->second, nullptr, nullptr);
  m_tiles.erase(it);
  return true;
}

bool NavScene::HasTile(int cx, int cz) const { return m_tiles.contains({cx, cz}); }

bool NavScene::Sample(Vector3 p, NavMeshHit& hit, float maxDistance, int areaMask) {
  hit = {};
  // Written as a negation so that NaN is refused along with zero and negative distances.
  if (!(maxDistance > 0)) return false;
  m_sampleFilter->setIncludeFlags(static_cast<unsigned short>(areaMask & 0xFFFF));
  const float center[3] = {p.x, p.y, p.z};
  const float extents[3] = {maxDistance, maxDistance, maxDistance};
  dtPolyRef ref = 0;
  float nearest[3];
  // The search also succeeds when the box holds no polygon, and then leaves ref at 0.
  if (dtStatusFailed(m_query->findNearestPoly(center, extents, m_sampleFilter.get(), &ref, nearest)) || !ref)
    return false;
  Vector3 q{nearest[0], nearest[1], nearest[2]};
  float dist = (q - p).magnitude();
  // The search box reaches further at its corners than maxDistance: with 1, a point offset by
  // (0.9, 0, 0.9) lies in the box but is about 1.27 away.
  if (dist > maxDistance) return false;
  unsigned char area = 0;
  m_mesh->getPolyArea(ref, &area);
  hit = {q, dist, int(area), true};
  return true;
}

// --- Agents ------------------------------------------------------------------------------

int NavScene::FilterFor(int areaMask) {
  for (size_t i = 0; i < m_filterMasks.size(); ++i)
    if (m_filterMasks[i] == areaMask) return int(i);
  if (int(m_filterMasks.size()) >= DT_CROWD_MAX_QUERY_FILTER_TYPE) return 0;  // shares the first slot
  // A mask's position in m_filterMasks is its crowd slot number. Entries are never removed, so the
  // slot numbers held by agents stay valid.
  int i = int(m_filterMasks.size());
  m_filterMasks.push_back(areaMask);
  dtQueryFilter* f = m_crowd->getEditableFilter(i);
  f->setIncludeFlags(static_cast<unsigned short>(areaMask & 0xFFFF));
  for (int a = 0; a < 16; ++a) f->setAreaCost(a, AreaCostOf(a));
  return i;
}

void NavScene::ApplyCosts() {
  for (size_t i = 0; i < m_filterMasks.size(); ++i)
    for (int a = 0; a < 16; ++a) m_crowd->getEditableFilter(int(i))->setAreaCost(a, AreaCostOf(a));
}

namespace {
dtCrowdAgentParams ParamsOf(const NavMeshAgent& a, int filter) {
  dtCrowdAgentParams p{};
  p.radius = std::min(a.m_radius, kMaxAgentRadius);
  p.height = a.m_height;
  p.maxAcceleration = a.m_acceleration;
  p.maxSpeed = a.isStopped() ? 0.0f : a.m_speed;
  p.collisionQueryRange = p.radius * 12.0f;
  p.pathOptimizationRange = p.radius * 30.0f;
  p.separationWeight = 2.0f;
  p.updateFlags = kAllUpdates;  // each crowd step picks the ones the agent needs
  p.obstacleAvoidanceType = a.avoidance() == NavMeshAgent::Avoidance::Low ? kLowAvoidance : kHighAvoidance;
  p.queryFilterType = static_cast<unsigned char>(filter);
  return p;
}
}  // namespace

void NavScene::AddAgent(NavMeshAgent& a) {
  if (a.m_scene == this) return;
  Vector3 pos = a.transform().position();
  float p[3] = {pos.x, pos.y, pos.z};
  dtCrowdAgentParams params = ParamsOf(a, FilterFor(a.m_areaMask));
  // This also succeeds with no mesh nearby; the agent then joins in an invalid state and
  // AgentOnMesh stays false until it is added again, as Warp does.
  int idx = m_crowd->addAgent(p, &params);
  if (idx < 0) return;
  a.m_scene = this;
  a.m_index = idx;
  m_agents.push_back(&a);
}

void NavScene::RemoveAgent(NavMeshAgent& a) {
  if (a.m_scene != this) return;
  m_crowd->removeAgent(a.m_index);
  std::erase(m_agents, &a);
  a.m_scene = nullptr;
  a.m_index = -1;
}

void NavScene::UpdateParams(NavMeshAgent& a) {
  if (a.m_scene != this) return;
  dtCrowdAgentParams params = ParamsOf(a, FilterFor(a.m_areaMask));
  m_crowd->updateAgentParameters(a.m_index, &params);
}

bool NavScene::RequestMove(NavMeshAgent& a, Vector3 target) {
  if (a.m_scene != this || !AgentOnMesh(a)) return false;
  const dtQueryFilter* f = m_crowd->getFilter(m_crowd->getAgent(a.m_index)->params.queryFilterType);
  const float center[3] = {target.x, target.y, target.z};
  const float ext[3] = {2.0f, 4.0f, 2.0f};
  dtPolyRef ref = 0;
  float nearest[3];
  if (dtStatusFailed(m_query->findNearestPoly(center, ext, f, &ref, nearest)) || !ref) return false;
  // A target that moved within the polygon it was in (a chaser's quarry moves a few
  // centimetres a frame) keeps the way planned to that polygon, or the one being planned:
  // a new request would search again from the agent and drop its wall outline.
  dtCrowdAgent* ag = m_crowd->getEditableAgent(a.m_index);
  if (ref == ag->targetRef) {
    switch (ag->targetState) {
      case DT_CROWDAGENT_TARGET_REQUESTING:
      case DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE:
      case DT_CROWDAGENT_TARGET_WAITING_FOR_PATH: dtVcopy(ag->targetPos, nearest); return true;
      case DT_CROWDAGENT_TARGET_VALID:
        if (ag->corridor.getLastPoly() == ref && ag->corridor.moveTargetPosition(nearest, m_query, f)) {
          dtVcopy(ag->targetPos, ag->corridor.getTarget());
          return true;
        }
        break;
      default: break;
    }
  }
  return m_crowd->requestMoveTarget(a.m_index, ref, nearest);
}

void NavScene::ResetMove(NavMeshAgent& a) {
  if (a.m_scene == this) m_crowd->resetMoveTarget(a.m_index);
}

const dtCrowdAgent* NavScene::Agent(const NavMeshAgent& a) const {
  return a.m_scene == this ? m_crowd->getAgent(a.m_index) : nullptr;
}

bool NavScene::AgentOnMesh(const NavMeshAgent& a) const {
  const dtCrowdAgent* ag = Agent(a);
  if (!ag || !ag->active || ag->state != DT_CROWDAGENT_STATE_WALKING) return false;
  // A removed tile takes its polygons with it: the agent's footing is gone at once.
  return m_mesh->isValidPolyRef(ag->corridor.getFirstPoly());
}

void NavScene::OnLateFrame() { Step(Time::deltaTime()); }

void NavScene::Step(float dt) {
  if (m_agents.empty() || dt <= 0) return;
  // The crowd steers at most thirty times a second; on a frame between two of its steps
  // each agent is carried on along its velocity, so it still moves every frame.
  m_sinceCrowdStep += dt;
  const bool stepped = m_sinceCrowdStep >= kCrowdStep * 0.99f;
  if (stepped) {
    StepCrowd(m_sinceCrowdStep);
    m_sinceCrowdStep = 0;
  }
  for (NavMeshAgent* a : m_agents) {
    const dtCrowdAgent* ag = m_crowd->getAgent(a->m_index);
    if (!ag->active || ag->state != DT_CROWDAGENT_STATE_WALKING) continue;
    // A removed tile stops its agents at once, not at the crowd's next step.
    if (!stepped && !m_mesh->isValidPolyRef(ag->corridor.getFirstPoly())) continue;
    Transform& t = a->transform();
    const Vector3 v{ag->vel[0], 0, ag->vel[2]};
    const Vector3 pos = Vector3{ag->npos[0], ag->npos[1], ag->npos[2]} + v * m_sinceCrowdStep;
    const bool moving = v.sqrMagnitude() > 1e-4f;
    // The velocity changes only in the crowd's steps, and so does the way to face.
    if (stepped && moving) a->m_facing = Quaternion::LookRotation(v), a->m_turning = true;
    // One write for both, and none for an agent standing still: each write marks the
    // whole figure below the agent's object as moved.
    if (moving && a->m_turning) {
      const Quaternion r = Quaternion::RotateTowards(t.rotation(), a->m_facing, a->m_angularSpeed * dt);
      a->m_turning = !(r == a->m_facing);
      t.SetPositionAndRotation(pos, r);
    } else if (pos != t.position()) {
      t.SetPosition(pos);
    }
    if (stepped && a->m_hasDestination && !a->m_arrived && a->m_stoppingDistance > 0 &&
        ag->targetState == DT_CROWDAGENT_TARGET_VALID && a->remainingDistance() <= a->m_stoppingDistance) {
      m_crowd->resetMoveTarget(a->m_index);
      a->m_arrived = true;
    }
  }
}

// Whether the agent, going the way it wants, and a neighbour, going on as it goes, would
// come closer than half as much again as their radii within the avoidance search's
// horizon. A neighbour walking alongside, ahead at the same pace, or moving off is not in
// the way; one standing on the agent's line, or coming at it, is.
bool NavScene::NeighbourInTheWay(const dtCrowdAgent& ag) const {
  const float horizon = m_crowd->getObstacleAvoidanceParams(ag.params.obstacleAvoidanceType)->horizTime;
  for (int i = 0; i < ag.nneis; ++i) {
    const dtCrowdAgent& o = *m_crowd->getAgent(ag.neis[i].idx);
    const float dx = o.npos[0] - ag.npos[0], dz = o.npos[2] - ag.npos[2];
    const float wx = o.vel[0] - ag.dvel[0], wz = o.vel[2] - ag.dvel[2];
    const float w2 = wx * wx + wz * wz;
    const float t = w2 > 1e-6f ? std::clamp(-(dx * wx + dz * wz) / w2, 0.0f, horizon) : 0.0f;
    const float cx = dx + wx * t, cz = dz + wz * t;
    const float reach = 1.5f * (ag.params.radius + o.params.radius);
    if (cx * cx + cz * cz < reach * reach) return true;
  }
  return false;
}

void NavScene::StepCrowd(float dt) {
  ApplyCosts();
  ++m_steps;
  m_avoiding = 0;
  for (NavMeshAgent* a : m_agents) {
    dtCrowdAgent* ag = m_crowd->getEditableAgent(a->m_index);
    if (!ag->active || ag->state != DT_CROWDAGENT_STATE_WALKING) continue;
    // Agents whose footing vanished are taken off the mesh before the crowd steps on it.
    if (!m_mesh->isValidPolyRef(ag->corridor.getFirstPoly())) {
      ag->state = DT_CROWDAGENT_STATE_INVALID;
      ag->targetState = DT_CROWDAGENT_TARGET_NONE;
      dtVset(ag->vel, 0, 0, 0);
      dtVset(ag->dvel, 0, 0, 0);
      continue;
    }
    // An agent none of whose neighbours at the last step lies in its way has only walls to
    // keep clear of, and its corridor and the mesh already do: it skips the velocity
    // search, most of what the crowd costs. The step another comes into range it is a
    // neighbour, and a step later the search weighs it if it is in the way; two agents
    // meeting head-on stay in each other's way until they have sidestepped.
    unsigned char flags = kAllUpdates & ~(DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_OPTIMIZE_VIS);
    if (NeighbourInTheWay(*ag)) flags |= DT_CROWD_OBSTACLE_AVOIDANCE, ++m_avoiding;
    if ((m_steps + unsigned(a->m_index)) % kShortcutEvery == 0) flags |= DT_CROWD_OPTIMIZE_VIS;
    ag->params.updateFlags = flags;
  }
  m_crowd->update(dt, nullptr);
}

}  // namespace Platform
