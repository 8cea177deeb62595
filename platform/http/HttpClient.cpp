/*
 * Runs HTTP transfers on a background thread that drives one curl multi handle. Start queues a
 * transfer under the mutex in Shared and launches the worker if none is running. The worker
 * prepares each transfer, lets curl feed the body and header callbacks, then settles the file and
 * calls the completion on its own thread. It exits when nothing is queued or active, and a later
 * Start launches a new one. While a run is recorded or replayed, Start routes completions through
 * HttpArrivals instead.
 */
#include "platform/http/HttpClient.h"

#include "platform/http/HttpArrivals.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

namespace Platform {

using SteadyClock = std::chrono::steady_clock;

namespace {

// How often the worker looks at cancellations and timeouts when nothing else wakes it.
constexpr std::chrono::milliseconds kPollInterval{25};

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The prefix must be given in lower case, as only the text is lowered: "HTTP/1.1" matches "http/",
// but nothing matches "HTTP/".
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Two transfers to the same destination must not share a partial file: the first gets
// dest + ".part", later ones while it runs get a numbered name.
std::mutex g_partMutex;
std::vector<std::filesystem::path> g_partsInUse;

// For a destination a.zip the first claim gives a.zip.part and a second one, while the first is
// held, a.zip.1.part. The name stays taken until ReleasePartName.
std::filesystem::path ClaimPartName(const std::filesystem::path& destination) {
  std::lock_guard lock(g_partMutex);
  for (int n = 0;; ++n) {
    std::filesystem::path p = destination;
    p += n == 0 ? std::string(".part") : "." + std::to_string(n) + ".part";
    if (std::find(g_partsInUse.begin(), g_partsInUse.end(), p) == g_partsInUse.end()) {
      g_partsInUse.push_back(p);
      return p;
    }
  }
}

std::mutex g_settingsMutex;
std::filesystem::path g_caFile;

void ReleasePartName(const std::filesystem::path& part) {
  std::lock_guard lock(g_partMutex);
  std::erase(g_partsInUse, part);
}

}  // namespace

// These names are written into recordings and read back by ErrorOfName, so changing one makes
// existing recordings unreadable.
const char* HttpErrorName(HttpError error) {
  switch (error) {
    case HttpError::None: return "none";
    case HttpError::HttpStatus: return "http-status";
    case HttpError::BadRequest: return "bad-request";
    case HttpError::Connection: return "connection";
    case HttpError::TimedOut: return "timed-out";
    case HttpError::Cancelled: return "cancelled";
    case HttpError::FileWrite: return "file-write";
  }
  return "unknown";
}

// Returns the first match; a header that is absent and one with an empty value both give an empty
// string.
std::string HttpResult::Header(std::string_view name) const {
  for (auto& [k, v] : headers)
    if (k.size() == name.size() && std::equal(k.begin(), k.end(), name.begin(), [](char x, char y) {
          return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
        }))
      return v;
  return {};
}

// What the client's worker and its callers share; transfers keep a weak reference so a
// late Cancel after the client is gone is harmless.
struct HttpTransfer::Shared {
  mutable std::mutex mutex;
  std::condition_variable idle;
  std::vector<std::shared_ptr<HttpTransfer>> pending;
  size_t count = 0;  // queued + running, until their completion has returned
  // Non-null only while a worker is in its loop. The worker clears it under the mutex before
  // freeing the handle, so WakeLocked cannot reach a freed one.
  CURLM* multi = nullptr;
  bool running = false;
  bool stop = false;
  // False while the client is being destroyed: transfers still end, but their completions are
  // dropped uncalled.
  bool deliver = true;
  std::thread thread;
  std::thread::id workerId;
  std::atomic<int> liveThreads{0};  // until a worker has fully returned

  // The caller holds the mutex. Waking cuts short the worker's curl_multi_poll, so a new transfer
  // or a cancellation is seen at once.
  void WakeLocked() {
    if (multi) curl_multi_wakeup(multi);
  }
};

// The worker's view of one running transfer.
struct HttpTransfer::Worker {
  std::shared_ptr<HttpTransfer> transfer;
  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  bool added = false;
  // Stays -1 when the request has no destination; the body is then gathered in memory.
  int fd = -1;
  std::filesystem::path part;
  HttpResult result;
  // curl keeps pointers to this buffer and to the Worker, which is why Workers live behind
  // unique_ptr and do not move when the active list changes.
  char errbuf[CURL_ERROR_SIZE] = {};
  SteadyClock::time_point lastActivity = SteadyClock::now();
  // Set once the connection is up; until then only the connect timeout applies.
  std::atomic<bool> connected{false};
  int writeErrno = 0;

  static bool Prepare(Worker& w);
  static void FillFromCurl(Worker& w, CURLcode code);
  static void Settle(Worker& w, CURLM* multi);
  static void Main(std::shared_ptr<Shared> s);

  static size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* w = static_cast<Worker*>(user);
    size_t n = size * count;
    w->lastActivity = SteadyClock::now();
    if (w->fd >= 0) {
      size_t done = 0;
      while (done < n) {
        // write may take only part of the data: if 4096 of 16384 bytes are accepted, the next
        // round offers the remaining 12288.
        ssize_t wrote = ::write(w->fd, data + done, n - done);
        if (wrote < 0) {
          if (errno == EINTR) continue;
          w->writeErrno = errno;
          return 0;  // curl stops with CURLE_WRITE_ERROR
        }
        done += static_cast<size_t>(wrote);
      }
    } else {
      w->result.body.append(data, n);
    }
    w->result.received += n;
    if (w->transfer->m_onProgress && n > 0) {
      // Stays -1 when the server gave no length; the progress callback then gets 0 as the total.
      curl_off_t length = -1;
      curl_easy_getinfo(w->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
      HttpProgress p{w->result.received, length > 0 ? static_cast<uint64_t>(length) : 0};
      w->transfer->m_onProgress(p);
    }
    return n;
  }

  // curl calls this when a connection is ready and the request is about to be sent; from here on
  // the worker's inactivity limit counts.
  static int OnConnected(void* user, char*, char*, int, int) {
    auto* w = static_cast<Worker*>(user);
    w->lastActivity = SteadyClock::now();
    w->connected.store(true);
    return CURL_PREREQFUNC_OK;
  }

  static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* w = static_cast<Worker*>(user);
    size_t n = size * count;
    w->lastActivity = SteadyClock::now();
    std::string_view line(data, n);
    if (StartsWithNoCase(line, "http/")) {
      // A new response (after a redirect or a 100 Continue): only the last one counts.
      w->result.headers.clear();
    } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
      // Only the first colon splits the line, so values may contain more of them. Trim also
      // removes the line ending: "Content-Type: text/html\r\n" is stored as "Content-Type" and
      // "text/html".
      w->result.headers.emplace_back(std::string(Trim(line.substr(0, colon))),
                                     std::string(Trim(line.substr(colon + 1))));
    }
    return n;
  }
};

// Configures the easy handle; false (with the result filled in) when the transfer cannot start.
bool HttpTransfer::Worker::Prepare(Worker& w) {
  // A false return needs no cleanup here: the worker still passes the transfer to Settle, which
  // closes and removes whatever was opened and frees the part name.
  const HttpRequest& r = w.transfer->m_request;
  if (!StartsWithNoCase(r.url, "http://") && !StartsWithNoCase(r.url, "https://")) {
    w.result.error = HttpError::BadRequest;
    w.result.message = "only http and https URLs can be fetched: '" + r.url + "'";
    return false;
  }
  if (!r.destination.empty()) {
    w.part = ClaimPartName(r.destination);
    // The partial file lies beside its destination, so the final rename stays within one
    // directory. Truncating drops what an interrupted earlier run may have left under this name.
    w.fd = ::open(w.part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (w.fd < 0) {
      w.result.error = HttpError::FileWrite;
      w.result.fileErrno = errno;
      w.result.message = "cannot create '" + w.part.string() + "': " + std::strerror(errno);
      return false;
    }
  }
  w.easy = curl_easy_init();
  if (!w.easy) {
    w.result.error = HttpError::Connection;
    w.result.message = "cannot create a transfer";
    return false;
  }
  CURL* e = w.easy;
  curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
  curl_easy_setopt(e, CURLOPT_PRIVATE, &w);
  // Keeps curl from using signals, which do not suit a multi-threaded process.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, w.errbuf);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Worker::OnBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &w);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Worker::OnHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, &w);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects need their own limit, or a server could send the transfer on to another kind of URL.
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, r.followRedirects ? 1L : 0L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
  // Never configurable: a peer we cannot verify is not talked to.
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  // Read anew for each transfer, so a changed CA file applies to transfers prepared afterwards. An
  // empty path leaves curl's default in place.
  if (auto ca = HttpClient::CaFile(); !ca.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, ca.c_str());
  curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, &Worker::OnConnected);
  curl_easy_setopt(e, CURLOPT_PREREQDATA, &w);
  curl_easy_setopt(e, CURLOPT_USERAGENT, "Nubra/1.0");
  if (r.inactivityTimeout.count() > 0)
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(r.inactivityTimeout.count()));
  if (r.method == "HEAD") {
    // Tells curl that no body follows; merely renaming the method would leave it waiting for one.
    curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
  } else if (r.method == "POST" || (!r.body.empty() && r.method == "GET")) {
    // The size goes first because COPYPOSTFIELDS copies that many bytes at once; without it curl
    // would stop at the first zero byte. A GET with a body also comes here and is sent as a POST.
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
    curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, r.body.c_str());
  } else if (r.method != "GET") {
    curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, r.method.c_str());
    if (!r.body.empty()) {
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
      curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, r.body.c_str());
    }
  }
  for (auto& [k, v] : r.headers) w.headerList = curl_slist_append(w.headerList, (k + ": " + v).c_str());
  // curl does not copy this list, so it has to live until Settle has released the handle.
  if (w.headerList) curl_easy_setopt(e, CURLOPT_HTTPHEADER, w.headerList);
  w.lastActivity = SteadyClock::now();
  return true;
}

void HttpTransfer::Worker::FillFromCurl(Worker& w, CURLcode code) {
  if (code == CURLE_OK) {
    // CURLE_OK only means that the exchange completed. A 204 counts as success, while a 404, or a
    // 301 with redirects turned off, becomes HttpStatus. The caller must have stored the status
    // already.
    int status = w.result.status;
    if (status >= 200 && status < 300) {
      w.result.error = HttpError::None;
    } else {
      w.result.error = HttpError::HttpStatus;
      w.result.message = "the server answered with HTTP status " + std::to_string(status);
    }
    return;
  }
  w.result.message = w.errbuf[0] ? w.errbuf : curl_easy_strerror(code);
  switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT: w.result.error = HttpError::BadRequest; break;
    case CURLE_OPERATION_TIMEDOUT: w.result.error = HttpError::TimedOut; break;
    case CURLE_ABORTED_BY_CALLBACK: w.result.error = HttpError::Cancelled; break;
    case CURLE_WRITE_ERROR:
      // OnBody sets writeErrno when the disk refuses data, which tells a file problem apart from
      // curl's other uses of this code.
      if (w.writeErrno != 0) {
        w.result.error = HttpError::FileWrite;
        w.result.fileErrno = w.writeErrno;
        w.result.message = "cannot write '" + w.part.string() + "': " + std::strerror(w.writeErrno);
      } else {
        w.result.error = HttpError::Connection;
      }
      break;
    default: w.result.error = HttpError::Connection; break;
  }
}

// Puts a finished file in place (or throws the partial one away) and releases the handle.
void HttpTransfer::Worker::Settle(Worker& w, CURLM* multi) {
  if (w.easy) {
    long status = 0;
    curl_easy_getinfo(w.easy, CURLINFO_RESPONSE_CODE, &status);
    w.result.status = static_cast<int>(status);
    // A handle has to leave the multi handle before it is cleaned up below.
    if (w.added) curl_multi_remove_handle(multi, w.easy);
  }
  if (w.fd >= 0) {
    if (w.result.error == HttpError::None) {
      // Flushed before the rename, so that after a crash the final name does not stand for data
      // that never reached the disk. EINVAL means this kind of file cannot be synced and is
      // accepted.
      if (::fsync(w.fd) != 0 && errno != EINVAL) {
        w.result.error = HttpError::FileWrite;
        w.result.fileErrno = errno;
        w.result.message = "cannot flush '" + w.part.string() + "': " + std::strerror(errno);
      }
    }
    // close can report a delayed write error. It only replaces success, so an earlier and more
    // telling error is kept.
    if (::close(w.fd) != 0 && w.result.error == HttpError::None) {
      w.result.error = HttpError::FileWrite;
      w.result.fileErrno = errno;
      w.result.message = "cannot close '" + w.part.string() + "': " + std::strerror(errno);
    }
    w.fd = -1;
    std::error_code ec;
    if (w.result.error == HttpError::None) {
      // Replaces an existing destination in one step: readers see the old file or the complete new
      // one. Bodies of failed answers, such as a 404 page, never get this far.
      std::filesystem::rename(w.part, w.transfer->m_request.destination, ec);
      if (ec) {
        w.result.error = HttpError::FileWrite;
        w.result.fileErrno = ec.value();
        w.result.message =
            "cannot move the download to '" + w.transfer->m_request.destination.string() + "': " + ec.message();
        std::filesystem::remove(w.part, ec);
      }
    } else {
      std::filesystem::remove(w.part, ec);
    }
  }
  // Released only once the file has been moved or removed; any earlier, another transfer could
  // claim the name and have its own file deleted.
  if (!w.part.empty()) ReleasePartName(w.part);
  if (w.easy) curl_easy_cleanup(w.easy);
  w.easy = nullptr;
  if (w.headerList) curl_slist_free_all(w.headerList);
  w.headerList = nullptr;
}

void HttpTransfer::Worker::Main(std::shared_ptr<HttpTransfer::Shared> s) {
  CURLM* multi = curl_multi_init();
  // A small server is not flooded: further transfers to a host wait for a connection.
  curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, HttpClient::kMaxConnectionsPerHost);
  {
    // A transfer queued before this point causes no wake-up, but is not missed: the loop takes the
    // pending list before it first waits.
    std::lock_guard lock(s->mutex);
    s->multi = multi;
    s->workerId = std::this_thread::get_id();
  }
  std::vector<std::unique_ptr<Worker>> active;

  auto complete = [&](std::unique_ptr<Worker> w) {
    // Settling comes first so that a finished download is at its destination when the completion
    // runs.
    Settle(*w, multi);
    bool deliver;
    {
      std::lock_guard lock(s->mutex);
      deliver = s->deliver;
    }
    auto transfer = w->transfer;
    auto onComplete = std::move(transfer->m_onComplete);
    transfer->m_onProgress = nullptr;
    // Called without the mutex, so the callback may itself call Start or Cancel.
    if (deliver && onComplete) onComplete(std::move(w->result));
    onComplete = nullptr;  // the captures die here, on the worker
    transfer->m_done.store(true);
    std::lock_guard lock(s->mutex);
    // Lowered only after the callback has returned. A transfer started inside it has already
    // raised the count, so WaitIdle does not see a false zero between the two.
    if (--s->count == 0) s->idle.notify_all();
  };

  for (;;) {
    std::vector<std::shared_ptr<HttpTransfer>> incoming;
    bool stop;
    {
      std::lock_guard lock(s->mutex);
      incoming.swap(s->pending);
      stop = s->stop;
      // Deciding to exit and clearing running share one lock with Start, so a new transfer is
      // either found in pending here or launches a fresh worker.
      if (incoming.empty() && active.empty()) {
        s->running = false;
        s->multi = nullptr;
        // A shutdown asked from a completion callback cannot wait for this thread: it ends here.
        s->stop = false;
        s->deliver = true;
        s->idle.notify_all();
        break;
      }
    }
    for (auto& t : incoming) {
      auto w = std::make_unique<Worker>();
      w->transfer = t;
      // Transfers cancelled while still queued, or caught by a stop, end here without a curl
      // handle but still go through complete.
      if (stop || t->m_cancel.load()) {
        w->result.error = HttpError::Cancelled;
        w->result.message = "cancelled";
        complete(std::move(w));
        continue;
      }
      if (!Prepare(*w)) {
        complete(std::move(w));
        continue;
      }
      curl_multi_add_handle(multi, w->easy);
      w->added = true;
      active.push_back(std::move(w));
    }

    int stillRunning = 0;
    curl_multi_perform(multi, &stillRunning);
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
      if (msg->msg != CURLMSG_DONE) continue;
      auto it = std::find_if(active.begin(), active.end(), [&](auto& w) { return w->easy == msg->easy_handle; });
      if (it == active.end()) continue;
      // Copied now because the message belongs to curl and becomes invalid once Settle removes the
      // handle.
      CURLcode code = msg->data.result;
      std::unique_ptr<Worker> w = std::move(*it);
      active.erase(it);
      long status = 0;
      curl_easy_getinfo(w->easy, CURLINFO_RESPONSE_CODE, &status);
      w->result.status = static_cast<int>(status);
      FillFromCurl(*w, code);
      complete(std::move(w));
    }

    // Cancellations and inactivity, for what is still running.
    {
      std::lock_guard lock(s->mutex);
      // Read again, since a callback that just ran may have asked for a shutdown.
      stop = s->stop;
    }
    auto now = SteadyClock::now();
    for (size_t i = 0; i < active.size();) {
      Worker& w = *active[i];
      auto limit = w.transfer->m_request.inactivityTimeout;
      bool cancel = stop || w.transfer->m_cancel.load();
      if (!w.connected.load()) w.lastActivity = now;  // waiting for a connection is not inactivity
      // A limit of zero turns this check off. With 5000 ms and the last byte at second 2, the
      // transfer is ended on the first pass after second 7.
      bool late = !cancel && limit.count() > 0 && now - w.lastActivity > limit;
      if (!cancel && !late) {
        ++i;
        continue;
      }
      std::unique_ptr<Worker> owned = std::move(active[i]);
      // Taken out of the list before completing. The index stays put, because the next transfer
      // has moved into this slot.
      active.erase(active.begin() + static_cast<std::ptrdiff_t>(i));
      owned->result.error = cancel ? HttpError::Cancelled : HttpError::TimedOut;
      owned->result.message = cancel ? "cancelled" : "nothing received for " + std::to_string(limit.count()) + " ms";
      complete(std::move(owned));
    }
    // Skipped when nothing is active, so the loop goes straight back to pick up new work or exit.
    if (!active.empty()) curl_multi_poll(multi, nullptr, 0, static_cast<int>(kPollInterval.count()), nullptr);
  }
  curl_multi_cleanup(multi);
  s->liveThreads.fetch_sub(1);
}

// Only raises a flag; the worker ends the transfer on a later pass. If it finishes first, its real
// result stands.
void HttpTransfer::Cancel() {
  m_cancel.store(true);
  if (auto s = m_client.lock()) {
    std::lock_guard lock(s->mutex);
    s->WakeLocked();
  }
}

HttpClient::HttpClient() : m_shared(std::make_shared<HttpTransfer::Shared>()) { InitCurlOnce(); }

// Waits for the worker; unfinished transfers are cancelled without their completions being called.
HttpClient::~HttpClient() { StopWorker(false); }

void HttpClient::SetCaFile(std::filesystem::path caFile) {
  std::lock_guard lock(g_settingsMutex);
  g_caFile = std::move(caFile);
}

std::filesystem::path HttpClient::CaFile() {
  std::lock_guard lock(g_settingsMutex);
  return g_caFile;
}

HttpClient& HttpClient::Default() {
  static HttpClient client;
  return client;
}

std::shared_ptr<HttpTransfer> HttpClient::Start(HttpRequest request, HttpTransfer::ProgressFn onProgress,
                                                HttpTransfer::CompleteFn onComplete) {
  auto t = std::make_shared<HttpTransfer>();
  t->m_request = std::move(request);
  t->m_onProgress = std::move(onProgress);
  t->m_onComplete = std::move(onComplete);
  t->m_client = m_shared;
  // Recorded and replayed runs take answers at frame boundaries (see HttpArrivals).
  switch (HttpArrivals::mode()) {
    case HttpArrivals::Mode::Direct: break;
    case HttpArrivals::Mode::Record:
      t->m_onComplete = HttpArrivals::Hold(t->m_request, std::move(t->m_onComplete));
      t->m_onProgress = nullptr;  // how an answer trickles in differs from run to run
      break;
    // Such a transfer never enters the count, so WaitIdle and activeTransfers do not include it.
    case HttpArrivals::Mode::Replay: HttpArrivals::Answer(t); return t;
  }
  auto& s = *m_shared;
  std::lock_guard lock(s.mutex);
  s.pending.push_back(t);
  ++s.count;
  if (!s.running) {
    // The previous worker has left its loop and touches nothing shared any more.
    if (s.thread.joinable()) s.thread.join();
    s.running = true;
    s.liveThreads.fetch_add(1);
    // The worker gets its own reference to the shared state, independent of the client's.
    s.thread = std::thread(&HttpTransfer::Worker::Main, m_shared);
  } else {
    s.WakeLocked();
  }
  return t;
}

void HttpClient::StopWorker(bool deliver) {
  auto& s = *m_shared;
  std::thread worker;
  {
    std::lock_guard lock(s.mutex);
    s.stop = true;
    s.deliver = deliver;
    s.WakeLocked();
    // Called from a completion on the worker, which cannot join itself. The stop flag stays set,
    // and the worker cancels the rest and resets it on exit.
    if (s.running && s.workerId == std::this_thread::get_id()) return;
    // Moved out so that the join happens without the mutex, which the worker needs to finish.
    worker = std::move(s.thread);
  }
  if (worker.joinable()) {
    if (worker.get_id() == std::this_thread::get_id())
      worker.detach();
    else
      worker.join();
  }
  std::lock_guard lock(s.mutex);
  // Without this reset the next worker would cancel everything it is given.
  s.stop = false;
  s.deliver = true;
}

// Unlike the destructor, this still calls the completions, with Cancelled for whatever was cut
// off. The client can be used again afterwards.
void HttpClient::Shutdown() { StopWorker(true); }

// Returns false if the limit passes first. From inside a completion it cannot succeed, because
// that transfer is still counted.
bool HttpClient::WaitIdle(std::chrono::milliseconds limit) {
  auto& s = *m_shared;
  std::unique_lock lock(s.mutex);
  return s.idle.wait_for(lock, limit, [&] { return s.count == 0; });
}

size_t HttpClient::activeTransfers() const {
  std::lock_guard lock(m_shared->mutex);
  return m_shared->count;
}

// Can still be true when no transfers are left, since the thread is counted until it has cleaned
// up curl.
bool HttpClient::workerRunning() const { return m_shared->liveThreads.load() > 0; }

}  // namespace Platform
