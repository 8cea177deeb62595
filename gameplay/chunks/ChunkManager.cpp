/*
 * Keeps a square of city chunks around the player and the navigation tiles that go with them. When
 * the player enters another cell, UpdateChunks sets aside the chunks outside the new square, fills
 * the empty cells through GenerateChunk, brings the tiles in line, then reports the change and
 * raises the update event. Chunks set aside wait in m_leaving until the end of the frame, when
 * each is either hidden in m_parked or destroyed; GenerateChunk takes a parked chunk of the drawn
 * template before it builds a new one.
 */
#include "gameplay/chunks/ChunkManager.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "app/core/ApplicationManager.h"
#include "gameplay/car/SphereCarController.h"
#include "gameplay/chunks/ChunkTileCache.h"
#include "gameplay/flow/GameManager.h"
#include "gameplay/flow/Level.h"
#include "gameplay/roads/WaypointManager.h"
#include "platform/host/EventsFile.h"
#include "platform/host/Host.h"
#include "platform/navigation/NavMesh.h"
#include "platform/runtime/Console.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"
#include "platform/templates/TemplateLibrary.h"

namespace Nubra {

using namespace Platform;

namespace {
// Static because table() hands out a reference, which must outlive the call.
const std::vector<ChunkProba>& EmptyTable() {
  static const std::vector<ChunkProba> empty;
  return empty;
}
}  // namespace

Vector3 ChunkManager::curentChunkPos() const {
  return {m_chunkSize * float(curentChunkIndex.x), 0, m_chunkSize * float(curentChunkIndex.y)};
}

// Cells are centred on multiples of s, hence the half-size shift, and floor keeps negative
// positions right. With s = 100, x = 49 gives floor(0.99) = 0, x = 50 gives 1, and x = -60 gives
// floor(-0.1) = -1, where a plain cast would give 0.
ChunkCell ChunkManager::CellOf(Vector3 p, float s) {
  return {int(std::floor((p.x + s / 2) / s)), int(std::floor((p.z + s / 2) / s))};
}

const std::vector<ChunkProba>& ChunkManager::table() const {
  GameManager* gm = GameManager::Instance();
  Level* level = gm ? gm->level() : nullptr;
  // The level that owns this manager, even before the game manager has announced it.
  if (!level || level->chunkManager.get() != this) level = GetComponentInParent<Level>();
  WorldChunkInfo* info = level ? level->worldChunkInfo.get() : nullptr;
  return info ? info->possibleChunkArray : EmptyTable();
}

// Returns the first entry whose running sum exceeds a. With weights 3, 0, 5, a = 2 picks index 0
// and a = 3 picks index 2, so a zero weight is not drawn. When a reaches the sum of all weights
// the result is -1.
int ChunkManager::PickWeighted(const std::vector<ChunkProba>& t, int a) {
  int sum = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    sum += t[i].proba;
    if (sum > a) return int(i);
  }
  return -1;
}

std::string ChunkManager::GetRandomChunk() {
  const auto& t = table();
  const std::string& fallback = ApplicationManager::assets().defaultChunk.id;
  if (t.empty()) {
    Console::Info("possibleChunkArray du WorldChunkInfo mal set");
    return fallback;
  }
  // The total dates from OnStart, while the table is read afresh for each draw. If all weights are
  // zero, a is 0, no running sum exceeds it, and the default chunk is used.
  int total = std::max(m_probaTotal, 0);
  int a = total > 0 ? Random::Range(0, total) : 0;
  int i = PickWeighted(t, a);
  if (i < 0) {
    Console::Info("Y'a une erreur dans le random des Chunks");
    return fallback;
  }
  return t[size_t(i)].chunk;
}

// Without a player this is the origin, so OnFrame centres the square on cell (0, 0).
Vector3 ChunkManager::PlayerPosition() const {
  SceneObject* p = m_player.get();
  return p ? p->transform().position() : Vector3{};
}

void ChunkManager::OnCreate() {
  // Chunks that leave during an update are parked only here, so the listeners of that update still
  // find them in place, and GenerateChunk cannot pick them up again in the same update.
  m_endOfFrameSub = Listen(world().onEndOfFrame, [this] { ParkLeaving(); });
}

void ChunkManager::OnStart() {
  // Summed before the first chunk is generated below, since GetRandomChunk draws against this
  // total.
  m_probaTotal = 0;
  for (const ChunkProba& p : table()) m_probaTotal += p.proba;
  Level* level = GetComponentInParent<Level>();
  if (level && level->player) m_player = &level->player->sceneObject();
  if (!m_player) m_player = world().FindWithTag("Player");
  if (m_buildNavigation) {
    NavBakeSettings s = NavMesh::settings();
    // One tile covers exactly one chunk, which lets RebuildNavigation add and remove tiles by
    // cell. This has to be set before the first bake, later in this method.
    s.tileSize = m_chunkSize;
    // Finer than the kerb (0.15 m): coarser cells merge each pavement into the road slab
    // below it, and pedestrians would find no pavement to walk on.
    s.cellHeight = std::min(s.cellHeight, 0.05f);
    NavMesh::SetSettings(s);
  }
  // Designer-placed chunks snap to their cells.
  for (Transform* child : transform().children()) {
    Chunk* c = child->sceneObject().GetComponent<Chunk>();
    if (!c) continue;
    Vector3 p = child->position();
    c->chunkIndex = CellOf(p, m_chunkSize);
    child->SetPosition({m_chunkSize * float(c->chunkIndex.x), 0, m_chunkSize * float(c->chunkIndex.y)});
    float yaw = child->rotation().eulerAngles().y;
    // Rounds to the nearest quarter turn and brings it into 0..270: 350 gives 4 * 90 = 360, then
    // 0; -90 gives -90 + 360 = 270.
    c->yaw = (int(std::nearbyint(yaw / 90.0f)) * 90 % 360 + 360) % 360;
    child->SetRotation(Quaternion::Euler(0, float(c->yaw), 0));
    m_generatedChunkList.push_back(c);
  }
  // Either way the square starts around cell (0, 0); OnFrame moves it if the player stands
  // elsewhere. UpdateChunks is told not to raise its event, because OnChunksGenerated is raised
  // below instead.
  if (m_generatedChunkList.empty())
    GenerateChunks();
  else
    UpdateChunks({0, 0}, false);
  ReportUpdate();
  OnChunksGenerated.Invoke(FetchCurrentWPMs());
}

void ChunkManager::GenerateChunks() {
  curentChunkIndex = {0, 0};
  const int r = m_chuckCountInRadius;
  for (int i = -r; i <= r; ++i)
    for (int j = -r; j <= r; ++j)
      if (Chunk* c = GenerateChunk({i, j})) m_added.push_back({c->chunkIndex, c->templateId, c->yaw});
  RebuildNavigation();
}

void ChunkManager::OnFrame() {
  ChunkCell cell = CellOf(PlayerPosition(), m_chunkSize);
  if (cell == curentChunkIndex) return;
  UpdateChunks(cell, true);
}

void ChunkManager::UpdateChunks(ChunkCell cell, bool raiseEvent) {
  curentChunkIndex = cell;
  const int r = m_chuckCountInRadius;
  m_wanted.clear();
  for (int i = -r; i <= r; ++i)
    for (int j = -r; j <= r; ++j) m_wanted.push_back({cell.x + i, cell.y + j});
  // Runs backwards so that erasing entry k leaves the entries still to visit in place. Each chunk
  // strikes its cell from m_wanted, which ends up holding just the cells to fill; a second chunk
  // on the same cell finds nothing to strike and is treated as outside the square.
  for (size_t k = m_generatedChunkList.size(); k-- > 0;) {
    Chunk* c = m_generatedChunkList[k].get();
    if (!c) {
      m_generatedChunkList.erase(m_generatedChunkList.begin() + std::ptrdiff_t(k));
      continue;
    }
    bool found = false;
    for (size_t w = m_wanted.size(); w-- > 0;)
      if (m_wanted[w] == c->chunkIndex) {
        m_wanted.erase(m_wanted.begin() + std::ptrdiff_t(w));
        found = true;
        break;
      }
    if (found) {
      if (c->fixedChunk && !c->sceneObject().activeSelf()) c->sceneObject().SetActive(true);
      continue;
    }
    // A fixed chunk is hidden but stays in the list, so it shows again when its cell comes back
    // into the square.
    if (c->fixedChunk) {
      if (c->sceneObject().activeSelf()) {
        c->sceneObject().SetActive(false);
        m_removed.push_back({c->chunkIndex, c->templateId, c->yaw});
      }
      continue;
    }
    m_removed.push_back({c->chunkIndex, c->templateId, c->yaw});
    m_generatedChunkList.erase(m_generatedChunkList.begin() + std::ptrdiff_t(k));
    m_leaving.push_back(c);
  }
  for (const ChunkCell& w : m_wanted)
    if (Chunk* c = GenerateChunk(w)) m_added.push_back({c->chunkIndex, c->templateId, c->yaw});
  // Comes after the list is final, since tiles are matched against the chunks in it.
  RebuildNavigation();
  if (raiseEvent) {
    ReportUpdate();
    OnChunksUpdate.Invoke(FetchCurrentWPMs());
  }
}

Chunk* ChunkManager::GenerateChunk(ChunkCell cell) {
  static const int yaws[3] = {0, 90, 180};
  int yaw = yaws[Random::Range(0, 3)];
  std::string id = GetRandomChunk();
  Host* host = Host::Instance();
  if (!host || id.empty()) return nullptr;
  Vector3 centre{m_chunkSize * float(cell.x), 0, m_chunkSize * float(cell.y)};
  const Quaternion turn = Quaternion::Euler(0, float(yaw), 0);
  Chunk* c = Unpark(id);
  if (c) {
    c->transform().SetPositionAndRotation(centre, turn);
    c->sceneObject().SetActive(true);
    c->PrepareReuse();
  } else {
    SceneObject* o = host->templates().Instantiate(id, &transform(), centre, turn);
    c = o ? o->GetComponent<Chunk>() : nullptr;
    if (!c) {
      if (o) Destroy(o);
      Console::Error("Chunk template '" + id + "' has no Chunk component");
      return nullptr;
    }
    // Has to run before anything is laid on the chunk, or road blocks and pickups would count as
    // built and survive DropLaidObjects. A reused chunk keeps its first record.
    c->RecordBuild();
  }
  c->chunkIndex = cell;
  c->templateId = id;
  c->yaw = yaw;
  m_generatedChunkList.push_back(c);
  return c;
}

void ChunkManager::ParkLeaving() {
  for (auto& ref : m_leaving)
    if (Chunk* c = ref.get()) Park(*c);
  m_leaving.clear();
}

void ChunkManager::Park(Chunk& c) {
  // A chunk that lost part of what it was built with cannot stand in for a new one; past
  // two squares' worth of hidden chunks (a long jump), the rest go.
  const size_t side = size_t(2 * std::max(m_chuckCountInRadius, 0) + 1);
  // A radius of 1 gives side 3 and a limit of 2 * 9 = 18 parked chunks.
  if (m_parked.size() >= 2 * side * side || !c.Reusable()) {
    Destroy(&c.sceneObject());
    return;
  }
  c.sceneObject().SetActive(false);
  c.DropLaidObjects();
  m_parked.push_back(&c);
  OnChunkParked.Invoke(c);
}

// The chunk returned is still hidden and at its old place; the caller moves and shows it. Dead
// references are dropped first, so the loop can read templateId without checking each one.
Chunk* ChunkManager::Unpark(const std::string& templateId) {
  std::erase_if(m_parked, [](const Ref<Chunk>& r) { return !r; });
  for (size_t i = 0; i < m_parked.size(); ++i)
    if (Chunk* c = m_parked[i].get(); c->templateId == templateId) {
      m_parked.erase(m_parked.begin() + std::ptrdiff_t(i));
      return c;
    }
  return nullptr;
}

// The returned list is a member refilled on each call, so a caller's reference changes with the
// next call. Hidden fixed chunks are left out.
const std::vector<WaypointManager*>& ChunkManager::FetchCurrentWPMs() {
  m_generatedWPMList.clear();
  for (auto& ref : m_generatedChunkList)
    if (Chunk* c = ref.get(); c && c->sceneObject().activeInHierarchy())
      if (WaypointManager* m = c->waypointManager()) m_generatedWPMList.push_back(m);
  return m_generatedWPMList;
}

void ChunkManager::RebuildNavigation() {
  if (!m_buildNavigation) return;
  // Tiles leave with their chunks; the tiles of new chunks come from the cache, baked only
  // the first time a template and turn are seen.
  for (size_t i = m_tileCells.size(); i-- > 0;) {
    const ChunkCell cell = m_tileCells[i];
    bool held = false;
    for (auto& ref : m_generatedChunkList)
      if (Chunk* c = ref.get(); c && c->chunkIndex == cell && c->sceneObject().activeSelf()) held = true;
    if (held) continue;
    NavMesh::RemoveTile(cell.x, cell.y);
    m_tileCells.erase(m_tileCells.begin() + std::ptrdiff_t(i));
  }
  for (auto& ref : m_generatedChunkList) {
    Chunk* c = ref.get();
    if (!c || !c->sceneObject().activeSelf() || NavMesh::HasTile(c->chunkIndex.x, c->chunkIndex.y)) continue;
    // Designer-placed chunks have no template id of their own: their object name stands in.
    const std::string& id = c->templateId.empty() ? c->sceneObject().name() : c->templateId;
    // The key holds template and turn but no cell, so one baked tile serves wherever that pair is
    // placed.
    const std::string& key = ChunkTileCache::Key(id, c->yaw);
    auto tile = ChunkTileCache::Find(key);
    if (!tile) {
      tile = ChunkTileCache::Bake(key, c->sceneObject());
      ++m_bakes;
    }
    if (NavMesh::AddTile(*tile, c->chunkIndex.x, c->chunkIndex.y)) m_tileCells.push_back(c->chunkIndex);
  }
}

void ChunkManager::ReportUpdate() {
  // Bakes made without any chunk change stay uncounted here and show up in the next report, as the
  // difference to m_reportedBakes.
  if (m_added.empty() && m_removed.empty()) return;
  if (EventsFile::IsOpen()) {
    auto list = [](const std::vector<Change>& v) {
      nlohmann::json a = nlohmann::json::array();
      for (const Change& c : v)
        a.push_back({{"cell", {c.cell.x, c.cell.y}}, {"template", c.templateId}, {"yaw", c.yaw}});
      return a;
    };
    EventsFile::Write("chunks", {{"cell", {curentChunkIndex.x, curentChunkIndex.y}},
                                 {"added", list(m_added)},
                                 {"removed", list(m_removed)},
                                 {"baked", m_bakes - m_reportedBakes}});
  }
  // Cleared even when no events file is open, otherwise the lists would grow with each update.
  m_added.clear();
  m_removed.clear();
  m_reportedBakes = m_bakes;
}

void ChunkManager::OnDestroy() {
  m_endOfFrameSub.Reset();
  // The level's tiles leave with it.
  if (World::CurrentOrNull() && m_buildNavigation)
    for (const ChunkCell& cell : m_tileCells) NavMesh::RemoveTile(cell.x, cell.y);
  m_tileCells.clear();
}

}  // namespace Nubra
