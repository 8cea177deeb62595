#pragma once
// The remote asset service: downloads remote files into a versioned cache below the
// persistent data folder and loads them as textures or content bundles. Configured
// resources (node "CoreAssets") live under "AssetBundles", temporary resources (plain
// URLs with a caller-given version) under "Temp". Callbacks arrive on the main thread.
//
// Configuration errors (an unknown resource or variant, an empty server URL) are thrown
// as ConfigError; download and load failures end the request with a status code.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/assets/AssetFileDownloadRequest.h"
#include "framework/assets/AssetRequest.h"
#include "framework/assets/AssetsConfig.h"
#include "framework/core/Core.h"

namespace Vantor::Assets {

using VariantId = std::optional<std::string>;
using FileCallback = IAssetFileDownloadRequest::Callback;
using ProgressCallback = std::function<void(float)>;

class IAssetsService {
 public:
  virtual ~IAssetsService() = default;

  virtual void AddDefaultVariant(const std::string& variant) = 0;
  virtual const std::vector<std::string>& GetDefaultVariants() const = 0;

  virtual bool IsDownloadingResource(const std::string& resource, const VariantId& variant = {}) = 0;
  virtual std::shared_ptr<AssetRequest> GetCurrentDownloadRequest(const std::string& resource,
                                                                  const VariantId& variant = {}) = 0;
  virtual void CancelDownload(const std::string& resource, const VariantId& variant = {}) = 0;
  virtual bool IsResourceUpToDate(const std::string& resource, const VariantId& variant = {}) = 0;
  virtual bool IsBundleUpToDate(const std::string& resource, const VariantId& variant = {}) = 0;
  virtual void DeleteCachedResource(const std::string& resource, const VariantId& variant = {}) = 0;
  virtual void DeleteCachedBundle(const std::string& resource, const VariantId& variant = {}) = 0;
  virtual void DownloadResource(const std::string& resource, const VariantId& variant = {},
                                ProgressCallback progress = {}, FileCallback succeeded = {},
                                FileCallback failed = {}) = 0;
  virtual void DownloadBundle(const std::string& resource, const VariantId& variant = {},
                              ProgressCallback progress = {}, FileCallback succeeded = {},
                              FileCallback failed = {}) = 0;
  virtual std::string GetCachedResourcePath(const std::string& resource, const VariantId& variant = {}) = 0;
  virtual std::shared_ptr<TextureRequest> LoadTexture(const std::string& resource, const VariantId& variant = {},
                                                      TextureRequest::Finished finished = {},
                                                      TextureRequest::ProgressChanged progress = {}) = 0;
  virtual std::shared_ptr<BundleRequest> LoadBundle(const std::string& resource, const VariantId& variant = {},
                                                    BundleRequest::Finished finished = {},
                                                    BundleRequest::ProgressChanged progress = {}) = 0;

  // The callbacks get the file request (its FileUrl and DestinationPath name the cached file);
  // an empty URL fails at once and hands `failed` no request.
  virtual void DownloadTemporaryResource(const std::string& url, uint32_t resourceVersion, ProgressCallback progress,
                                         FileCallback succeeded, FileCallback failed) = 0;
  virtual bool IsTemporaryResourceUpToDate(const std::string& url, uint32_t version) = 0;
  virtual void DeleteTemporaryResource(const std::string& url) = 0;
  virtual std::optional<std::string> GetCachedTemporaryResourcePath(const std::string& url) = 0;
  virtual std::shared_ptr<TextureRequest> LoadTemporaryTexture(const std::string& url, uint32_t version,
                                                               TextureRequest::Finished finished = {},
                                                               TextureRequest::ProgressChanged progress = {}) = 0;
  virtual std::shared_ptr<BundleRequest> LoadTemporaryBundle(const std::string& url, uint32_t version,
                                                             BundleRequest::Finished finished = {},
                                                             BundleRequest::ProgressChanged progress = {}) = 0;
};

class AssetsService : public CoreService, public IAssetsService {
 public:
  static constexpr const char* FullName = "Vantor.Assets.AssetsService";

  void Initialize() override;
  void Deinitialize() override;

  void AddDefaultVariant(const std::string& variant) override { m_defaultVariants.push_back(variant); }
  const std::vector<std::string>& GetDefaultVariants() const override { return m_defaultVariants; }

  bool IsDownloadingResource(const std::string& resource, const VariantId& variant = {}) override;
  std::shared_ptr<AssetRequest> GetCurrentDownloadRequest(const std::string& resource,
                                                          const VariantId& variant = {}) override;
  void CancelDownload(const std::string& resource, const VariantId& variant = {}) override;
  bool IsResourceUpToDate(const std::string& resource, const VariantId& variant = {}) override;
  bool IsBundleUpToDate(const std::string& resource, const VariantId& variant = {}) override;
  void DeleteCachedResource(const std::string& resource, const VariantId& variant = {}) override;
  void DeleteCachedBundle(const std::string& resource, const VariantId& variant = {}) override;
  void DownloadResource(const std::string& resource, const VariantId& variant = {}, ProgressCallback progress = {},
                        FileCallback succeeded = {}, FileCallback failed = {}) override;
  void DownloadBundle(const std::string& resource, const VariantId& variant = {}, ProgressCallback progress = {},
                      FileCallback succeeded = {}, FileCallback failed = {}) override;
  std::string GetCachedResourcePath(const std::string& resource, const VariantId& variant = {}) override;
  std::shared_ptr<TextureRequest> LoadTexture(const std::string& resource, const VariantId& variant = {},
                                              TextureRequest::Finished finished = {},
                                              TextureRequest::ProgressChanged progress = {}) override;
  std::shared_ptr<BundleRequest> LoadBundle(const std::string& resource, const VariantId& variant = {},
                                            BundleRequest::Finished finished = {},
                                            BundleRequest::ProgressChanged progress = {}) override;

  void DownloadTemporaryResource(const std::string& url, uint32_t resourceVersion, ProgressCallback progress,
                                 FileCallback succeeded, FileCallback failed) override;
  bool IsTemporaryResourceUpToDate(const std::string& url, uint32_t version) override;
  void DeleteTemporaryResource(const std::string& url) override;
  std::optional<std::string> GetCachedTemporaryResourcePath(const std::string& url) override;
  std::shared_ptr<TextureRequest> LoadTemporaryTexture(const std::string& url, uint32_t version,
                                                       TextureRequest::Finished finished = {},
                                                       TextureRequest::ProgressChanged progress = {}) override;
  std::shared_ptr<BundleRequest> LoadTemporaryBundle(const std::string& url, uint32_t version,
                                                     BundleRequest::Finished finished = {},
                                                     BundleRequest::ProgressChanged progress = {}) override;

  // Cache paths (relative to the persistent data folder, without extension).
  std::string VariantCachePath(const std::string& resource, const VariantId& variant = {});
  std::string VariantServerUrl(const std::string& resource, const VariantId& variant = {});
  static std::string TemporaryPath(const std::string& url);

  // Downloads still running (configured and temporary).
  size_t activeDownloads() const;
  const AssetsConfigNode& config() const { return *m_node; }

 private:
  struct Chosen {
    const AssetsResource* resource;
    const AssetsResourceVariant* variant;
  };
  Chosen Choose(const std::string& resource, const VariantId& variant);
  static std::string VariantSuffix(const AssetsResourceVariant& v);
  std::string CachePathOf(const AssetsResource& r, const AssetsResourceVariant& v) const;
  std::string ServerUrlOf(const AssetsResourceVariant& v) const;
  bool IsCachedUpToDate(const std::string& base, uint32_t required, bool warnIfHigher);
  bool IsStreamingUpToDate(const AssetsResourceVariant& v) const;
  bool IsUpToDate(const Chosen& c);
  bool MoveFromOlderLayout(const Chosen& c);
  enum class TempState { None, Outdated, UpToDate };
  TempState TemporaryState(const std::string& url, uint32_t version);

  void LoadIntoRequest(const std::shared_ptr<AssetRequest>& request, const Chosen& c);
  // `cacheBase`: the cache entry the file belongs to (none for streaming assets); a texture
  // that does not decode is removed from the cache, so the next load asks the server again.
  void LoadFile(const std::shared_ptr<AssetRequest>& request, const std::string& fullPath,
                const std::string& cacheBase = {});
  // A temporary resource from the cache when up to date, else downloaded first.
  void LoadTemporary(const std::shared_ptr<AssetRequest>& request, const std::string& url, uint32_t version);
  void DownloadThenLoad(const std::shared_ptr<AssetRequest>& request, const std::string& url, const std::string& base,
                        uint32_t version, std::function<void()> release);
  std::shared_ptr<AssetFileDownloadRequest> NewDownload(const std::string& url, const std::string& base,
                                                        uint32_t version);
  void PurgeCache();

  std::shared_ptr<const AssetsConfigNode> m_node = std::make_shared<AssetsConfigNode>();
  std::vector<std::string> m_defaultVariants;
  // The request downloading each configured variant, by "resource\nvariant".
  std::map<std::string, std::shared_ptr<AssetRequest>> m_variantRequests;
  std::vector<std::weak_ptr<AssetFileDownloadRequest>> m_downloads;
  // Temporary downloads running, by cache base: a second request for the same address
  // joins the running one and gets its outcome (both would write the same file).
  struct TemporaryDownload {
    std::vector<ProgressCallback> progress;
    std::vector<FileCallback> succeeded, failed;
  };
  std::map<std::string, std::shared_ptr<TemporaryDownload>> m_temporaryDownloads;
  void JoinTemporaryDownload(const std::string& url, const std::string& base, uint32_t version,
                             ProgressCallback progress, FileCallback succeeded, FileCallback failed);
  // Callbacks that outlive the service see this expire.
  std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace Vantor::Assets
