/*
 * Runs once over the layers on the chunk's root object and then removes itself, so each further
 * reuse needs a new component.
 */
#include "gameplay/chunks/ChunkPlacement.h"

#include "gameplay/chunks/Chunk.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"

namespace Nubra {

void ChunkPlacement::OnStart() {
  const auto& components = sceneObject().components();
  for (size_t i = 0; i < components.size(); ++i)
    if (auto* layer = dynamic_cast<ChunkLayer*>(components[i].get()); layer && !components[i]->isDestroying())
      layer->LayChunk();
  Destroy(this);
}

}  // namespace Nubra
