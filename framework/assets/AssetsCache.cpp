/*
 * Keeps downloaded files on disk in pairs, a data file and a small JSON meta that records its
 * version, type and extension. EntryFile, EntryExists, ListCachedEntries and MoveEntry build on
 * ReadMeta, so the meta decides whether an entry counts and where its data lies. Paths passed in
 * are relative to the persistent data folder and become absolute in Full just before file system
 * calls. Reading has a side effect: a meta that fails to parse takes its entry with it.
 */
#include "framework/assets/AssetsCache.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "framework/assets/FileUtility.h"
#include "framework/assets/UrlNames.h"

namespace fs = std::filesystem;
using Vantor::Utility::FileUtility;
using Vantor::Utility::TargetDirectory;

namespace Vantor::Assets {

namespace {
constexpr const char* kKnownExtensions[] = {".mp4", ".html", ".png", ".gif", ".jpg"};

fs::path Full(const std::string& relative) {
  return FileUtility::GetGlobalPathToFile(relative, TargetDirectory::PersistentDataPath);
}

// Takes the error_code overload so that a missing file or a refused removal does not throw;
// callers go on either way.
void RemoveQuietly(const fs::path& p) {
  std::error_code ec;
  fs::remove(p, ec);
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}
}  // namespace

std::optional<AssetMetadata> AssetMetadata::Parse(std::string_view text) {
  // With exceptions turned off, broken JSON gives a discarded value instead of throwing.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
  auto version = doc.find("fileVersion");
  if (version == doc.end() || !version->is_number_unsigned()) return std::nullopt;
  AssetMetadata meta;
  // Clamps instead of wrapping: 4294967296 becomes 4294967295, where a plain cast would give 0 and
  // make the entry look outdated.
  meta.fileVersion = static_cast<uint32_t>(std::min<uint64_t>(version->get<uint64_t>(), UINT32_MAX));
  if (auto m = doc.find("mimeType"); m != doc.end() && m->is_string()) meta.mimeType = m->get<std::string>();
  // A missing extension is allowed and stays empty; one of the wrong type rejects the meta, unlike
  // a bad mimeType, which is ignored.
  if (auto e = doc.find("fileExtension"); e != doc.end()) {
    if (!e->is_string()) return std::nullopt;
    meta.fileExtension = e->get<std::string>();
  }
  // The extension becomes part of a path: only the ones we write are believed.
  if (!meta.fileExtension.empty() && !IsKnownExtension(meta.fileExtension)) return std::nullopt;
  return meta;
}

std::string AssetMetadata::ToJson() const {
  return nlohmann::json{{"fileVersion", fileVersion}, {"mimeType", mimeType}, {"fileExtension", fileExtension}}.dump();
}

std::string ExtensionForContentType(std::string_view contentType) {
  // Without a ';' find returns npos and substr keeps the whole text. "Image/JPEG ; q=1" is cut to
  // "Image/JPEG ", then trimmed and lowered, and gives ".jpg".
  std::string_view media = contentType.substr(0, contentType.find(';'));
  while (!media.empty() && std::isspace(static_cast<unsigned char>(media.front()))) media.remove_prefix(1);
  while (!media.empty() && std::isspace(static_cast<unsigned char>(media.back()))) media.remove_suffix(1);
  std::string type = Lower(media);
  if (type == "video/mp4") return ".mp4";
  if (type == "text/html") return ".html";
  if (type == "image/png") return ".png";
  if (type == "image/gif") return ".gif";
  if (type == "image/jpg" || type == "image/jpeg") return ".jpg";
  return {};
}

bool IsKnownExtension(std::string_view extension) {
  return std::find(std::begin(kKnownExtensions), std::end(kKnownExtensions), extension) != std::end(kKnownExtensions);
}

namespace AssetsCache {

// Appending an absolute path with / would replace the folder, so leading separators go first:
// "/cars/red" gives "AssetBundles/cars/red".
std::string InCachePath(std::string_view relative) {
  while (!relative.empty() && (relative.front() == '/' || relative.front() == '\\')) relative.remove_prefix(1);
  return (fs::path(BundlesFolder) / fs::path(relative)).generic_string();
}

// The hash covers the whole URL, so two URLs with the same file name stem get different bases
// unless their hashes agree too.
std::string TemporaryBase(std::string_view url) {
  return std::string(TempFolder) + "/" + UrlFileStem(url) + "_" + std::to_string(AbsoluteHash(StableStringHash(url)));
}

std::string MetaPathOf(const std::string& base) { return base + ".meta"; }

std::optional<AssetMetadata> ReadMeta(const std::string& base) {
  fs::path meta = Full(MetaPathOf(base));
  std::error_code ec;
  if (!fs::is_regular_file(meta, ec)) return std::nullopt;
  auto text = FileUtility::ReadTextFile(MetaPathOf(base), TargetDirectory::PersistentDataPath);
  std::optional<AssetMetadata> parsed = text ? AssetMetadata::Parse(*text) : std::nullopt;
  if (!parsed) DeleteEntry(base, false);  // an unreadable meta vouches for nothing
  return parsed;
}

bool WriteMeta(const std::string& base, const AssetMetadata& meta, int* error) {
  return FileUtility::WriteTextFile(MetaPathOf(base), meta.ToJson(), TargetDirectory::PersistentDataPath, error);
}

// Builds the name from the meta alone; whether the data file is there is checked by EntryExists.
std::optional<std::string> EntryFile(const std::string& base) {
  auto meta = ReadMeta(base);
  if (!meta) return std::nullopt;
  return base + meta->fileExtension;
}

bool EntryExists(const std::string& base) {
  auto file = EntryFile(base);
  return file && FileUtility::FileExists(*file, TargetDirectory::PersistentDataPath);
}

std::vector<CachedEntry> ListCachedEntries(const std::string& folder) {
  fs::path root = Full("");
  fs::path dir = Full(folder);
  // Names are gathered first and the metas read after the walk, since EntryFile can delete files,
  // which must not happen under a running directory iterator.
  std::vector<std::string> bases;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return {};
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file(ec) || it->path().extension() != ".meta") continue;
    std::string rel = it->path().lexically_relative(root).generic_string();
    bases.push_back(rel.substr(0, rel.size() - 5));
  }
  std::sort(bases.begin(), bases.end());
  std::vector<CachedEntry> entries;
  for (auto& base : bases)
    if (auto file = EntryFile(base)) entries.push_back({base, *file});
  return entries;
}

namespace {
// Climbs from the file's folder to the first component of the path, removing what is empty. A
// folder with content is skipped, not an error; the climb stops when a folder is missing or cannot
// be removed.
void DeleteEmptyParents(const std::string& relativeFile) {
  fs::path folder = fs::path(relativeFile).parent_path();
  while (!folder.empty()) {
    fs::path full = Full(folder.generic_string());
    std::error_code ec;
    if (!fs::exists(full, ec)) break;  // vanished
    if (fs::is_directory(full, ec) && fs::is_empty(full, ec)) {
      fs::remove(full, ec);
      if (ec) break;  // no access
    }
    folder = folder.parent_path();
  }
}
}  // namespace

void DeleteCachedFile(const std::string& relativeFile, bool deleteEmptyParents) {
  std::error_code ec;
  fs::path file = Full(relativeFile);
  fs::path ownMeta = Full(relativeFile + ".meta");
  // For "cars/red.png", "cars/red.png.meta" is tried first; if it exists, "cars/red.meta" belongs
  // to another entry and stays.
  if (fs::exists(ownMeta, ec)) {
    RemoveQuietly(ownMeta);
  } else if (IsKnownExtension(file.extension().string())) {
    // Only an extension we write is cut: "a.b_12" is a base whose meta is "a.b_12.meta".
    fs::path beside = file;
    beside.replace_extension(".meta");
    RemoveQuietly(beside);
  }
  RemoveQuietly(file);
  if (deleteEmptyParents) DeleteEmptyParents(relativeFile);
}

void DeleteEntry(const std::string& base, bool deleteEmptyParents) {
  // The meta goes first: without it the data file no longer counts.
  RemoveQuietly(Full(MetaPathOf(base)));
  RemoveQuietly(Full(base));
  // The meta may be missing or unreadable, so the extension is not known here and each possible
  // name is tried.
  for (const char* ext : kKnownExtensions) RemoveQuietly(Full(base + ext));
  if (deleteEmptyParents) DeleteEmptyParents(base);
}

bool MoveEntry(const std::string& fromBase, const std::string& toBase) {
  auto meta = ReadMeta(fromBase);
  if (!meta) return false;
  std::string file = fromBase + meta->fileExtension;
  if (!FileUtility::FileExists(file, TargetDirectory::PersistentDataPath)) return false;
  // Clear whatever the target entry held, but never the file being moved: an older path such as
  // "cars/red.png" is also one of the names the entry "cars/red" may own.
  const std::string fromMeta = MetaPathOf(fromBase);
  std::vector<std::string> targets{MetaPathOf(toBase), toBase};
  for (const char* ext : kKnownExtensions) targets.push_back(toBase + ext);
  for (const std::string& target : targets)
    if (target != file && target != fromMeta) RemoveQuietly(Full(target));
  // Data first, meta last: if the second move fails, the target has no meta and so does not count
  // as an entry.
  if (!FileUtility::MoveFile(file, toBase + meta->fileExtension, TargetDirectory::PersistentDataPath, true))
    return false;
  return FileUtility::MoveFile(fromMeta, MetaPathOf(toBase), TargetDirectory::PersistentDataPath, true);
}

// Sets the access time to now and leaves the modification time as it is. Both files are marked
// because the purge looks at the age of each one; failures are ignored.
void Touch(const std::string& base, const std::string& file) {
  // Mounts with relatime or noatime do not record reads: mark the use ourselves.
  struct timespec times[2] = {{0, UTIME_NOW}, {0, UTIME_OMIT}};
  ::utimensat(AT_FDCWD, Full(file).c_str(), times, 0);
  ::utimensat(AT_FDCWD, Full(MetaPathOf(base)).c_str(), times, 0);
}

}  // namespace AssetsCache
}  // namespace Vantor::Assets
