#pragma once
// The pickups of one chunk: when the chunk is placed, some of its street spots get a money
// pickup and, now and then, one gets a key. A key is laid only while the player could
// still use it: the saved keys, the keys found in this level and the keys already lying
// in the streets stay within the key slots.
#include <vector>

#include "gameplay/chunks/Chunk.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/templates/TemplateRef.h"

namespace Nubra {

class ChunkPickups : public Platform::Component, public ChunkLayer {
 public:
  // Designer-set.
  std::vector<Platform::Ref<Platform::SceneObject>> m_spots;
  Platform::TemplateRef m_keyTemplate;
  Platform::TemplateRef m_cashTemplate;
  float m_keyChance = 0.12f;   // per chunk
  float m_cashChance = 0.45f;  // per spot without a key

  // Keys that may still be laid given what the player holds, found and can see.
  static int KeysStillUseful(int savedKeys, int foundInLevel, int lyingInStreets);

  void LayChunk() override;
  void OnStart() override { LayChunk(); }
};

}  // namespace Nubra
