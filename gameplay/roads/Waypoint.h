#pragma once
// A point of the road network placed in a chunk. It links at run time to the waypoints of
// the neighbouring chunks whose connection class matches the value it holds for that side.
//
// Sides are the chunk's own (front = local +z, right = +x, back = -z, left = -x), so a
// turned chunk links the exits it really has. Classes 1 to 4 name the chunk edges (1 front,
// 2 right, 3 back, 4 left) and turn with their chunk; other classes are fixed.
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace Nubra {

enum class ChunkSide { Front = 0, Right = 1, Back = 2, Left = 3 };

class Waypoint : public Platform::Component {
 public:
  // Designer-set.
  int connectionIndex = 1;
  int frontConnection = 0;
  int backConnection = 0;
  int rightConnection = 0;
  int leftConnection = 0;
  Platform::Ref<Waypoint> m_neighbourWaypoint;

  std::vector<Waypoint*> connectedWaypoint;

  // Quarter turns of the waypoint's chunk (set by the waypoint manager).
  int quarterTurns() const { return m_quarterTurns; }
  void SetQuarterTurns(int turns) { m_quarterTurns = ((turns % 4) + 4) % 4; }
  // The class as the world sees it: edge classes turned with the chunk.
  int worldConnectionIndex() const { return TurnClass(connectionIndex, m_quarterTurns); }
  // The class this waypoint leads to through the world side `worldSide`, as the world sees it.
  int ConnectionToward(ChunkSide worldSide) const;
  static int TurnClass(int connectionClass, int quarterTurns);

  Waypoint* GetNextRandomWaypoint() const;
  // Appends every waypoint of `list` whose world class is `dir`.
  void Connect(int dir, const std::vector<Waypoint*>& list);

 private:
  int m_quarterTurns = 0;
};

}  // namespace Nubra
