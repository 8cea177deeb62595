#pragma once
// Files by a relative path and the base directory it lives in. The shipped, read-only
// files ("streaming assets") can be read but never written, moved or deleted. Refusals
// are logged and change nothing; no operation throws except for an unknown directory.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Vantor::Utility {

enum class TargetDirectory : int32_t {
  Global = 0,
  DataPath = 1,
  PersistentDataPath = 2,
  Cache = 3,
  StreamingAssets = 4
};

struct FileUtility {
  // The full path of `path` in `directory`; throws std::out_of_range naming
  // "targetDirectory" for a value outside the enumeration.
  static std::string GetGlobalPathToFile(const std::string& path, TargetDirectory directory);

  static bool FileExists(const std::string& path, TargetDirectory directory);
  static bool DirectoryExists(const std::string& path, TargetDirectory directory);
  static bool CreateDirectory(const std::string& path, TargetDirectory directory);

  static std::optional<std::vector<uint8_t>> ReadBinaryFile(const std::string& path, TargetDirectory directory);
  static std::optional<std::string> ReadTextFile(const std::string& path, TargetDirectory directory);
  // Durable writes (temporary file and rename); false when refused or failed, with the
  // errno of the failure in *error when given (ENOSPC for a full disk).
  static bool WriteBinaryFile(const std::string& path, const std::vector<uint8_t>& bytes, TargetDirectory directory,
                              int* error = nullptr);
  static bool WriteTextFile(const std::string& path, const std::string& text, TargetDirectory directory,
                            int* error = nullptr);
  // The asynchronous forms write on a worker thread and call `done(success)` there.
  static void WriteTextFileAsync(const std::string& path, std::string text, TargetDirectory directory,
                                 std::function<void(bool)> done = {});
  static void WriteBinaryFileAsync(const std::string& path, std::vector<uint8_t> bytes, TargetDirectory directory,
                                   std::function<void(bool)> done = {});

  // Deletes an existing file; true when it is gone afterwards.
  static bool DeleteFile(const std::string& path, TargetDirectory directory);
  // Moves a file to a free path; refuses an occupied destination unless `overwrite`.
  static bool MoveFile(const std::string& oldPath, const std::string& newPath, TargetDirectory directory,
                       bool overwrite = false);

  // Package files: the path with the package's file name (before ".apk") replaced by
  // "base", where split packages keep their assets.
  static std::string GetFilePathInBaseApk(const std::string& path);
  static bool AndroidStreamingAssetsFileExists(const std::string& path);
  static std::optional<std::vector<uint8_t>> ReadAndroidStreamingAssetBinaryFile(const std::string& path);
  static std::optional<std::string> ReadAndroidStreamingAssetTextFile(const std::string& path);
};

}  // namespace Vantor::Utility
