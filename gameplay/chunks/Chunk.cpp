/*
 * Lays police road blocks on a placed chunk and lets the same chunk be put away and placed again.
 * RecordBuild lists the root and every object under it; Reusable compares the tree with that list,
 * DropLaidObjects destroys what is not on it, and PrepareReuse readies the chunk for its new cell.
 * The sorted list holds bare addresses, meaningful only while the recorded objects live, so
 * Reusable has to succeed before DropLaidObjects runs.
 */
#include "gameplay/chunks/Chunk.h"

#include <algorithm>

#include "app/core/ApplicationManager.h"
#include "gameplay/chunks/ChunkPlacement.h"
#include "gameplay/flow/GameManager.h"
#include "gameplay/flow/Level.h"
#include "gameplay/roads/WaypointManager.h"
#include "platform/host/Host.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"
#include "platform/templates/TemplateLibrary.h"

namespace Nubra {

using namespace Platform;

// Threat 5 with two points gives min(3, 2) = 2 blocks; a negative point count gives 0.
int Chunk::RoadBlockCount(int threatLevel, int points) {
  return std::min(std::clamp(threatLevel - 2, 0, 3), std::max(points, 0));
}

void Chunk::LayChunk() {
  GameManager* gm = GameManager::Instance();
  Level* level = gm ? gm->level() : nullptr;
  if (!level || level->blocusAreaChanceByChunk <= 0 || policeBlockusAreaPointArray.empty()) return;
  if (Random::Range(0.0f, 1.0f) > level->blocusAreaChanceByChunk) return;
  int count = RoadBlockCount(level->threatLevel, int(policeBlockusAreaPointArray.size()));
  const TemplateRef& blocus = ApplicationManager::assets().blocus;
  Host* host = Host::Instance();
  if (!host || blocus.empty()) return;
  // Points are used in array order, and an empty slot is skipped without a later point taking its
  // place.
  for (int i = 0; i < count; ++i)
    if (SceneObject* point = policeBlockusAreaPointArray[size_t(i)].get())
      host->templates().Instantiate(blocus.id, &transform(), point->transform().position(),
                                    point->transform().rotation());
}

namespace {
// The callback's answer decides whether to go on below that child; its siblings are visited either
// way.
template <class F>
void ForEachBelow(const Transform& t, F&& f) {
  for (Transform* child : t.children())
    if (f(child->sceneObject())) ForEachBelow(*child, f);
}
}  // namespace

void Chunk::RecordBuild() {
  m_built.clear();
  m_built.push_back(&sceneObject());
  ForEachBelow(transform(), [this](SceneObject& o) {
    m_built.push_back(&o);
    return true;
  });
  m_builtSorted.clear();
  for (auto& r : m_built) m_builtSorted.push_back(r.get());
  std::sort(m_builtSorted.begin(), m_builtSorted.end());
}

bool Chunk::Reusable() const {
  if (m_built.empty()) return false;
  // All alive first: then no address in the sorted list can belong to a newer object.
  for (auto& r : m_built)
    if (!r || r->isDestroying()) return false;
  size_t found = 1;  // the root
  ForEachBelow(transform(), [&](SceneObject& o) {
    if (!std::binary_search(m_builtSorted.begin(), m_builtSorted.end(), &o)) return false;
    ++found;
    return true;
  });
  // Catches built objects moved elsewhere: with 5 recorded and one taken out of the tree, found is
  // 4.
  return found == m_built.size();
}

void Chunk::DropLaidObjects() {
  ForEachBelow(transform(), [this](SceneObject& o) {
    if (std::binary_search(m_builtSorted.begin(), m_builtSorted.end(), &o)) return true;
    Destroy(&o);
    return false;
  });
}

void Chunk::PrepareReuse() {
  if (WaypointManager* m = waypointManager()) m->ResetForPlacement();
  sceneObject().AddComponent<ChunkPlacement>();
}

}  // namespace Nubra
