/*
 * Resolves a relative path against a chosen base directory and then reads, writes, moves or
 * deletes the file there. Every operation gets its full path from GetGlobalPathToFile, so the base
 * directory rules live in one place. Operations that change files turn away streaming assets
 * before touching the disk. Text and binary writes, direct or on a thread, meet in one internal
 * Write, while streaming asset reads try the given package path first and the base package second.
 */
#include "framework/assets/FileUtility.h"

#include <filesystem>
#include <regex>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "framework/core/Application.h"
#include "framework/core/Log.h"
#include "platform/io/AtomicFile.h"
#include "platform/io/Paths.h"

namespace fs = std::filesystem;

namespace Vantor::Utility {

namespace {
constexpr LogType kLog{"Vantor.Utility", "FileUtility"};

// The cached application values when the framework has cached them, else the platform's.
fs::path Base(TargetDirectory directory) {
  using Runtime::Application;
  // An empty cached value means nothing has been cached, so the live platform path is used.
  auto pick = [](std::string cached, const fs::path& live) { return cached.empty() ? live : fs::path(cached); };
  switch (directory) {
    case TargetDirectory::Global: return {};
    case TargetDirectory::DataPath: return pick(Application::DataPath(), Platform::Paths::dataPath());
    case TargetDirectory::PersistentDataPath:
      return pick(Application::PersistentDataPath(), Platform::Paths::persistentDataPath());
    case TargetDirectory::Cache: return pick(Application::TemporaryCachePath(), Platform::Paths::cachePath());
    case TargetDirectory::StreamingAssets:
      return pick(Application::StreamingAssetsPath(), Platform::Paths::streamingAssetsPath());
  }
  // Reached only by a number cast to the enumeration, for instance 7, which the message then
  // names.
  throw std::out_of_range("targetDirectory: " + std::to_string(static_cast<int>(directory)) +
                          " is not a target directory");
}

std::optional<std::string> ReadBytes(const fs::path& path) {
  std::error_code ec;
  // A missing path and a directory both give no value; the error_code overload keeps the check
  // from throwing.
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  return Platform::ReadWholeFile(path);
}

bool Write(const std::string& path, std::string_view bytes, TargetDirectory directory, int* error) {
  // Cleared first, so a refused write returns false with 0 while a failed one carries the error of
  // the write.
  if (error) *error = 0;
  if (directory == TargetDirectory::StreamingAssets) {
    Log::Error(VANTOR_SITE(kLog), "You can't write to Streaming assets in runtime!");
    return false;
  }
  fs::path full = FileUtility::GetGlobalPathToFile(path, directory);
  std::error_code ec;
  // The error is not examined here: if the folder could not be made, the write below fails and
  // reports it.
  if (full.has_parent_path()) fs::create_directories(full.parent_path(), ec);
  Platform::FileWriteResult r = Platform::WriteFileAtomically(full, bytes);
  if (!r.ok) {
    if (error) *error = r.error;
    Log::Error(VANTOR_SITE(kLog), "Cannot write '" + full.string() + "': " + r.message);
  }
  return r.ok;
}
}  // namespace

std::string FileUtility::GetGlobalPathToFile(const std::string& path, TargetDirectory directory) {
  // Resolved before the Global check, so an unknown directory throws before any path is returned.
  // A Global path is returned unchanged, leading separator included.
  fs::path base = Base(directory);
  if (directory == TargetDirectory::Global) return path;
  // Always below the base: a leading separator does not make the path absolute.
  std::string_view rel = path;
  while (!rel.empty() && (rel.front() == '/' || rel.front() == '\\')) rel.remove_prefix(1);
  // With the base "/data/app", "//img/a.png" becomes "/data/app/img/a.png". Had the separators
  // stayed, the path operator would drop the base.
  return (base / fs::path(rel)).string();
}

bool FileUtility::FileExists(const std::string& path, TargetDirectory directory) {
  std::error_code ec;
  return fs::is_regular_file(GetGlobalPathToFile(path, directory), ec);
}

bool FileUtility::DirectoryExists(const std::string& path, TargetDirectory directory) {
  std::error_code ec;
  return fs::is_directory(GetGlobalPathToFile(path, directory), ec);
}

bool FileUtility::CreateDirectory(const std::string& path, TargetDirectory directory) {
  if (directory == TargetDirectory::StreamingAssets) {
    Log::Error(VANTOR_SITE(kLog), "You can't modify Streaming Assets in runtime!");
    return false;
  }
  std::error_code ec;
  fs::path full = GetGlobalPathToFile(path, directory);
  fs::create_directories(full, ec);
  // Asks for the state afterwards because create_directories returns false for a folder that
  // already exists. A file occupying the path gives false.
  return fs::is_directory(full, ec);
}

std::optional<std::vector<uint8_t>> FileUtility::ReadBinaryFile(const std::string& path, TargetDirectory directory) {
  // Streaming assets take their own route because they may have to be looked up in the base
  // package.
  if (directory == TargetDirectory::StreamingAssets) return ReadAndroidStreamingAssetBinaryFile(path);
  auto bytes = ReadBytes(GetGlobalPathToFile(path, directory));
  if (!bytes) return std::nullopt;
  return std::vector<uint8_t>(bytes->begin(), bytes->end());
}

std::optional<std::string> FileUtility::ReadTextFile(const std::string& path, TargetDirectory directory) {
  if (directory == TargetDirectory::StreamingAssets) return ReadAndroidStreamingAssetTextFile(path);
  return ReadBytes(GetGlobalPathToFile(path, directory));
}

bool FileUtility::WriteBinaryFile(const std::string& path, const std::vector<uint8_t>& bytes, TargetDirectory directory,
                                  int* error) {
  // Views the bytes in place without copying; the explicit length keeps zero bytes in the data.
  return Write(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), directory, error);
}

bool FileUtility::WriteTextFile(const std::string& path, const std::string& text, TargetDirectory directory,
                                int* error) {
  return Write(path, text, directory, error);
}

// A refusal calls `done` on the calling thread before returning; otherwise it runs on the new
// thread.
void FileUtility::WriteTextFileAsync(const std::string& path, std::string text, TargetDirectory directory,
                                     std::function<void(bool)> done) {
  if (directory == TargetDirectory::StreamingAssets) {
    Log::Error(VANTOR_SITE(kLog), "You can't write to Streaming assets in runtime!");
    if (done) done(false);
    return;
  }
  // The thread outlives this call, so it owns copies of its arguments. Nothing joins it: `done` is
  // the only sign that the write has ended, and two writes to one path have no fixed order.
  std::thread([path, text = std::move(text), directory, done = std::move(done)] {
    bool ok = Write(path, text, directory, nullptr);
    if (done) done(ok);
  }).detach();
}

void FileUtility::WriteBinaryFileAsync(const std::string& path, std::vector<uint8_t> bytes, TargetDirectory directory,
                                       std::function<void(bool)> done) {
  // The string serves as a plain byte container, so zero bytes survive the conversion.
  WriteTextFileAsync(path, std::string(bytes.begin(), bytes.end()), directory, std::move(done));
}

bool FileUtility::DeleteFile(const std::string& path, TargetDirectory directory) {
  if (directory == TargetDirectory::StreamingAssets) {
    Log::Error(VANTOR_SITE(kLog), "You can't modify Streaming Assets in runtime!");
    return false;
  }
  fs::path full = GetGlobalPathToFile(path, directory);
  std::error_code ec;
  // A file that is already missing counts as success. The regular file check follows links, so a
  // link with a missing target is found only by the symlink check; remove then deletes the link,
  // not its target.
  if (!fs::is_regular_file(full, ec) && !fs::is_symlink(full, ec)) return true;
  fs::remove(full, ec);
  if (ec) Log::Error(VANTOR_SITE(kLog), "Cannot delete '" + full.string() + "': " + ec.message());
  return !ec;
}

bool FileUtility::MoveFile(const std::string& oldPath, const std::string& newPath, TargetDirectory directory,
                           bool overwrite) {
  if (directory == TargetDirectory::StreamingAssets) {
    Log::Error(VANTOR_SITE(kLog), "You can't modify Streaming Assets in runtime!");
    return false;
  }
  fs::path from = GetGlobalPathToFile(oldPath, directory);
  fs::path to = GetGlobalPathToFile(newPath, directory);
  std::error_code ec;
  // A missing source gives false without a log entry.
  if (!fs::is_regular_file(from, ec)) return false;
  if (fs::exists(to, ec) && !overwrite) {
    Log::Error(VANTOR_SITE(kLog), "Cannot move file to the occupied path.");
    return false;
  }
  if (to.has_parent_path()) fs::create_directories(to.parent_path(), ec);
  // Rename cannot cross file systems; such a move fails and is logged. It also resets the error
  // code, so the result reflects the rename alone.
  fs::rename(from, to, ec);  // replaces an existing file in one step
  if (ec)
    Log::Error(VANTOR_SITE(kLog), "Cannot move '" + from.string() + "' to '" + to.string() + "': " + ec.message());
  return !ec;
}

std::string FileUtility::GetFilePathInBaseApk(const std::string& path) {
  // The package's file name: the name characters between the last "/" and ".apk".
  static const std::regex apkName(R"((/)([A-Za-z0-9_\.]*)(\.apk))");
  // "/app/split_one.apk/assets/a.txt" becomes "/app/base.apk/assets/a.txt"; a path without a match
  // comes back unchanged.
  return std::regex_replace(path, apkName, "$1base$3");
}

bool FileUtility::AndroidStreamingAssetsFileExists(const std::string& path) {
  std::error_code ec;
  // Looks in the same two places, in the same order, as the streaming asset readers.
  return fs::is_regular_file(GetGlobalPathToFile(path, TargetDirectory::StreamingAssets), ec) ||
         fs::is_regular_file(GetFilePathInBaseApk(GetGlobalPathToFile(path, TargetDirectory::StreamingAssets)), ec);
}

std::optional<std::vector<uint8_t>> FileUtility::ReadAndroidStreamingAssetBinaryFile(const std::string& path) {
  // Shares the text reader's lookup; the content is not converted, so binary data arrives intact.
  auto text = ReadAndroidStreamingAssetTextFile(path);
  if (!text) return std::nullopt;
  return std::vector<uint8_t>(text->begin(), text->end());
}

std::optional<std::string> FileUtility::ReadAndroidStreamingAssetTextFile(const std::string& path) {
  std::string full = GetGlobalPathToFile(path, TargetDirectory::StreamingAssets);
  // Tests whether a value exists, not its length, so an empty file that was read ends the search.
  if (auto bytes = ReadBytes(full)) return bytes;
  // Split packages keep their assets in the base package.
  return ReadBytes(GetFilePathInBaseApk(full));
}

}  // namespace Vantor::Utility
