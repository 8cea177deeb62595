/*
 * Copies four platform paths and the batch flag into one process-wide record, from which the
 * getters answer under a mutex. CacheRuntimeValues has to run first: until then the paths are
 * empty and batch mode reads false. A repeated call overwrites the record.
 */
#include "framework/core/Application.h"

#include <mutex>

#include "platform/io/Paths.h"

namespace Vantor::Runtime {

namespace {
struct Values {
  std::mutex mutex;
  std::string dataPath, persistentDataPath, temporaryCachePath, streamingAssetsPath;
  bool batchMode = false;
};
Values& V() {
  static Values v;
  return v;
}
// Taking a pointer to member lets one locked read serve the four path getters; the string is
// copied before the lock is released.
std::string Read(std::string Values::*field) {
  std::lock_guard lock(V().mutex);
  return V().*field;
}
}  // namespace

std::string Application::DataPath() { return Read(&Values::dataPath); }
std::string Application::PersistentDataPath() { return Read(&Values::persistentDataPath); }
std::string Application::TemporaryCachePath() { return Read(&Values::temporaryCachePath); }
std::string Application::StreamingAssetsPath() { return Read(&Values::streamingAssetsPath); }
bool Application::IsBatchMode() {
  std::lock_guard lock(V().mutex);
  return V().batchMode;
}

void Application::CacheRuntimeValues(bool batchMode) {
  std::lock_guard lock(V().mutex);
  auto& v = V();
  v.dataPath = Platform::Paths::dataPath().string();
  v.persistentDataPath = Platform::Paths::persistentDataPath().string();
  v.temporaryCachePath = Platform::Paths::cachePath().string();
  v.streamingAssetsPath = Platform::Paths::streamingAssetsPath().string();
  v.batchMode = batchMode;
}

}  // namespace Vantor::Runtime
