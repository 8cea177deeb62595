/*
 * Maps request outcomes to status codes and texts, and ends an asset request. Finish and
 * CancelDownload lead to the same end: outcome fields first, then progress 1, the done flag and
 * the Idle state, and last RaiseFinished, so that a finished callback sees the settled result.
 */
#include "framework/assets/AssetRequest.h"

#include "framework/assets/AssetFileDownloadRequest.h"
#include "framework/core/Log.h"

namespace Vantor::Assets {

namespace {
constexpr LogType kLog{"Vantor.Assets", "AssetRequest"};
}

// None for a code outside the table, such as 2 or 404, so callers need a text of their own for
// that case.
std::optional<std::string> AssetsRequestStatusCode::GetMessage(int code) {
  switch (code) {
    case Success: return "Loading the resource has loaded successfully.";
    case UnknownError: return "Unknown assets request error.";
    case ResourceSaveFailed: return "Unknown error while saving the resource on disk.";
    case NoSpaceOnDisk: return "Not enough space on disk to save the resource.";
    case ResourceLoadFailed: return "Unknown error while loading the resource to memory.";
    case BadWebRequest: return "Invalid web request. Check settings of the resource variant in the config.";
    case WebRequestCanceled: return "Web request has been cancelled.";
    case AlreadyDownloading: return "Already downloading the assets resource by another request.";
    case ClientClosedRequest: return "Client closed the request.";
    case ServerError: return "Unknown server error.";
    default: return std::nullopt;
  }
}

int AssetsRequestStatusCode::AnalyzeFileDownloaderStatusCode(int code) {
  switch (code) {
    case 0:
    case 1:
    case 100:
    case 101:
    case 400:
    case 401:
    case 500: return code;
    case 102: return ResourceSaveFailed;
    default: return UnknownError;
  }
}

void AssetRequest::Finish(bool success) {
  if (m_isDone) return;
  m_isSuccessful = success;
  if (success) {
    Log::Info(VANTOR_SITE(kLog), "Asset request has been completed.");
  } else if (m_error.empty()) {
    // An empty error text also replaces a status code set earlier, so callers set both the error
    // and the code before Finish(false).
    m_statusCode = AssetsRequestStatusCode::UnknownError;
    m_error = "Unknown texture request error.";
    Log::Error(VANTOR_SITE(kLog), "Asset request finished with an unknown error.");
  } else {
    Log::Error(VANTOR_SITE(kLog), "Asset request finished with an error: \"" + m_error + "\".");
  }
  // Has to precede RaiseFinished, which in typed requests drops the progress callback; later, the
  // final 1 would reach nobody.
  SetProgress(1.0f);
  m_isDone = true;
  m_state = AssetRequestState::Idle;
  RaiseFinished();
}

void AssetRequest::CancelDownload() {
  if (m_state != AssetRequestState::Downloading || m_isDone) {
    Log::Warning(VANTOR_SITE(kLog), "Cannot cancel request which is currently not downloading file.");
    return;
  }
  // Null for loads that share a temporary download; then just this request ends and the shared
  // transfer goes on.
  if (FileDownloadRequest) FileDownloadRequest->CancelDownload();
  m_isSuccessful = false;
  m_statusCode = AssetsRequestStatusCode::ClientClosedRequest;
  m_error = "Client closed the request.";
  SetProgress(1.0f);
  m_isDone = true;
  m_state = AssetRequestState::Idle;
  RaiseFinished();
}

}  // namespace Vantor::Assets
