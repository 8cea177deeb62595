/*
 * Rolls the pickups of a chunk in two passes: LayChunk first settles whether a key goes down and
 * on which live spot, then walks the spots, where the chosen one takes the key and the others each
 * roll for cash.
 */
#include "gameplay/pickups/ChunkPickups.h"

#include <algorithm>

#include "app/core/ApplicationManager.h"
#include "app/core/GameDatas.h"
#include "gameplay/flow/GameFlowSeam.h"
#include "gameplay/flow/GameManager.h"
#include "gameplay/flow/Level.h"
#include "gameplay/pickups/LyingKeys.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"

namespace Nubra {

using namespace Platform;

int ChunkPickups::KeysStillUseful(int savedKeys, int foundInLevel, int lyingInStreets) {
  // Held at zero, since the three counts may add up to more than the slots.
  return std::max(0, GameManager::kKeySlots - savedKeys - foundInLevel - lyingInStreets);
}

void ChunkPickups::LayChunk() {
  std::vector<SceneObject*> spots;
  for (auto& s : m_spots)
    if (s) spots.push_back(s.get());
  if (spots.empty()) return;
  GameServices& game = GameServices::Get();
  // Matches no index, so without a key every live spot rolls for cash.
  int keySpot = -1;
  // The roll comes first, so the keys are counted only for a chunk that won it.
  if (!m_keyTemplate.empty() && Random::value() < m_keyChance) {
    const int uncollected = world().Subsystem<LyingKeys>().Uncollected();
    GameManager* gm = GameManager::Instance();
    Level* level = gm ? gm->level() : nullptr;
    if (KeysStillUseful(ApplicationManager::datas().keyCount(), level ? level->keyCollected : 0, uncollected) > 0)
      keySpot = Random::Range(0, int(spots.size()));
  }
  for (int i = 0; i < int(spots.size()); ++i) {
    Transform& spot = spots[size_t(i)]->transform();
    if (i == keySpot) {
      game.InstantiateLocal(m_keyTemplate, &spot);
    } else if (!m_cashTemplate.empty() && Random::value() < m_cashChance) {
      game.InstantiateLocal(m_cashTemplate, &spot);
    }
  }
}

}  // namespace Nubra
