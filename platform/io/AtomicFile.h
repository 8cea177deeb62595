#pragma once
// Durable file replacement: the old content or the new content survives a crash at any
// point, never a torn mix. The data goes to a temporary file in the same folder, is
// flushed to disk, then renamed over the target, and the folder entry is flushed too.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Platform {

struct FileWriteResult {
  bool ok = false;
  int error = 0;  // errno of the failing step (ENOSPC for a full disk)
  std::string message;
};

FileWriteResult WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// The whole file, or nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

}  // namespace Platform
