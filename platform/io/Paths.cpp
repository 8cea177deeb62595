/*
 * Holds three base folders in one shared state that is filled with defaults on first use and
 * changed by the setters. Getters return references into that state, so a reference kept by a
 * caller shows later changes. Nothing here locks or creates folders.
 */
#include "platform/io/Paths.h"

#include <cstdlib>

namespace Platform {

namespace {
struct PathState {
  std::filesystem::path persistent = Paths::DefaultPersistentDataPath();
  std::filesystem::path data = Paths::DefaultDataPath();
  std::filesystem::path cache = Paths::DefaultCachePath();
};
// The defaults run while this static is being initialised, so they must not call State()
// themselves.
PathState& State() {
  static PathState state;
  return state;
}
std::filesystem::path XdgFolder(const char* variable, const char* fallback) {
  // A variable that is set but empty counts as unset. With HOME=/home/u and no XDG_CACHE_HOME, the
  // cache is /home/u/.cache/nubra.
  if (const char* v = std::getenv(variable); v && *v) return std::filesystem::path(v) / "nubra";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : "/tmp") / fallback / "nubra";
}
}  // namespace

const std::filesystem::path& Paths::persistentDataPath() { return State().persistent; }
const std::filesystem::path& Paths::dataPath() { return State().data; }
const std::filesystem::path& Paths::cachePath() { return State().cache; }
void Paths::SetPersistentDataPath(std::filesystem::path p) { State().persistent = std::move(p); }
void Paths::SetDataPath(std::filesystem::path p) { State().data = std::move(p); }
void Paths::SetCachePath(std::filesystem::path p) { State().cache = std::move(p); }

std::filesystem::path Paths::DefaultPersistentDataPath() { return XdgFolder("XDG_DATA_HOME", ".local/share"); }
std::filesystem::path Paths::DefaultCachePath() { return XdgFolder("XDG_CACHE_HOME", ".cache"); }
std::filesystem::path Paths::DefaultDataPath() { return std::filesystem::path(NUBRA_SOURCE_DIR) / "data"; }

}  // namespace Platform
