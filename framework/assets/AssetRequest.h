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

// A request that reports to callbacks typed by what it loads. Once over, it lets go of
// its callbacks and whatever they hold.
template <class Derived>
class TypedAssetRequest : public AssetRequest {
 public:
  using Finished = std::function<void(Derived&)>;
  using ProgressChanged = std::function<void(float)>;
  TypedAssetRequest(Finished finished = {}, ProgressChanged progress = {})
      : m_finished(std::move(finished)), m_progressChanged(std::move(progress)) {}

  void SetProgress(float progress) override {
    AssetRequest::SetProgress(progress);
    if (m_progressChanged) m_progressChanged(progress);
  }

 protected:
  void RaiseFinished() override {
    auto finished = std::move(m_finished);
    m_progressChanged = nullptr;
    if (finished) finished(static_cast<Derived&>(*this));
  }

 private:
  Finished m_finished;
  ProgressChanged m_progressChanged;
};

class TextureRequest : public TypedAssetRequest<TextureRequest> {
 public:
  using TypedAssetRequest::TypedAssetRequest;
  std::shared_ptr<Texture2D> Texture;
};

class BundleRequest : public TypedAssetRequest<BundleRequest> {
 public:
  using TypedAssetRequest::TypedAssetRequest;
  std::shared_ptr<AssetBundle> Bundle;
};

}  // namespace Vantor::Assets
