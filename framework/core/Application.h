#pragma once
// Values of the running application cached once on the main thread, so background work
// (downloads, file access) can read them from any thread without touching the engine.
#include <string>

namespace Vantor::Runtime {

struct Application {
  static std::string DataPath();
  static std::string PersistentDataPath();
  static std::string TemporaryCachePath();
  static std::string StreamingAssetsPath();
  static bool IsBatchMode();

  // Reads the values from the platform; `batchMode` is true for headless runs.
  static void CacheRuntimeValues(bool batchMode);
};

}  // namespace Vantor::Runtime
