#pragma once
// The on-disk cache below the persistent data folder. An entry is a base path without
// extension: its data file is the base plus the extension its meta records, its meta is
// the base + ".meta". An entry counts only when both exist and the meta reads; the meta
// is written last (atomically), so an entry is never valid half-written.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantor::Assets {

// The content of a meta file.
struct AssetMetadata {
  uint32_t fileVersion = 0;
  std::string mimeType;
  std::string fileExtension;  // with its leading dot, or empty

  // None when the text is not a meta object or names an extension we never write.
  static std::optional<AssetMetadata> Parse(std::string_view text);
  std::string ToJson() const;
};

// ".mp4", ".html", ".png", ".gif", ".jpg" or empty, from a Content-Type header. The media
// type is compared without its parameters and without case.
std::string ExtensionForContentType(std::string_view contentType);
bool IsKnownExtension(std::string_view extension);

namespace AssetsCache {

inline constexpr const char* BundlesFolder = "AssetBundles";
inline constexpr const char* TempFolder = "Temp";

// "AssetBundles/<p>" with the leading separators of p removed.
std::string InCachePath(std::string_view relative);
// "Temp/<file name stem>_<|hash|>", the extension-less base of a URL's temporary file.
std::string TemporaryBase(std::string_view url);

std::string MetaPathOf(const std::string& base);
// The entry's meta; none when absent. A meta that cannot be read is removed with its data.
std::optional<AssetMetadata> ReadMeta(const std::string& base);
// Writes the meta atomically; false with the errno in *error on failure.
bool WriteMeta(const std::string& base, const AssetMetadata& meta, int* error = nullptr);
// The data file of the entry (base + recorded extension) when its meta reads.
std::optional<std::string> EntryFile(const std::string& base);
// Both the meta and the data file exist.
bool EntryExists(const std::string& base);

struct CachedEntry {
  std::string base;  // the meta path without ".meta"
  std::string file;  // the base plus the recorded extension
};
// Every entry below `folder` whose meta reads, relative to the persistent data folder.
std::vector<CachedEntry> ListCachedEntries(const std::string& folder);

// Deletes a data file and its meta ("<file>.meta", else "<file without extension>.meta");
// with `deleteEmptyParents`, also each empty folder from the file's up to the first
// component of the path ("AssetBundles" or "Temp" itself included).
void DeleteCachedFile(const std::string& relativeFile, bool deleteEmptyParents);
// Deletes an entry (its data file under any extension we write, and its meta).
void DeleteEntry(const std::string& base, bool deleteEmptyParents);
// Moves an entry's data file and meta, only when both exist.
bool MoveEntry(const std::string& fromBase, const std::string& toBase);
// Records a use of the entry (access times of its data file and meta), which the
// start-up purge reads.
void Touch(const std::string& base, const std::string& file);

}  // namespace AssetsCache
}  // namespace Vantor::Assets
