#pragma once
// Navigation tiles of chunk templates, keyed by the template's content (its own tree and
// every template it nests), its turn and the bake settings. A tile is baked once; later
// runs read it from the cache folder, so crossing a cell only adds and removes tiles.
#include <filesystem>
#include <memory>
#include <string>

namespace Platform {
struct NavTileData;
class SceneObject;
}  // namespace Platform

namespace Nubra {

class ChunkTileCache {
 public:
  // The key of a template at a turn (degrees); the content digest is computed once per id.
  static const std::string& Key(const std::string& templateId, int yaw);
  // From memory, else from the cache folder; nullptr when neither holds it.
  static std::shared_ptr<const Platform::NavTileData> Find(const std::string& key);
  // Bakes the chunk at `root`, keeps the tile in memory and in the cache folder.
  static std::shared_ptr<const Platform::NavTileData> Bake(const std::string& key, const Platform::SceneObject& root);
  static std::filesystem::path folder();
  static int bakeCount();
  // Forgets what is in memory (tests); the folder stays.
  static void ForgetMemory();
};

}  // namespace Nubra
