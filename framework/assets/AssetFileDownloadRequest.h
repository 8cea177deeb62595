#pragma once
// One download into the cache: the file goes to its extension-less base path; on success
// the older entry's meta is invalidated, the file is renamed into place with the extension
// of its Content-Type (replacing an older file) and the meta is written last.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "framework/assets/FileDownloadRequest.h"

namespace Vantor::Assets {

class IAssetFileDownloadRequest {
 public:
  using Callback = std::function<void(const std::shared_ptr<IAssetFileDownloadRequest>&)>;
  using ProgressCallback = std::function<void(float)>;
  virtual ~IAssetFileDownloadRequest() = default;

  virtual bool IsDone() const = 0;
  virtual bool IsSuccessful() const = 0;
  virtual int StatusCode() const = 0;  // an AssetsRequestStatusCode
  virtual std::string Error() const = 0;
  virtual std::string DestinationPath() const = 0;         // full path of the file
  virtual std::string DownloadedFileLocation() const = 0;  // likewise, once downloaded
  virtual std::string FileUrl() const = 0;

  virtual void StartDownload(ProgressCallback progress, Callback succeeded, Callback failed) = 0;
  virtual void StartDownload() = 0;
  virtual void CancelDownload() = 0;
};

class AssetFileDownloadRequest : public IAssetFileDownloadRequest,
                                 public std::enable_shared_from_this<AssetFileDownloadRequest> {
 public:
  // `relativeSavePath` is the entry's extension-less base in the persistent data folder.
  static std::shared_ptr<AssetFileDownloadRequest> Create(std::string url, std::string relativeSavePath,
                                                          uint32_t version, int timeoutMs);
  // A request that is already over: a cache hit (success, `relativeSavePath` is the file)
  // or a refusal.
  static std::shared_ptr<AssetFileDownloadRequest> Finalised(std::string url, std::string relativeSavePath,
                                                             bool success, int statusCode = 0, std::string error = {});

  bool IsDone() const override { return m_isDone; }
  bool IsSuccessful() const override { return m_isSuccessful; }
  int StatusCode() const override { return m_statusCode; }
  std::string Error() const override;
  std::string DestinationPath() const override;
  std::string DownloadedFileLocation() const override { return m_downloadedFileLocation; }
  std::string FileUrl() const override { return m_url; }
  const std::string& relativeSavePath() const { return m_relativeSavePath; }
  uint32_t version() const { return m_version; }

  void StartDownload(ProgressCallback progress, Callback succeeded, Callback failed) override;
  void StartDownload() override { StartDownload({}, {}, {}); }
  void CancelDownload() override;

  AssetFileDownloadRequest(std::string url, std::string relativeSavePath, uint32_t version);

 private:
  void OnSucceeded();
  void OnFailed();
  void Finalise(bool success, int statusCode);

  std::string m_url;
  std::string m_relativeSavePath;
  uint32_t m_version = 1;
  std::unique_ptr<Web::FileDownloadRequest> m_downloader;
  bool m_isDone = false, m_isSuccessful = false, m_started = false;
  int m_statusCode = 0;
  std::string m_error;
  std::string m_downloadedFileLocation;
  Callback m_succeeded, m_failed;
  // Keeps a started download alive until its outcome, whoever else lets go of it.
  std::shared_ptr<AssetFileDownloadRequest> m_self;
};

}  // namespace Vantor::Assets
