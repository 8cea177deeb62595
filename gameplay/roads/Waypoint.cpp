/*
 * Works out which connection classes meet once chunks have been turned, and stores the resulting
 * links. The quarter turns must be set before ConnectionToward or Connect is used.
 */
#include "gameplay/roads/Waypoint.h"

#include "platform/runtime/Random.h"

namespace Nubra {

int Waypoint::TurnClass(int c, int turns) {
  if (c < 1 || c > 4) return c;
  return ((c - 1 + turns) % 4) + 1;
}

// Undoes the turn to find the local side, then turns the value found there: with one turn, world
// Front reads leftConnection, and a 2 stored there becomes 3.
int Waypoint::ConnectionToward(ChunkSide worldSide) const {
  int local = ((int(worldSide) - m_quarterTurns) % 4 + 4) % 4;
  int value = 0;
  switch (ChunkSide(local)) {
    case ChunkSide::Front: value = frontConnection; break;
    case ChunkSide::Right: value = rightConnection; break;
    case ChunkSide::Back: value = backConnection; break;
    case ChunkSide::Left: value = leftConnection; break;
  }
  return TurnClass(value, m_quarterTurns);
}

Waypoint* Waypoint::GetNextRandomWaypoint() const {
  if (connectedWaypoint.empty()) return m_neighbourWaypoint.get();
  return connectedWaypoint[size_t(Platform::Random::Range(0, int(connectedWaypoint.size())))];
}

// Adds without checking for duplicates, so the caller clears the old links first.
void Waypoint::Connect(int dir, const std::vector<Waypoint*>& list) {
  for (Waypoint* w : list)
    if (w && w->worldConnectionIndex() == dir) connectedWaypoint.push_back(w);
}

}  // namespace Nubra
