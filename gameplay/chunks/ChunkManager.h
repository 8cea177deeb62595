#pragma once
// Keeps a square of (2R + 1)² chunks around the player's car. When the car enters another
// cell, chunks that left the square go (designer-placed ones are hidden), new ones drawn
// from the level's weighted table and turned by a random quarter turn fill the cells that
// entered, the navigation tiles follow and the road network hears of the change. A chunk
// that goes is kept hidden and reused by the next cell that draws its template, so a
// crossing builds and destroys nothing once every template has been seen.
#include <string>
#include <vector>

#include "gameplay/chunks/Chunk.h"
#include "platform/math/Vector3.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Handle.h"

namespace Nubra {

class WaypointManager;

class ChunkManager : public Platform::Component {
 public:
  ChunkManager() : Component(Platform::Steps::Frame) {}

  // The list is the manager's own, rebuilt at the next change: copy what you keep.
  static inline Platform::Event<const std::vector<WaypointManager*>&> OnChunksGenerated;
  static inline Platform::Event<const std::vector<WaypointManager*>&> OnChunksUpdate;
  // A chunk that left the square and was put aside for reuse: what points into it should
  // let go, as of a destroyed chunk.
  static inline Platform::Event<const Chunk&> OnChunkParked;

  // Designer-set.
  int m_chuckCountInRadius = 1;
  float m_chunkSize = 80.0f;
  bool m_buildNavigation = true;

  ChunkCell curentChunkIndex;
  Platform::Vector3 curentChunkPos() const;
  static ChunkCell CellOf(Platform::Vector3 position, float chunkSize);
  const std::vector<Platform::Ref<Chunk>>& chunks() const { return m_generatedChunkList; }
  // The hidden chunks waiting for reuse (a chunk that left is put aside at the end of the
  // frame, when a destroyed one would go).
  const std::vector<Platform::Ref<Chunk>>& parked() const { return m_parked; }
  int probaTotal() const { return m_probaTotal; }
  int navigationBakes() const { return m_bakes; }

  // The entry of `table` that the draw `a` (0 <= a < total) lands in; -1 when none does.
  static int PickWeighted(const std::vector<ChunkProba>& table, int a);
  std::string GetRandomChunk();
  // Updates around `cell`; returns whether the set of chunks changed.
  void UpdateChunks(ChunkCell cell, bool raiseEvent);
  const std::vector<WaypointManager*>& FetchCurrentWPMs();
  void RebuildNavigation();

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override;

 private:
  const std::vector<ChunkProba>& table() const;
  void GenerateChunks();
  Chunk* GenerateChunk(ChunkCell cell);
  void Park(Chunk& chunk);
  void ParkLeaving();
  Chunk* Unpark(const std::string& templateId);
  Platform::Vector3 PlayerPosition() const;
  void ReportUpdate();

  int m_probaTotal = 0;
  std::vector<Platform::Ref<Chunk>> m_generatedChunkList;
  std::vector<Platform::Ref<Chunk>> m_parked;
  std::vector<Platform::Ref<Chunk>> m_leaving;  // parked at the end of the frame they left in
  Platform::ScopedSubscription m_endOfFrameSub;
  std::vector<WaypointManager*> m_generatedWPMList;
  std::vector<ChunkCell> m_wanted;
  std::vector<ChunkCell> m_tileCells;  // cells holding a navigation tile of ours
  struct Change {
    ChunkCell cell;
    std::string templateId;
    int yaw = 0;
  };
  std::vector<Change> m_added, m_removed;
  Platform::Ref<Platform::SceneObject> m_player;
  int m_bakes = 0;
  int m_reportedBakes = 0;
};

}  // namespace Nubra
