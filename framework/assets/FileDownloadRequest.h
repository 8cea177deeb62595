#pragma once
// Downloads one URL to one file on the HTTP worker, with an inactivity timeout (any
// received byte resets it), progress, cancellation and a status code of its own
// (FileDownloaderStatusCode). Every request ends exactly once: Succeded or Failed, then
// Executed. With DispatchEventsInMainThread the events are handed to the main thread
// (ThreadUtility); otherwise they run on the worker.
//
// Subscribe before StartDownload. A request may be destroyed at any time, also from its
// own events: a running transfer is cancelled and no event is raised after that.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "framework/assets/CoreWebClient.h"
#include "framework/assets/FileUtility.h"
#include "platform/runtime/Event.h"

namespace Vantor::Web {

class FileDownloadRequest {
 public:
  // Copied into every new request.
  static inline std::atomic<bool> DispatchEventsToMainThreadByDefault{false};

  // `destinationPath` is a full path; with a directory it is relative to that directory;
  // with only a directory the file takes the URL's file name. A timeout of 0 or below
  // keeps the default of 60000 ms.
  FileDownloadRequest(std::string fileUrl, std::string destinationPath, int timeoutMs = 0);
  FileDownloadRequest(std::string fileUrl, const std::string& relativePath, Utility::TargetDirectory directory,
                      int timeoutMs = 0);
  FileDownloadRequest(std::string fileUrl, Utility::TargetDirectory directory, int timeoutMs = 0);
  ~FileDownloadRequest();
  FileDownloadRequest(const FileDownloadRequest&) = delete;
  FileDownloadRequest& operator=(const FileDownloadRequest&) = delete;

  void StartDownload();
  void CancelDownload();

  Platform::Event<float>& DownloadProgressChangedTo() { return m_s->progressTo; }
  Platform::Event<>& DownloadProgressChanged() { return m_s->progress; }
  Platform::Event<>& Succeded() { return m_s->succeeded; }
  Platform::Event<>& Failed() { return m_s->failed; }
  Platform::Event<>& Executed() { return m_s->executed; }

  const std::string& fileUrl() const { return m_s->fileUrl; }
  const std::string& destinationPath() const { return m_s->destinationPath; }
  CoreWebClient& request() { return m_s->client; }
  const CoreWebClient& request() const { return m_s->client; }

  float DownloadProgress() const { return m_s->downloadProgress.load(); }
  bool Completed() const;
  std::string Error() const;
  int StatusCode() const;
  bool Started() const { return m_s->started.load(); }

  bool OverwriteIfExists = false;
  bool DispatchEventsInMainThread = DispatchEventsToMainThreadByDefault.load();

 private:
  struct State {
    std::string fileUrl, destinationPath;
    CoreWebClient client;
    Platform::Event<float> progressTo;
    Platform::Event<> progress, succeeded, failed, executed;
    std::atomic<float> downloadProgress{0.0f};
    std::atomic<bool> started{false};
    std::atomic<bool> finished{false};  // the one outcome has been decided
    std::atomic<bool> detached{false};  // the request object is gone
    std::atomic<bool> onMainThread{false};
    mutable std::mutex mutex;
    bool completed = false;
    std::string error;
    int statusCode = 0;
    int lastReportedPercent = -1;
    int lastLoggedDecile = -1;
  };
  static void Succeed(const std::shared_ptr<State>& s);
  static void Fail(const std::shared_ptr<State>& s, std::string text, int code);
  static void OnProgress(const std::shared_ptr<State>& s, int percentage, uint64_t received, uint64_t total);
  static void OnCompleted(const std::shared_ptr<State>& s, const Platform::HttpResult& result);
  static void Deliver(const std::shared_ptr<State>& s, std::function<void()> raise);
  static void ReleaseSubscribers(State& s);

  std::shared_ptr<State> m_s;
};

}  // namespace Vantor::Web
