#pragma once
// The root of a chunk template: one square cell of the city with its streets, buildings,
// props, road network part and the places where police road blocks may stand.
#include <string>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace Nubra {

class WaypointManager;

// A cell of the chunk grid.
struct ChunkCell {
  int x = 0;
  int y = 0;
  bool operator==(const ChunkCell&) const = default;
};

class Chunk : public Platform::Component {
 public:
  // Designer-set.
  bool fixedChunk = false;
  Platform::Ref<WaypointManager> m_wpm;
  std::vector<Platform::Ref<Platform::SceneObject>> possibleRescueAreaPointArray;
  std::vector<Platform::Ref<Platform::SceneObject>> policeBlockusAreaPointArray;

  // Set when placed.
  ChunkCell chunkIndex;
  std::string templateId;  // the template it was made from (empty for a designer-placed chunk)
  int yaw = 0;             // degrees, a multiple of 90

  WaypointManager* waypointManager() const { return m_wpm.get(); }
  // Road blocks for a threat level: one from threat 3, two at 4, three from 5, never more
  // than the chunk has points for.
  static int RoadBlockCount(int threatLevel, int points);
  void OnStart() override;
};

// One entry of a level's chunk table.
struct ChunkProba {
  std::string chunk;  // template id
  int proba = 0;
};

// The weighted table of the chunks a level draws from.
class WorldChunkInfo : public Platform::Component {
 public:
  std::vector<ChunkProba> possibleChunkArray;
};

}  // namespace Nubra
