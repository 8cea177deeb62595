/*
 * Appends JSON lines to one process-wide file guarded by a mutex. Until Open succeeds, and again
 * after Close, lines are dropped silently. Each line is built outside the lock, then written and
 * flushed under it.
 */
#include "platform/host/EventsFile.h"

#include <cstdio>
#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/runtime/World.h"

namespace Platform {

namespace {
struct EventsState {
  std::mutex mutex;
  std::FILE* file = nullptr;
};
EventsState& State() {
  static EventsState state;
  return state;
}
}  // namespace

bool EventsFile::Open(const std::filesystem::path& path) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file) std::fclose(s.file);
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  // A folder that could not be created surfaces here as a failed open, which leaves the file null.
  s.file = std::fopen(path.c_str(), "w");
  return s.file != nullptr;
}

void EventsFile::Close() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
}

bool EventsFile::IsOpen() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  return s.file != nullptr;
}

void EventsFile::Write(std::string_view type) { Write(type, nullptr); }

void EventsFile::Write(std::string_view type, const nlohmann::json& fields) {
  auto& s = State();
  {
    // Skips building the JSON when nothing is open. The check is repeated below because Close may
    // run in between.
    std::lock_guard lock(s.mutex);
    if (!s.file) return;
  }
  nlohmann::json line = nlohmann::json::object();
  if (World* w = World::CurrentOrNull()) {
    line["frame"] = w->clock().frameCount;
    line["time"] = w->clock().time;
  }
  line["type"] = type;
  if (fields.is_object())
    for (auto& [k, v] : fields.items()) line[k] = v;
  // Invalid UTF-8 is replaced instead of throwing, and line breaks inside strings are escaped, so
  // one event stays one line.
  std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  text.push_back('\n');
  std::lock_guard lock(s.mutex);
  if (s.file) {
    std::fwrite(text.data(), 1, text.size(), s.file);
    std::fflush(s.file);
  }
}

}  // namespace Platform
