#pragma once
// The events file of a run (--events FILE): one JSON object per line, so a person or a
// test can follow what happened. Every line carries the frame, the game time and a type.
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <string_view>

namespace Platform {

struct EventsFile {
  static bool Open(const std::filesystem::path& path);
  static void Close();
  static bool IsOpen();
  // Writes {"frame":N,"time":T,"type":type, ...fields}; fields must be an object (or null).
  // Safe from any thread; a line is written whole.
  static void Write(std::string_view type, const nlohmann::json& fields);
  static void Write(std::string_view type);
};

}  // namespace Platform
