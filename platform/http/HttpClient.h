#pragma once
// HTTP transfers over libcurl on a worker thread. One worker drives every running transfer
// of a client through curl's multi interface; it starts with the first transfer and ends
// when none is left, so an idle program holds no thread. Progress and completion callbacks
// run on that worker: callers that need the main thread hand them over themselves.
//
// Only http and https URLs are fetched (redirects included); TLS peers are always verified,
// against the system's authorities or, when set, the authorities of one CA file (a local
// server with a generated authority in development and tests). At most a few connections
// are open to one host at once; further transfers wait for one, and their inactivity
// clock starts only once their connection is up.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Platform {

struct HttpRequest {
  std::string url;
  std::string method = "GET";
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;  // sent when not empty (or when the method is POST / PUT)
  // When set, the response body goes to this file: it is written beside it under the
  // name + ".part" (numbered when another transfer uses that) and renamed over the destination only after a complete
  // 2xx answer, so a failed or cancelled transfer never replaces an older file. Otherwise it is kept in
  // HttpResult::body.
  std::filesystem::path destination;
  bool followRedirects = true;
  // A transfer that receives nothing (no header, no body byte) for this long after its
  // connection is up is stopped with HttpError::TimedOut; making the connection may take
  // as long again. Zero or below waits forever.
  std::chrono::milliseconds inactivityTimeout{60000};
};

enum class HttpError {
  None,        // a complete answer with a 2xx status
  HttpStatus,  // a complete answer with another status (see HttpResult::status)
  BadRequest,  // the URL is malformed or not http/https
  Connection,  // resolve, connect or TLS failure, or the peer hung up mid-answer
  TimedOut,    // the inactivity timeout ran out
  Cancelled,   // HttpTransfer::Cancel or client shutdown
  FileWrite,   // the destination could not be written (see HttpResult::fileErrno)
};

const char* HttpErrorName(HttpError error);

struct HttpProgress {
  uint64_t received = 0;  // body bytes so far
  uint64_t total = 0;     // announced length, 0 when unknown
};

struct HttpResult {
  HttpError error = HttpError::None;
  int status = 0;  // HTTP status of the last response, 0 when no response arrived
  std::vector<std::pair<std::string, std::string>> headers;  // of the last response
  std::string body;                                          // in-memory transfers only
  std::string message;                                       // what went wrong, empty on success
  int fileErrno = 0;  // errno of the failing file operation (ENOSPC for a full disk)
  uint64_t received = 0;

  bool ok() const { return error == HttpError::None; }
  // The first header of that name (case-insensitive), empty when absent.
  std::string Header(std::string_view name) const;
};

class HttpTransfer {
 public:
  using ProgressFn = std::function<void(const HttpProgress&)>;
  using CompleteFn = std::function<void(HttpResult)>;

  // Asks the worker to stop the transfer; its completion then reports HttpError::Cancelled
  // (unless it had already completed). Safe from any thread, also after the client is gone.
  void Cancel();
  // True until the completion callback has returned.
  bool busy() const { return !m_done.load(); }
  const std::string& url() const { return m_request.url; }

 private:
  friend class HttpClient;
  friend class HttpArrivals;
  struct Worker;
  struct Shared;
  HttpRequest m_request;
  ProgressFn m_onProgress;
  CompleteFn m_onComplete;
  std::atomic<bool> m_cancel{false};
  std::atomic<bool> m_done{false};
  std::weak_ptr<Shared> m_client;
};

class HttpClient {
 public:
  HttpClient();
  // Cancels what still runs and waits for the worker; completion callbacks of those
  // transfers are dropped, since their owners may already be gone.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // The process-wide client the framework's downloads use.
  static HttpClient& Default();

  // Settings of every client, read when a transfer starts. An empty path: the system's
  // authorities only.
  static void SetCaFile(std::filesystem::path caFile);
  static std::filesystem::path CaFile();
  static constexpr long kMaxConnectionsPerHost = 4;

  // Queues a transfer. Callbacks run on the worker thread, never inside Start; the
  // completion runs exactly once, also for refused URLs and cancelled transfers.
  std::shared_ptr<HttpTransfer> Start(HttpRequest request, HttpTransfer::ProgressFn onProgress,
                                      HttpTransfer::CompleteFn onComplete);

  // Cancels every transfer, delivers their completions and waits until the worker has
  // ended. Called from a completion callback it cannot wait for its own thread: it then
  // only cancels. The client can be used again afterwards.
  void Shutdown();
  // Waits until no transfer is left or the time is up; true when idle.
  bool WaitIdle(std::chrono::milliseconds limit);
  size_t activeTransfers() const;
  // Whether the worker thread is alive (tests check that none is left behind).
  bool workerRunning() const;

 private:
  void StopWorker(bool deliver);
  std::shared_ptr<HttpTransfer::Shared> m_shared;
};

}  // namespace Platform
