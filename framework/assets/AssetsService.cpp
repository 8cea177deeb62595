/*
 * Delivers files, textures and asset bundles from memory, streaming assets, the disk cache or a
 * server. Configured resources are resolved by Choose and tracked per variant in
 * m_variantRequests, where a second download of the same variant is refused; resources named by
 * URL share one transfer per cache base through m_temporaryDownloads. Loads enter by
 * LoadIntoRequest or LoadTemporary, pass DownloadThenLoad if needed, and end in LoadFile. Download
 * callbacks hold asset requests weakly and test m_alive before touching the service. Initialize
 * must come first, since it reads the configuration and purges the cache before downloads run.
 */
#include "framework/assets/AssetsService.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>

#include "framework/assets/AssetsCache.h"
#include "framework/assets/FileUtility.h"
#include "framework/core/Log.h"

namespace fs = std::filesystem;

namespace Vantor::Assets {

using Utility::FileUtility;
using Utility::TargetDirectory;
using Code = AssetsRequestStatusCode;

namespace {
constexpr LogType kLog{"Vantor.Assets", "AssetsService"};

std::string FullPath(const std::string& relative) {
  return FileUtility::GetGlobalPathToFile(relative, TargetDirectory::PersistentDataPath);
}

// The line break keeps the two parts apart: without it, "car" with variant "s" and "cars" with no
// variant would share one key.
std::string RequestKey(const AssetsResource& r, const AssetsResourceVariant& v) {
  return r.identifier + '\n' + v.identifier;
}

const char* kAlreadyDownloading =
    "Another request is already downloading the resource variant. Check if any request is downloading the variant "
    "before starting the download. ";
}  // namespace

// --- lifecycle -----------------------------------------------------------------------

void AssetsService::Initialize() {
  // Read first, because PurgeCache takes the defined resources and the retention from it.
  m_node = Core::Config().GetDeserializedPropertyTree<AssetsConfigNode>(AssetsConfigNode::KeyName);
  m_defaultVariants.clear();
  PurgeCache();
  m_isInitialized = true;
}

void AssetsService::Deinitialize() {
  m_defaultVariants.clear();
  // The map is moved out before cancelling: a cancelled download may call back into its release
  // step, which erases from m_variantRequests and would otherwise disturb this loop.
  auto running = std::move(m_variantRequests);
  m_variantRequests.clear();
  for (auto& [key, request] : running)
    if (request && request->State() == AssetRequestState::Downloading) request->CancelDownload();
  // Temporary downloads end too, so no transfer outlives the service.
  for (auto& weak : m_downloads)
    if (auto download = weak.lock()) download->CancelDownload();
  m_downloads.clear();
  m_temporaryDownloads.clear();
  // With an empty configuration in place, later calls find no resource and get a ConfigError from
  // Choose rather than a null pointer.
  m_node = std::make_shared<AssetsConfigNode>();
  m_isInitialized = false;
}

// Runs three passes: leftover .part files in both cache folders, then entries below AssetBundles
// that the configuration does not define, then files below Temp not used within the retention.
// Failed removals are passed over, so such a file is tried again at the next start.
void AssetsService::PurgeCache() {
  // No download of this service runs yet: a transfer's side file is what a run that stopped
  // mid-download left behind, and nothing else would ever remove it.
  for (const char* folder : {AssetsCache::BundlesFolder, AssetsCache::TempFolder}) {
    std::error_code ec;
    fs::path dir = FullPath(folder);
    if (!fs::is_directory(dir, ec)) continue;
    // Collected first and removed after the walk, so the iterator does not step through a changing
    // folder.
    std::vector<fs::path> parts;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
      if (it->path().extension() == ".part" && it->is_regular_file(ec)) parts.push_back(it->path());
    for (const fs::path& part : parts) {
      // A resource whose own name ends in ".part" is an entry like any other: its meta says so.
      std::string relative = part.lexically_relative(FullPath("")).generic_string();
      if (AssetsCache::ReadMeta(relative)) continue;
      fs::remove(part, ec);
    }
  }

  std::set<std::string> defined;
  for (const AssetsResource& r : m_node->resources) {
    // The default variant counts only when no variants are listed. A resource "cars" with variants
    // "hd" and "sd" defines "AssetBundles/cars/hd" and "AssetBundles/cars/sd"; an entry left at
    // "AssetBundles/cars" is removed below.
    if (r.variants.empty()) defined.insert(CachePathOf(r, r.defaultVariant));
    for (const AssetsResourceVariant& v : r.variants) defined.insert(CachePathOf(r, v));
  }
  for (const AssetsCache::CachedEntry& e : AssetsCache::ListCachedEntries(AssetsCache::BundlesFolder)) {
    if (defined.contains(e.base)) continue;
    AssetsCache::DeleteEntry(e.base, true);
    Log::Info(VANTOR_SITE(kLog), "Removed undefined assets resource from the cache: " + e.file);
  }

  fs::path root = FullPath("");
  fs::path temp = FullPath(AssetsCache::TempFolder);
  std::error_code ec;
  if (!fs::is_directory(temp, ec)) return;
  std::vector<fs::path> files;
  for (auto it = fs::recursive_directory_iterator(temp, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->is_regular_file(ec)) files.push_back(it->path());
  std::sort(files.begin(), files.end());
  const auto retention = m_node->TemporaryResourcesRetentionSpan();
  const auto now = std::chrono::system_clock::now();
  for (const fs::path& file : files) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) continue;  // gone with an entry deleted earlier
    auto accessed = std::chrono::system_clock::from_time_t(st.st_atim.tv_sec);
    // A file exactly at the limit stays. With 7 days, one last used 6 days ago is kept and one
    // used 8 days ago is removed. Touch renews the access time when a temporary resource is served
    // from the cache.
    if (now - accessed <= retention) continue;
    std::string relative = file.lexically_relative(root).generic_string();
    if (file.extension() == ".meta") {
      // A meta goes with its data file; alone it is a leftover.
      std::string base = relative.substr(0, relative.size() - 5);
      // While the data file exists, it decides: if it is recent the meta stays, and if it is old
      // too, its own turn in this loop removes both.
      if (!AssetsCache::EntryExists(base)) AssetsCache::DeleteEntry(base, false);
      continue;
    }
    AssetsCache::DeleteCachedFile(relative, false);
    Log::Info(VANTOR_SITE(kLog), "Removed unused assets temporary file from the cache: " + relative);
  }
}

// --- configured resources --------------------------------------------------------------

AssetsService::Chosen AssetsService::Choose(const std::string& resource, const VariantId& variant) {
  // Returns pointers into m_node, valid as long as that configuration object lives. A named
  // variant must match exactly; without a name, the default variant serves a resource that lists
  // none, and otherwise a variant found in m_defaultVariants is taken. An unknown resource or
  // variant throws ConfigError.
  auto r = std::find_if(m_node->resources.begin(), m_node->resources.end(),
                        [&](const AssetsResource& x) { return x.identifier == resource; });
  if (r == m_node->resources.end())
    throw ConfigError("Could not find resource named \"" + resource + "\" in Assets config.");
  if (variant) {
    for (const AssetsResourceVariant& v : r->variants)
      if (v.identifier == *variant) return {&*r, &v};
    if (r->variants.empty() && r->defaultVariant.identifier == *variant) return {&*r, &r->defaultVariant};
    throw ConfigError("Variant with identifier \"" + *variant + "\" does not exist in \"" + resource + "\" resource.");
  }
  if (r->variants.empty()) return {&*r, &r->defaultVariant};
  // The resource's order decides, not that of m_defaultVariants: with variants "hd", "sd" and
  // defaults "sd", "hd", the result is "hd".
  for (const AssetsResourceVariant& v : r->variants)
    if (std::find(m_defaultVariants.begin(), m_defaultVariants.end(), v.identifier) != m_defaultVariants.end())
      return {&*r, &v};
  throw ConfigError("Resource with identifier \"" + resource +
                    "\" contains at least one variant. None from default variants were found. Use GetVariant with "
                    "variantName instead.");
}

std::string AssetsService::VariantSuffix(const AssetsResourceVariant& v) {
  return v.identifier.empty() ? std::string() : " variant \"" + v.identifier + "\"";
}

// The base carries no extension, as the meta records it. "cars" with variant "hd" gives
// "AssetBundles/cars/hd", and without a variant "AssetBundles/cars".
std::string AssetsService::CachePathOf(const AssetsResource& r, const AssetsResourceVariant& v) const {
  std::string path = AssetsCache::InCachePath(r.identifier);
  if (!v.identifier.empty()) path += "/" + v.identifier;
  return path;
}

// The variant's own server wins over the common one; if both are empty, ConfigError is thrown.
// Slashes at the joint are trimmed on both sides, so "host//" and "/cars/red.png" give
// "host/cars/red.png".
std::string AssetsService::ServerUrlOf(const AssetsResourceVariant& v) const {
  std::string server = !v.customServerConfig.url.empty() ? v.customServerConfig.url : m_node->serverConfig.url;
  if (server.empty()) throw ConfigError("Server url cannot be empty.");
  while (!server.empty() && server.back() == '/') server.pop_back();
  std::string_view rel = v.serverRelativePath;
  while (!rel.empty() && rel.front() == '/') rel.remove_prefix(1);
  return server + "/" + std::string(rel);
}

std::string AssetsService::VariantCachePath(const std::string& resource, const VariantId& variant) {
  Chosen c = Choose(resource, variant);
  return CachePathOf(*c.resource, *c.variant);
}

std::string AssetsService::VariantServerUrl(const std::string& resource, const VariantId& variant) {
  return ServerUrlOf(*Choose(resource, variant).variant);
}

// Needs a readable meta, its data file and at least the required version. For a required 3, a
// cached 2 fails, 3 passes, and 5 passes too, with a warning if warnIfHigher is set; callers that
// only probe pass false.
bool AssetsService::IsCachedUpToDate(const std::string& base, uint32_t required, bool warnIfHigher) {
  auto meta = AssetsCache::ReadMeta(base);
  if (!meta) return false;
  std::string file = base + meta->fileExtension;
  if (!FileUtility::FileExists(file, TargetDirectory::PersistentDataPath)) return false;
  if (meta->fileVersion < required) return false;
  if (meta->fileVersion > required && warnIfHigher)
    Log::Warning(VANTOR_SITE(kLog), "Cached resource '" + file +
                                        "' version is higher than required. It can cause unexpected error in future "
                                        "updates.");
  return true;
}

bool AssetsService::IsStreamingUpToDate(const AssetsResourceVariant& v) const {
  return !v.streamingAssetsPath.empty() && v.versionInStreamingAssets >= v.requiredVersion &&
         FileUtility::AndroidStreamingAssetsFileExists(v.streamingAssetsPath);
}

// Streaming assets are asked first, so the cache is not read when they already satisfy the
// variant.
bool AssetsService::IsUpToDate(const Chosen& c) {
  return IsStreamingUpToDate(*c.variant) ||
         IsCachedUpToDate(CachePathOf(*c.resource, *c.variant), c.variant->requiredVersion, true);
}

// Looks for an entry stored under the server path instead of the identifier and moves it, which
// saves a download. For identifier "red" and server path "cars/red.png", the entry
// "AssetBundles/cars/red.png" moves to "AssetBundles/red".
bool AssetsService::MoveFromOlderLayout(const Chosen& c) {
  const AssetsResourceVariant& v = *c.variant;
  if (v.serverRelativePath.empty()) return false;
  std::string older = AssetsCache::InCachePath(v.serverRelativePath);
  std::string current = CachePathOf(*c.resource, v);
  if (older == current || !IsCachedUpToDate(older, v.requiredVersion, false)) return false;
  Log::Info(VANTOR_SITE(kLog),
            "Moving resource \"" + c.resource->identifier + "\"" + VariantSuffix(v) + " to the new path...");
  return AssetsCache::MoveEntry(older, current);
}

bool AssetsService::IsDownloadingResource(const std::string& resource, const VariantId& variant) {
  return GetCurrentDownloadRequest(resource, variant) != nullptr;
}

// Null when no download runs for the variant. The map entry goes as soon as the download ends, so
// a request that is already loading its file is not found here.
std::shared_ptr<AssetRequest> AssetsService::GetCurrentDownloadRequest(const std::string& resource,
                                                                       const VariantId& variant) {
  Chosen c = Choose(resource, variant);
  auto it = m_variantRequests.find(RequestKey(*c.resource, *c.variant));
  return it == m_variantRequests.end() ? nullptr : it->second;
}

void AssetsService::CancelDownload(const std::string& resource, const VariantId& variant) {
  Chosen c = Choose(resource, variant);
  auto it = m_variantRequests.find(RequestKey(*c.resource, *c.variant));
  if (it == m_variantRequests.end() || it->second->State() != AssetRequestState::Downloading) {
    if (variant)
      Log::Warning(VANTOR_SITE(kLog), "There is no asset download request being active for the resource: " + resource +
                                          " with variant " + *variant + ".");
    else
      Log::Warning(VANTOR_SITE(kLog),
                   "There is no asset download request being active for the resource: " + resource + ".");
    return;
  }
  // This copy keeps the request alive once its map entry is gone. The entry is erased before
  // cancelling, so a callback that asks for the same variant again is not refused.
  std::shared_ptr<AssetRequest> request = it->second;
  m_variantRequests.erase(it);
  request->CancelDownload();
}

bool AssetsService::IsResourceUpToDate(const std::string& resource, const VariantId& variant) {
  return IsUpToDate(Choose(resource, variant));
}

bool AssetsService::IsBundleUpToDate(const std::string& resource, const VariantId& variant) {
  return IsResourceUpToDate(resource, variant);
}

void AssetsService::DeleteCachedResource(const std::string& resource, const VariantId& variant) {
  AssetsCache::DeleteEntry(VariantCachePath(resource, variant), true);
}

void AssetsService::DeleteCachedBundle(const std::string& resource, const VariantId& variant) {
  DeleteCachedResource(resource, variant);
}

// Absolute path with the recorded extension, or the bare base when no meta reads; a returned path
// does not prove that the file exists.
std::string AssetsService::GetCachedResourcePath(const std::string& resource, const VariantId& variant) {
  std::string base = VariantCachePath(resource, variant);
  return FullPath(AssetsCache::EntryFile(base).value_or(base));
}

// Answers on the spot if the variant is already here or being downloaded, so callbacks can run
// before this returns; otherwise starts a transfer. An unknown resource, or a missing server URL
// when a download is needed, throws ConfigError and no callback is called.
void AssetsService::DownloadResource(const std::string& resource, const VariantId& variant, ProgressCallback progress,
                                     FileCallback succeeded, FileCallback failed) {
  Chosen c = Choose(resource, variant);
  const AssetsResourceVariant& v = *c.variant;
  std::string base = CachePathOf(*c.resource, v);
  // Only a download needs the server: a resource that is already here (in either layout) is
  // answered without one.
  auto urlOrEmpty = [&] {
    try {
      return ServerUrlOf(v);
    } catch (const ConfigError&) {
      return std::string();
    }
  };
  auto answer = [&](bool success, int code, std::string error) {
    if (progress) progress(1.0f);
    auto file = AssetFileDownloadRequest::Finalised(urlOrEmpty(), AssetsCache::EntryFile(base).value_or(base), success,
                                                    code, std::move(error));
    if (success && succeeded) succeeded(file);
    if (!success && failed) failed(file);
  };
  if (IsUpToDate(c) || MoveFromOlderLayout(c)) {
    answer(true, Code::Success, {});
    return;
  }
  std::string key = RequestKey(*c.resource, v);
  // A second download is refused with code 402, not joined as temporary ones are; the map holds a
  // single request per variant.
  if (m_variantRequests.contains(key)) {
    answer(false, Code::AlreadyDownloading, kAlreadyDownloading);
    return;
  }
  // Built before the map entry is made: if it throws, no entry stays behind to block later
  // downloads of the variant.
  std::string url = ServerUrlOf(v);
  auto request = std::make_shared<AssetRequest>();
  // The map owns the request while the callbacks below hold it weakly, so it normally dies with
  // its entry unless someone took a copy through GetCurrentDownloadRequest.
  m_variantRequests[key] = request;
  request->SetState(AssetRequestState::Downloading);
  Log::Info(VANTOR_SITE(kLog),
            "Downloading resource \"" + c.resource->identifier + "\"" + VariantSuffix(v) + " from remote server...");
  auto file = NewDownload(url, base, v.requiredVersion);
  request->FileDownloadRequest = file;
  std::weak_ptr<AssetRequest> weak = request;
  std::weak_ptr<int> alive = m_alive;
  auto release = [this, alive, key, weak] {
    // The service may be destroyed before the callback comes; an expired m_alive tells so, and
    // then no member may be touched.
    if (alive.expired()) return;
    auto it = m_variantRequests.find(key);
    // The comparison protects a newer request: after a cancel, the same variant can be downloading
    // again under this key when the old callback arrives.
    if (it != m_variantRequests.end() && it->second == weak.lock()) m_variantRequests.erase(it);
  };
  file->StartDownload(
      [weak, progress](float p) {
        if (progress) progress(p);
        if (auto r = weak.lock(); r && !r->IsDone()) r->SetProgress(p);
      },
      [weak, release, succeeded](const std::shared_ptr<IAssetFileDownloadRequest>& f) {
        if (auto r = weak.lock(); r && !r->IsDone()) {
          r->SetStatusCode(Code::Success);
          r->Finish(true);
        }
        // Released before the caller is told, so its callback can start the same variant again
        // without meeting the old entry.
        release();
        if (succeeded) succeeded(f);
      },
      [weak, release, failed](const std::shared_ptr<IAssetFileDownloadRequest>& f) {
        if (auto r = weak.lock(); r && !r->IsDone()) {
          r->SetError(f->Error());
          r->SetStatusCode(f->StatusCode());
          r->Finish(false);
        }
        release();
        if (failed) failed(f);
      });
}

void AssetsService::DownloadBundle(const std::string& resource, const VariantId& variant, ProgressCallback progress,
                                   FileCallback succeeded, FileCallback failed) {
  DownloadResource(resource, variant, std::move(progress), std::move(succeeded), std::move(failed));
}

// The finished callback can run before this returns, for instance with a cached image, so it must
// use the request passed to it and not the returned pointer.
std::shared_ptr<TextureRequest> AssetsService::LoadTexture(const std::string& resource, const VariantId& variant,
                                                           TextureRequest::Finished finished,
                                                           TextureRequest::ProgressChanged progress) {
  Chosen c = Choose(resource, variant);
  auto request = std::make_shared<TextureRequest>(std::move(finished), std::move(progress));
  LoadIntoRequest(request, c);
  return request;
}

// The caller has to keep the returned request until it is done: after a download the map lets go
// of it, loading holds it weakly, and a bundle whose request is gone is unloaded again.
std::shared_ptr<BundleRequest> AssetsService::LoadBundle(const std::string& resource, const VariantId& variant,
                                                         BundleRequest::Finished finished,
                                                         BundleRequest::ProgressChanged progress) {
  Chosen c = Choose(resource, variant);
  auto request = std::make_shared<BundleRequest>(std::move(finished), std::move(progress));
  LoadIntoRequest(request, c);
  return request;
}

// Tries the sources in order: a bundle already in memory, streaming assets, the disk cache, then a
// download. The first match wins, even if a later source holds a newer file.
void AssetsService::LoadIntoRequest(const std::shared_ptr<AssetRequest>& request, const Chosen& c) {
  const AssetsResourceVariant& v = *c.variant;
  const std::string name = "\"" + c.resource->identifier + "\"" + VariantSuffix(v);
  if (auto bundleRequest = std::dynamic_pointer_cast<BundleRequest>(request);
      bundleRequest && !v.resourceName.empty()) {
    if (auto loaded = AssetBundles::GetLoaded(v.resourceName)) {
      Log::Info(VANTOR_SITE(kLog), "Loading asset bundle \"" + v.resourceName + "\" from memory...");
      bundleRequest->Bundle = loaded;
      bundleRequest->SetStatusCode(Code::Success);
      bundleRequest->Finish(true);
      return;
    }
  }
  if (IsStreamingUpToDate(v)) {
    if (v.versionInStreamingAssets > v.requiredVersion)
      Log::Warning(VANTOR_SITE(kLog), "Resource " + name +
                                          " version in streaming assets is higher than required. It can cause "
                                          "unexpected error in future updates.");
    Log::Info(VANTOR_SITE(kLog), "Loading resource " + name + " from streaming assets...");
    // No cache base is passed, so LoadFile deletes no cache entry if this file fails to decode.
    LoadFile(request, FileUtility::GetGlobalPathToFile(v.streamingAssetsPath, TargetDirectory::StreamingAssets));
    return;
  }
  std::string base = CachePathOf(*c.resource, v);
  // An up-to-date entry at the variant's path is never replaced by an older-layout one.
  if (!IsCachedUpToDate(base, v.requiredVersion, false)) MoveFromOlderLayout(c);
  // Checked again because the move may have filled the path. The first check passed false, so the
  // warning about a higher version is logged once.
  if (!IsCachedUpToDate(base, v.requiredVersion, true)) {
    std::string key = RequestKey(*c.resource, v);
    if (m_variantRequests.contains(key)) {
      request->SetStatusCode(Code::AlreadyDownloading);
      request->SetError(kAlreadyDownloading);
      request->Finish(false);
      return;
    }
    std::string url = ServerUrlOf(v);
    Log::Info(VANTOR_SITE(kLog), "Downloading resource " + name + " from remote server...");
    // Keeps the request alive while it downloads, even if the caller drops its pointer. Comes
    // after ServerUrlOf, which can throw and must not leave an entry behind.
    m_variantRequests[key] = request;
    std::weak_ptr<int> alive = m_alive;
    std::weak_ptr<AssetRequest> weak = request;
    DownloadThenLoad(request, url, base, v.requiredVersion, [this, alive, key, weak] {
      if (alive.expired()) return;
      auto it = m_variantRequests.find(key);
      if (it != m_variantRequests.end() && it->second == weak.lock()) m_variantRequests.erase(it);
    });
    return;
  }
  Log::Info(VANTOR_SITE(kLog), "Loading resource " + name + " from local cache...");
  // EntryFile has a value here, as IsCachedUpToDate has just read the same meta. The base goes
  // along so that a broken image can be removed.
  LoadFile(request, FullPath(*AssetsCache::EntryFile(base)), base);
}

// Downloads into the base, then loads the file into the request. The release step, which may be
// empty, runs first in both outcomes and frees the variant's map entry. If the request is gone or
// already done by then, nothing is loaded.
void AssetsService::DownloadThenLoad(const std::shared_ptr<AssetRequest>& request, const std::string& url,
                                     const std::string& base, uint32_t version, std::function<void()> release) {
  request->SetState(AssetRequestState::Downloading);
  std::weak_ptr<AssetRequest> weak = request;
  std::weak_ptr<int> alive = m_alive;
  ProgressCallback progress = [weak](float p) {
    if (auto r = weak.lock(); r && !r->IsDone()) r->SetProgress(p);
  };
  FileCallback succeeded = [this, alive, weak, release, base](const std::shared_ptr<IAssetFileDownloadRequest>& f) {
    if (release) release();
    auto r = weak.lock();
    if (!r || r->IsDone()) return;
    // LoadFile needs the service; without it the request still has to end, so it fails here with
    // code 200.
    if (alive.expired()) {
      r->SetError("The asset service stopped before the resource could be loaded.");
      r->SetStatusCode(Code::ResourceLoadFailed);
      r->Finish(false);
      return;
    }
    LoadFile(r, f->DownloadedFileLocation(), base);
  };
  FileCallback failed = [weak, release](const std::shared_ptr<IAssetFileDownloadRequest>& f) {
    if (release) release();
    auto r = weak.lock();
    if (!r || r->IsDone()) return;
    r->SetError(f ? f->Error() : std::string("The download failed."));
    r->SetStatusCode(f ? f->StatusCode() : Code::UnknownError);
    r->SetState(AssetRequestState::Idle);
    r->Finish(false);
  };
  // Bases of configured resources start with "AssetBundles", so this prefix tells the two kinds
  // apart. Temporary loads may share a transfer, so FileDownloadRequest stays unset and cancelling
  // one request does not stop the download for the others.
  if (base.rfind(AssetsCache::TempFolder, 0) == 0) {
    JoinTemporaryDownload(url, base, version, std::move(progress), std::move(succeeded), std::move(failed));
    return;
  }
  auto file = NewDownload(url, base, version);
  request->FileDownloadRequest = file;
  file->StartDownload(std::move(progress), std::move(succeeded), std::move(failed));
}

// Runs one transfer per base and lets later callers add their callbacks to it; otherwise two
// requests for the same URL would write the same file at once.
void AssetsService::JoinTemporaryDownload(const std::string& url, const std::string& base, uint32_t version,
                                          ProgressCallback progress, FileCallback succeeded, FileCallback failed) {
  if (auto it = m_temporaryDownloads.find(base); it != m_temporaryDownloads.end()) {
    it->second->progress.push_back(std::move(progress));
    it->second->succeeded.push_back(std::move(succeeded));
    it->second->failed.push_back(std::move(failed));
    return;
  }
  auto joined = std::make_shared<TemporaryDownload>();
  joined->progress.push_back(std::move(progress));
  joined->succeeded.push_back(std::move(succeeded));
  joined->failed.push_back(std::move(failed));
  m_temporaryDownloads[base] = joined;
  std::weak_ptr<int> alive = m_alive;
  auto finish = [this, alive, base, joined](bool ok, const std::shared_ptr<IAssetFileDownloadRequest>& f) {
    if (!alive.expired()) {
      auto it = m_temporaryDownloads.find(base);
      // Erased before the callbacks run, so a callback that asks for the same URL starts a new
      // transfer instead of joining one that has ended.
      if (it != m_temporaryDownloads.end() && it->second == joined) m_temporaryDownloads.erase(it);
    }
    // Moved to a local list, with the others cleared, so what the callbacks captured is let go
    // even if the transfer keeps its lambdas longer.
    auto callbacks = ok ? std::move(joined->succeeded) : std::move(joined->failed);
    joined->succeeded.clear();
    joined->failed.clear();
    joined->progress.clear();
    for (auto& c : callbacks)
      if (c) c(f);
  };
  NewDownload(url, base, version)
      ->StartDownload(
          [joined](float p) {
            for (auto& c : joined->progress)
              if (c) c(p);
          },
          [finish](const std::shared_ptr<IAssetFileDownloadRequest>& f) { finish(true, f); },
          [finish](const std::shared_ptr<IAssetFileDownloadRequest>& f) { finish(false, f); });
}

// Fills the request by its dynamic type: a texture is read and decoded before this returns, a
// bundle arrives in a callback. The path is absolute. A non-empty cacheBase marks a file from the
// cache, whose entry is deleted if no texture can be made from it.
void AssetsService::LoadFile(const std::shared_ptr<AssetRequest>& request, const std::string& fullPath,
                             const std::string& cacheBase) {
  request->SetState(AssetRequestState::Loading);
  if (auto texture = std::dynamic_pointer_cast<TextureRequest>(request)) {
    auto bytes = FileUtility::ReadBinaryFile(fullPath, TargetDirectory::Global);
    std::shared_ptr<Texture2D> decoded = bytes ? DecodeTexture(*bytes) : nullptr;
    if (!decoded) {
      if (!cacheBase.empty()) {
        // Kept, it would fail every later load without asking the server again.
        AssetsCache::DeleteEntry(cacheBase, true);
        Log::Warning(VANTOR_SITE(kLog), "Removed '" + fullPath + "' from the cache: it is not an image.");
      }
      texture->SetError("Requested texture cannot be loaded. Make sure it is encoded as jpg or png.");
      texture->SetStatusCode(Code::ResourceLoadFailed);
      texture->Finish(false);
      return;
    }
    decoded->name = fullPath;
    texture->Texture = decoded;
    Log::Info(VANTOR_SITE(kLog), "Loaded Texture from path " + fullPath + ".");
    texture->SetStatusCode(Code::Success);
    texture->Finish(true);
    return;
  }
  if (auto bundle = std::dynamic_pointer_cast<BundleRequest>(request)) {
    // Held weakly, so a load in progress does not keep an abandoned request alive.
    std::weak_ptr<BundleRequest> weak = bundle;
    AssetBundles::LoadFromFileAsync(
        fullPath,
        [weak](std::shared_ptr<AssetBundle> loaded) {
          auto r = weak.lock();
          if (!r || r->IsDone()) {
            AssetBundles::Unload(loaded);  // nobody wants it any more
            return;
          }
          if (Core::IsDeinitializing() || Core::IsShuttingDown()) {
            AssetBundles::Unload(loaded);
            r->SetError("The framework shut down while the bundle was loading.");
            r->SetStatusCode(Code::ResourceLoadFailed);
            r->Finish(false);
            // Finish has set the progress to 1; this puts it back to 0 for later readers. The
            // progress callback was dropped by then and hears nothing.
            r->SetProgress(0.0f);
            return;
          }
          if (!loaded) {
            r->SetError("Requested asset bundle cannot be loaded. Make sure it has not been loaded already.");
            r->SetStatusCode(Code::ResourceLoadFailed);
          } else {
            r->Bundle = loaded;
            r->SetStatusCode(Code::Success);
          }
          // Both branches above set the status code, so it alone decides the outcome.
          r->Finish(r->StatusCode() == Code::Success);
        },
        [weak](float p) {
          if (auto r = weak.lock(); r && !r->IsDone()) r->SetProgress(p);
        });
    return;
  }
  request->SetState(AssetRequestState::Idle);
  request->SetError("Unsupported AssetRequest type: " + std::string(typeid(*request).name()) + ".");
  request->Finish(false);
}

// --- temporary resources ---------------------------------------------------------------

std::string AssetsService::TemporaryPath(const std::string& url) {
  std::string base = AssetsCache::TemporaryBase(url);
  if (auto file = AssetsCache::EntryFile(base)) return *file;
  return base;
}

// With version 2 cached, asking for 1 or 2 gives UpToDate (1 with a warning) and 3 gives Outdated.
// A meta without its data file counts as None.
AssetsService::TempState AssetsService::TemporaryState(const std::string& url, uint32_t version) {
  std::string base = AssetsCache::TemporaryBase(url);
  auto meta = AssetsCache::ReadMeta(base);
  if (!meta || !FileUtility::FileExists(base + meta->fileExtension, TargetDirectory::PersistentDataPath))
    return TempState::None;
  if (meta->fileVersion < version) return TempState::Outdated;
  if (meta->fileVersion > version)
    Log::Warning(VANTOR_SITE(kLog), "Cached resource for URL '" + url +
                                        "' version is higher than required. It can cause unexpected error in future "
                                        "updates.");
  return TempState::UpToDate;
}

std::shared_ptr<AssetFileDownloadRequest> AssetsService::NewDownload(const std::string& url, const std::string& base,
                                                                     uint32_t version) {
  // The list holds downloads weakly, just to count and cancel them; ended ones are dropped here so
  // that it does not grow with each download.
  std::erase_if(m_downloads, [](const std::weak_ptr<AssetFileDownloadRequest>& w) {
    auto d = w.lock();
    return !d || d->IsDone();
  });
  auto file = AssetFileDownloadRequest::Create(url, base, version, m_node->timeout);
  m_downloads.push_back(file);
  return file;
}

size_t AssetsService::activeDownloads() const {
  size_t n = 0;
  for (auto& w : m_downloads)
    if (auto d = w.lock(); d && !d->IsDone()) ++n;
  return n;
}

void AssetsService::DownloadTemporaryResource(const std::string& url, uint32_t resourceVersion,
                                              ProgressCallback progress, FileCallback succeeded, FileCallback failed) {
  if (url.empty()) {
    Log::Error(VANTOR_SITE(kLog), "Invalid url `" + url + "`.");
    if (progress) progress(1.0f);
    // A null request says that no download was made; failed callbacks have to allow for it.
    if (failed) failed(nullptr);
    return;
  }
  std::string base = AssetsCache::TemporaryBase(url);
  if (TemporaryState(url, resourceVersion) == TempState::UpToDate) {
    std::string file = *AssetsCache::EntryFile(base);
    // Marks the use; otherwise a file served often but not downloaded again could outlive the
    // retention and be purged.
    AssetsCache::Touch(base, file);
    if (progress) progress(1.0f);
    auto request = AssetFileDownloadRequest::Finalised(url, file, true);
    if (succeeded) succeeded(request);
    return;
  }
  Log::Info(VANTOR_SITE(kLog), "Downloading resource \"" + url + "\" from remote server...");
  // Always into the extension-less base: a re-download never doubles the extension.
  JoinTemporaryDownload(url, base, resourceVersion, std::move(progress), std::move(succeeded), std::move(failed));
}

bool AssetsService::IsTemporaryResourceUpToDate(const std::string& url, uint32_t version) {
  return TemporaryState(url, version) == TempState::UpToDate;
}

void AssetsService::DeleteTemporaryResource(const std::string& url) {
  AssetsCache::DeleteEntry(AssetsCache::TemporaryBase(url), true);
}

// Absolute path if the meta reads, otherwise none; the data file itself is not checked.
std::optional<std::string> AssetsService::GetCachedTemporaryResourcePath(const std::string& url) {
  auto file = AssetsCache::EntryFile(AssetsCache::TemporaryBase(url));
  if (!file) return std::nullopt;
  return FullPath(*file);
}

// The caller has to keep the returned request: nothing else owns it while the download runs, and
// once it is gone the finished callback never comes. A cached image finishes before this returns.
std::shared_ptr<TextureRequest> AssetsService::LoadTemporaryTexture(const std::string& url, uint32_t version,
                                                                    TextureRequest::Finished finished,
                                                                    TextureRequest::ProgressChanged progress) {
  auto request = std::make_shared<TextureRequest>(std::move(finished), std::move(progress));
  LoadTemporary(request, url, version);
  return request;
}

// As with textures the caller owns the request, here also during the load from disk, since bundles
// load asynchronously.
std::shared_ptr<BundleRequest> AssetsService::LoadTemporaryBundle(const std::string& url, uint32_t version,
                                                                  BundleRequest::Finished finished,
                                                                  BundleRequest::ProgressChanged progress) {
  auto request = std::make_shared<BundleRequest>(std::move(finished), std::move(progress));
  LoadTemporary(request, url, version);
  return request;
}

// An outdated entry is treated like a missing one: both are downloaded again into the same base.
void AssetsService::LoadTemporary(const std::shared_ptr<AssetRequest>& request, const std::string& url,
                                  uint32_t version) {
  std::string base = AssetsCache::TemporaryBase(url);
  if (TemporaryState(url, version) == TempState::UpToDate) {
    std::string file = *AssetsCache::EntryFile(base);
    AssetsCache::Touch(base, file);
    Log::Info(VANTOR_SITE(kLog),
              "Will load resource '" + url + "' from local cache under path '" + FullPath(file) + "'.");
    LoadFile(request, FullPath(file), base);
    return;
  }
  Log::Info(VANTOR_SITE(kLog), "Will download resource '" + url + "' from remote server.");
  // No release step is passed, as temporary requests have no entry in m_variantRequests.
  DownloadThenLoad(request, url, base, version, {});
}

}  // namespace Vantor::Assets
