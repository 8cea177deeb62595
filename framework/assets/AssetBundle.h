#pragma once
// Content bundles: a named set of designer assets in one file, JSON of the form
//   {"bundleName": "cars", "assets": {"red": {...}, ...}}
// Loading reads and parses the file on a worker thread and registers the bundle by name
// on the main thread; a name can be loaded once until it is unloaded.
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace Vantor::Assets {

struct AssetBundle {
  std::string name;
  std::string path;
  std::shared_ptr<const nlohmann::json> assets;  // never null once read
};

class AssetBundles {
 public:
  static std::shared_ptr<AssetBundle> GetLoaded(const std::string& name);
  static std::vector<std::string> LoadedNames();
  static void Unload(const std::shared_ptr<AssetBundle>& bundle);
  static void UnloadAll();

  // `done` runs on the main thread (ThreadUtility) with the bundle, or none when the file
  // is no bundle or a bundle of its name is already loaded; `progress` (0–1) likewise.
  static void LoadFromFileAsync(const std::string& fullPath, std::function<void(std::shared_ptr<AssetBundle>)> done,
                                std::function<void(float)> progress = {});
  // Reads a bundle file without registering it (none when it is no bundle).
  static std::shared_ptr<AssetBundle> ReadFile(const std::string& fullPath);
};

}  // namespace Vantor::Assets
