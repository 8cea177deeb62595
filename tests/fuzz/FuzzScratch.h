#pragma once
// A persistent-data folder of the fuzz process's own, made once and removed at exit, for
// targets that go through the real file paths.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/io/Paths.h"

namespace Fuzz {

inline const std::filesystem::path& ScratchFolder() {
  static const std::filesystem::path folder = [] {
    auto p = std::filesystem::temp_directory_path() / ("nubra-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(p);
    Platform::Paths::SetPersistentDataPath(p);
    Platform::Paths::SetCachePath(p / "cache");
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(std::filesystem::temp_directory_path() / ("nubra-fuzz-" + std::to_string(::getpid())),
                                  ec);
    });
    return p;
  }();
  return folder;
}

}  // namespace Fuzz
