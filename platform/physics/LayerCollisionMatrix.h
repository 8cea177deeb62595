#pragma once
// Which pairs of layers collide: every pair, until told to ignore one. One per world.
#include <array>
#include <cstdint>

#include "platform/runtime/Layers.h"

namespace Platform {

class LayerCollisionMatrix {
 public:
  // Layers outside 0..31 are ignored.
  void Ignore(int layerA, int layerB, bool ignore = true);
  bool Ignored(int layerA, int layerB) const;
  bool Collide(int layerA, int layerB) const { return !Ignored(layerA, layerB); }
  void Reset() { m_ignored.fill(0); }

 private:
  std::array<uint32_t, Layers::Count> m_ignored{};  // one bit per other layer
};

}  // namespace Platform
