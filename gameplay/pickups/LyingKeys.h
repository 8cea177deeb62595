#pragma once
// The keys lying in the streets of a world, so that a chunk deciding whether to lay one
// counts them without scanning every object.
#include <vector>

#include "platform/runtime/World.h"

namespace Nubra {

class CollectibleKey;

class LyingKeys final : public Platform::WorldSubsystem {
 public:
  explicit LyingKeys(Platform::World&) {}

  // A key is listed while it is live (enabled in an active hierarchy).
  void Add(CollectibleKey& key);
  void Remove(CollectibleKey& key);
  // Listed keys not yet taken and not on their way out.
  int Uncollected() const;

 private:
  std::vector<CollectibleKey*> m_keys;
};

}  // namespace Nubra
