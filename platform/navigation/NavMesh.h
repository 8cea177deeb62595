#pragma once
// The navigation mesh of a world, made of square tiles (one per chunk). A tile is baked
// once from the colliders below a chunk's root (walkable where a NavSurface marks them),
// kept in a cache, and added at any cell, or removed, without touching its neighbours.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Vector3.h"

namespace Platform {

class SceneObject;
class World;

// Baked tile contents, positioned at cell (0, 0).
struct NavTileData {
  std::vector<unsigned char> bytes;
  int polygons = 0;
};

struct NavBakeSettings {
  float tileSize = 40.0f;  // metres along x and z; cell (cx, cz) is centred on (cx, cz) × tileSize
  float cellSize = 0.3f;
  float cellHeight = 0.2f;
  float agentHeight = 2.0f;
  float agentRadius = 0.4f;
  float agentMaxClimb = 0.5f;
  float maxSlopeDegrees = 45.0f;
};

struct NavMeshHit {
  Vector3 position;
  float distance = 0.0f;
  int area = -1;
  bool hit = false;
};

struct NavMesh {
  static constexpr int AllAreas = -1;

  // Area names and their traversal costs; index = area number, its mask bit = 1 << index.
  static int GetAreaFromName(const std::string& name);  // -1 when unknown
  static void SetAreaCost(int area, float cost);
  static float GetAreaCost(int area);

  // Settings of every tile from now on (a world's mesh is made with the settings it first
  // sees; set them before adding tiles).
  static void SetSettings(const NavBakeSettings& s);
  static const NavBakeSettings& settings();

  // Bakes the colliders below `root`, relative to its position (its rotation included).
  static std::shared_ptr<const NavTileData> BakeTile(const SceneObject& root);
  // The cache of baked tiles by a caller's key (chunk template and rotation).
  static std::shared_ptr<const NavTileData> CachedTile(const std::string& key);
  static void CacheTile(const std::string& key, std::shared_ptr<const NavTileData> tile);
  static void ClearCache();

  // Adds `tile` at cell (cx, cz) of the current world's mesh, replacing what was there.
  static bool AddTile(const NavTileData& tile, int cx, int cz);
  static bool RemoveTile(int cx, int cz);
  static bool HasTile(int cx, int cz);
  static int tileCount();

  // Nearest point of the mesh within `maxDistance` of `point` on the areas of `areaMask`.
  static bool SamplePosition(Vector3 point, NavMeshHit& hit, float maxDistance, int areaMask = AllAreas);
};

}  // namespace Platform
