#pragma once
// Requests of the asset service: a download (and load) that ends once with success or a
// status code from AssetsRequestStatusCode.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "framework/assets/AssetBundle.h"
#include "framework/assets/Texture.h"

namespace Vantor::Assets {

struct AssetsRequestStatusCode {
  static constexpr int Success = 0;
  static constexpr int UnknownError = 1;
  static constexpr int ResourceSaveFailed = 100;
  static constexpr int NoSpaceOnDisk = 101;
  static constexpr int ResourceLoadFailed = 200;
  static constexpr int BadWebRequest = 400;
  static constexpr int WebRequestCanceled = 401;
  static constexpr int AlreadyDownloading = 402;
  static constexpr int ClientClosedRequest = 499;
  static constexpr int ServerError = 500;

  static std::optional<std::string> GetMessage(int code);
  // The downloader's codes in this table: 0, 1, 100, 101, 400, 401, 500 stay, 102 → 100,
  // anything else → 1.
  static int AnalyzeFileDownloaderStatusCode(int code);
};

enum class AssetRequestState { Idle = 0, Downloading = 1, Loading = 2 };

class IAssetFileDownloadRequest;

class AssetRequest {
 public:
  virtual ~AssetRequest() = default;

  std::shared_ptr<IAssetFileDownloadRequest> FileDownloadRequest;

  AssetRequestState State() const { return m_state; }
  void SetState(AssetRequestState state) { m_state = state; }
  bool IsDone() const { return m_isDone; }
  bool IsSuccessful() const { return m_isSuccessful; }
  const std::string& Error() const { return m_error; }
  int StatusCode() const { return m_statusCode; }
  float Progress() const { return m_progress; }
  void SetError(std::string error) { m_error = std::move(error); }
  void SetStatusCode(int code) { m_statusCode = code; }

  virtual void SetProgress(float progress) { m_progress = progress; }
  // Ends the request once; a request that is already done ignores later outcomes.
  virtual void Finish(bool success);
  virtual void CancelDownload();

 protected:
  virtual void RaiseFinished() {}

 private:
  AssetRequestState m_state = AssetRequestState::Idle;
  bool m_isDone = false;
  bool m_isSuccessful = false;
  std::string m_error;
  int m_statusCode = 0;
  float m_progress = 0.0f;
};

class TextureRequest : public AssetRequest {
 public:
  using Finished = std::function<void(TextureRequest&)>;
  using ProgressChanged = std::function<void(float)>;
  TextureRequest(Finished finished = {}, ProgressChanged progress = {})
      : m_finished(std::move(finished)), m_progressChanged(std::move(progress)) {}

  std::shared_ptr<Texture2D> Texture;

  void SetProgress(float progress) override;

 protected:
  void RaiseFinished() override;

 private:
  Finished m_finished;
  ProgressChanged m_progressChanged;
};

class BundleRequest : public AssetRequest {
 public:
  using Finished = std::function<void(BundleRequest&)>;
  using ProgressChanged = std::function<void(float)>;
  BundleRequest(Finished finished = {}, ProgressChanged progress = {})
      : m_finished(std::move(finished)), m_progressChanged(std::move(progress)) {}

  std::shared_ptr<AssetBundle> Bundle;

  void SetProgress(float progress) override;

 protected:
  void RaiseFinished() override;

 private:
  Finished m_finished;
  ProgressChanged m_progressChanged;
};

}  // namespace Vantor::Assets
