#pragma once
// Added to a chunk the manager reuses: at the start step, where a new chunk's components
// start, it lets the root's layers lay their road blocks and pickups again, in the order
// of the root's components, then goes.
#include "platform/runtime/Component.h"

namespace Nubra {

class ChunkPlacement : public Platform::Component {
 public:
  void OnStart() override;
};

}  // namespace Nubra
