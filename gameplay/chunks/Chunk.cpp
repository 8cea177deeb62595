/*
 * Rolls the level's chance once when the chunk starts and, on success, puts road blocks on its
 * first police points in list order, as children of the chunk so that they leave with it.
 */
#include "gameplay/chunks/Chunk.h"

#include <algorithm>

#include "app/core/ApplicationManager.h"
#include "gameplay/flow/GameManager.h"
#include "gameplay/flow/Level.h"
#include "platform/host/Host.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/SceneObject.h"
#include "platform/templates/TemplateLibrary.h"

namespace Nubra {

using namespace Platform;

int Chunk::RoadBlockCount(int threatLevel, int points) {
  // Threat 4 with a single point gives min(2, 1) = 1, and a negative point count gives 0.
  return std::min(std::clamp(threatLevel - 2, 0, 3), std::max(points, 0));
}

void Chunk::OnStart() {
  GameManager* gm = GameManager::Instance();
  Level* level = gm ? gm->level() : nullptr;
  if (!level || level->blocusAreaChanceByChunk <= 0 || policeBlockusAreaPointArray.empty()) return;
  if (Random::Range(0.0f, 1.0f) > level->blocusAreaChanceByChunk) return;
  int count = RoadBlockCount(level->threatLevel, int(policeBlockusAreaPointArray.size()));
  const TemplateRef& blocus = ApplicationManager::assets().blocus;
  Host* host = Host::Instance();
  if (!host || blocus.empty()) return;
  // A point whose object is gone is skipped without a later one taking its place.
  for (int i = 0; i < count; ++i)
    if (SceneObject* point = policeBlockusAreaPointArray[size_t(i)].get())
      host->templates().Instantiate(blocus.id, &transform(), point->transform().position(),
                                    point->transform().rotation());
}

}  // namespace Nubra
