#include "gameplay/pickups/LyingKeys.h"

#include <algorithm>

#include "gameplay/pickups/Collectible.h"
#include "platform/runtime/SceneObject.h"

namespace Nubra {

void LyingKeys::Add(CollectibleKey& key) {
  if (std::find(m_keys.begin(), m_keys.end(), &key) == m_keys.end()) m_keys.push_back(&key);
}

void LyingKeys::Remove(CollectibleKey& key) { std::erase(m_keys, &key); }

int LyingKeys::Uncollected() const {
  // An object whose destruction was requested no longer counts, as a world search would
  // skip it.
  return int(std::count_if(m_keys.begin(), m_keys.end(), [](const CollectibleKey* k) {
    return !k->collected() && !k->sceneObject().isDestroying();
  }));
}

}  // namespace Nubra
