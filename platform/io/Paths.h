#pragma once
// Where things live on disk. The runner sets these from the command line before boot;
// tests point them at temporary folders.
#include <filesystem>

namespace Platform {

struct Paths {
  // Player data that must survive: save file, preferences, analytics log (--save-dir).
  static const std::filesystem::path& persistentDataPath();
  // Designer content shipped with the game (--data, default the repository's data/).
  static const std::filesystem::path& dataPath();
  // Read-only content shipped beside the data (dataPath()/streaming).
  static std::filesystem::path streamingAssetsPath() { return dataPath() / "streaming"; }
  // Files that may be thrown away (downloads, caches).
  static const std::filesystem::path& cachePath();

  static void SetPersistentDataPath(std::filesystem::path p);
  static void SetDataPath(std::filesystem::path p);
  static void SetCachePath(std::filesystem::path p);

  // $XDG_DATA_HOME/nubra (or ~/.local/share/nubra).
  static std::filesystem::path DefaultPersistentDataPath();
  static std::filesystem::path DefaultCachePath();
  static std::filesystem::path DefaultDataPath();
};

}  // namespace Platform
