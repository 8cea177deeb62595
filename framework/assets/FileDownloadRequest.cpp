/*
 * Checks the destination, runs the transfer and turns its result into one outcome with a status
 * code, log entries and events. All working data sits in a shared state block that the transfer
 * callbacks own jointly, so they stay valid after the request object is destroyed. StartDownload
 * leads to OnProgress and OnCompleted, and the latter ends in Succeed or Fail; early checks go
 * straight to Fail. Whichever of those two first sets the finished flag decides the outcome,
 * records it and then raises the events through Deliver.
 */
#include "framework/assets/FileDownloadRequest.h"

#include <cerrno>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "framework/assets/FileDownloaderStatusCode.h"
#include "framework/assets/UrlNames.h"
#include "framework/core/Log.h"
#include "framework/core/ThreadUtility.h"
#include "platform/host/EventsFile.h"

namespace fs = std::filesystem;

namespace Vantor::Web {

namespace {
constexpr LogType kLog{"Vantor.Web", "FileDownloadRequest"};
using Code = FileDownloaderStatusCode;
}  // namespace

FileDownloadRequest::FileDownloadRequest(std::string fileUrl, std::string destinationPath, int timeoutMs)
    : m_s(std::make_shared<State>()) {
  m_s->fileUrl = std::move(fileUrl);
  m_s->destinationPath = std::move(destinationPath);
  if (timeoutMs > 0) m_s->client.timeout = timeoutMs;
}

FileDownloadRequest::FileDownloadRequest(std::string fileUrl, const std::string& relativePath,
                                         Utility::TargetDirectory directory, int timeoutMs)
    : FileDownloadRequest(std::move(fileUrl), Utility::FileUtility::GetGlobalPathToFile(relativePath, directory),
                          timeoutMs) {}

// The URL is copied, not moved, because the same call also derives the file name from it and
// argument evaluation order is not fixed.
FileDownloadRequest::FileDownloadRequest(std::string fileUrl, Utility::TargetDirectory directory, int timeoutMs)
    : FileDownloadRequest(fileUrl, Assets::UrlFileName(fileUrl), directory, timeoutMs) {}

FileDownloadRequest::~FileDownloadRequest() {
  // Set before cancelling, so that the outcome caused by the cancellation finds the flag and calls
  // no subscriber.
  m_s->detached.store(true);
  m_s->client.CancelAsync();
}

// True after a failure as well as a success; StatusCode and Error tell the two apart.
bool FileDownloadRequest::Completed() const {
  std::lock_guard lock(m_s->mutex);
  return m_s->completed;
}

std::string FileDownloadRequest::Error() const {
  std::lock_guard lock(m_s->mutex);
  return m_s->error;
}

int FileDownloadRequest::StatusCode() const {
  std::lock_guard lock(m_s->mutex);
  return m_s->statusCode;
}

void FileDownloadRequest::StartDownload() {
  // The flag is never reset, so a request is good for one attempt, even after a failure.
  if (m_s->started.exchange(true)) {
    Log::Error(VANTOR_SITE(kLog), "The download of '" + m_s->fileUrl + "' has already been started.");
    return;
  }
  // The public flag is copied once here; changing it after the start has no effect on this
  // request's events.
  m_s->onMainThread.store(DispatchEventsInMainThread);
  Platform::EventsFile::Write("download_started", {{"url", m_s->fileUrl}, {"destination", m_s->destinationPath}});
  std::error_code ec;
  fs::path destination(m_s->destinationPath);
  if (!OverwriteIfExists && fs::exists(destination, ec)) {
    // This runs on the calling thread: without main-thread dispatch, Failed and Executed are
    // raised before StartDownload returns.
    Fail(m_s,
         "Destination target file (" + m_s->destinationPath +
             ") exists. Set OverwriteIfExists to true, if you want to enable file overwrites.",
         Code::FileAlreadyExist);
    return;
  }
  // A bare file name has no parent and needs no folder.
  if (destination.has_parent_path() && !fs::is_directory(destination.parent_path(), ec)) {
    fs::create_directories(destination.parent_path(), ec);
    if (ec) {
      Fail(m_s, "Unhandled IO exception during file download.\n" + ec.message() + " ",
           ec.value() == ENOSPC ? Code::NoSpaceOnDisk : Code::FileSaveFailed);
      return;
    }
  }
  // The callbacks capture the state instead of `this`, which may be destroyed while the transfer
  // is still running.
  std::shared_ptr<State> s = m_s;
  m_s->client.DownloadFileAsync(
      m_s->fileUrl, m_s->destinationPath,
      [s](int percentage, uint64_t received, uint64_t total) { OnProgress(s, percentage, received, total); },
      [s](const Platform::HttpResult& result) { OnCompleted(s, result); });
}

// Records no outcome itself: the transfer reports Cancelled to OnCompleted, which fails the
// request with 401. Before the start there is no transfer, so the call does nothing.
void FileDownloadRequest::CancelDownload() { m_s->client.CancelAsync(); }

void FileDownloadRequest::OnProgress(const std::shared_ptr<State>& s, int percentage, uint64_t received,
                                     uint64_t total) {
  if (s->finished.load()) return;
  {
    std::lock_guard lock(s->mutex);
    // Drops repeats of the same whole percent. The initial -1 lets a first report of 0 through.
    if (percentage == s->lastReportedPercent) return;
    s->lastReportedPercent = percentage;
    int decile = percentage / 10;
    // Writes an event only when the tens digit changes: 37 to 39 stays in decile 3 and is silent,
    // 40 moves to decile 4 and is written.
    if (decile != s->lastLoggedDecile) {
      s->lastLoggedDecile = decile;
      Platform::EventsFile::Write("download_progress", {{"url", s->fileUrl},
                                                        {"destination", s->destinationPath},
                                                        {"progress", percentage / 100.0},
                                                        {"received", received},
                                                        {"total", total}});
    }
  }
  float progress = static_cast<float>(percentage) / 100.0f;
  s->downloadProgress.store(progress);
  // The value is captured so that a queued event reports its own progress, not a later one. The
  // second check is needed because a handler of the first event may destroy the request.
  Deliver(s, [s, progress] {
    if (s->detached.load()) return;
    s->progress.Invoke();
    if (!s->detached.load()) s->progressTo.Invoke(progress);
  });
}

void FileDownloadRequest::OnCompleted(const std::shared_ptr<State>& s, const Platform::HttpResult& r) {
  using Platform::HttpError;
  switch (r.error) {
    case HttpError::None: Succeed(s); return;
    case HttpError::Cancelled: Fail(s, "Request has been cancelled.", Code::WebRequestCanceled); return;
    case HttpError::TimedOut: Fail(s, "Request timed out.", Code::Timeout); return;
    case HttpError::FileWrite:
      // An exhausted disk quota counts as a full disk.
      if (r.fileErrno == ENOSPC || r.fileErrno == EDQUOT)
        Fail(s, "There is no space on the disk to download the file", Code::NoSpaceOnDisk);
      else
        Fail(s, "Unhandled IO exception during file download.\n" + r.message + " ", Code::FileSaveFailed);
      return;
    case HttpError::BadRequest: Fail(s, r.message, Code::BadWebRequest); return;
    // A response status is mapped to this request's own codes: 404 becomes 400 and 503 becomes
    // 500.
    case HttpError::HttpStatus:
    case HttpError::Connection:
      // Without any response there is nothing to judge by: a bad request.
      Fail(s, r.message, r.status > 0 ? Code::AnalyzeHttpStatusCode(r.status) : Code::BadWebRequest);
      return;
  }
}

void FileDownloadRequest::Succeed(const std::shared_ptr<State>& s) {
  // The exchange lets one caller through; a later Succeed or Fail returns without touching the
  // result.
  if (s->finished.exchange(true)) return;
  {
    // The result is stored before the events are delivered, so handlers already read the final
    // values.
    std::lock_guard lock(s->mutex);
    s->completed = true;
    s->statusCode = Code::Success;
    s->error.clear();
  }
  // A download of unknown total size stays at 0 percent until here. This sets the value without
  // raising a progress event.
  s->downloadProgress.store(1.0f);
  Platform::EventsFile::Write("download_finished", {{"url", s->fileUrl},
                                                    {"destination", s->destinationPath},
                                                    {"success", true},
                                                    {"status", Code::Success},
                                                    {"httpStatus", s->client.StatusCode()}});
  // Each check covers destruction by the handler before it. Subscribers are released in the same
  // callback, after both events, and also when the request is already gone.
  Deliver(s, [s] {
    if (!s->detached.load()) s->succeeded.Invoke();
    if (!s->detached.load()) s->executed.Invoke();
    ReleaseSubscribers(*s);
  });
}

void FileDownloadRequest::Fail(const std::shared_ptr<State>& s, std::string text, int code) {
  if (s->finished.exchange(true)) return;
  // An error can come with a good HTTP status, such as a connection lost after a 200, which maps
  // to 0. It is stored as 1 so that a failure never reads as Success.
  int status = code == Code::Success ? Code::UnknownError : code;
  {
    std::lock_guard lock(s->mutex);
    s->completed = true;
    s->statusCode = status;
    s->error = text;
  }
  Log::Warning(VANTOR_SITE(kLog), "Download of '" + s->fileUrl + "' failed (" + std::to_string(status) + "): " + text);
  // Reads the optional response because the client's StatusCode gives 400 when there is none; here
  // a missing response is written as 0.
  auto http = s->client.response();
  Platform::EventsFile::Write("download_finished", {{"url", s->fileUrl},
                                                    {"destination", s->destinationPath},
                                                    {"success", false},
                                                    {"status", status},
                                                    {"error", text},
                                                    {"httpStatus", http ? http->status : 0}});
  Deliver(s, [s] {
    if (!s->detached.load()) s->failed.Invoke();
    if (!s->detached.load()) s->executed.Invoke();
    ReleaseSubscribers(*s);
  });
}

void FileDownloadRequest::ReleaseSubscribers(State& s) {
  // The request is over: what the subscribers captured (often the request's owner) goes.
  s.progressTo.Clear();
  s.progress.Clear();
  s.succeeded.Clear();
  s.failed.Clear();
  s.executed.Clear();
}

// Call this without holding the state's mutex: raised directly, a handler that asks for Completed,
// Error or StatusCode would lock it again on the same thread.
void FileDownloadRequest::Deliver(const std::shared_ptr<State>& s, std::function<void()> raise) {
  if (s->onMainThread.load())
    ThreadUtility::ExecuteOnMainThread(std::move(raise));
  else
    raise();
}

}  // namespace Vantor::Web
