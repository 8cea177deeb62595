/*
 * Moves HTTP completions onto frame boundaries, and records or replays them. All state sits in one
 * static State behind a mutex, because completions come in on the HTTP worker while Deliver runs
 * on the main thread. In Record mode Hold numbers a transfer and parks its result, and Deliver
 * later logs it and calls the real callback. In Replay mode Answer parks the transfer itself under
 * the same kind of number, and Deliver feeds it the logged result. The numbers only match when the
 * replay starts its transfers in the recorded order.
 */
#include "platform/http/HttpArrivals.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "platform/io/AtomicFile.h"
#include "platform/io/Base64.h"

namespace Platform {

using nlohmann::json;

namespace {

// A downloaded file larger than this is recorded without its content (its answer still is).
constexpr size_t kMaxRecordedFile = 16u << 20;

struct Held {
  int transfer;
  HttpTransfer::CompleteFn onComplete;
  HttpResult result;
  std::filesystem::path destination;
};

struct State {
  std::mutex mutex;
  HttpArrivals::Mode mode = HttpArrivals::Mode::Direct;
  int started = 0;  // transfers started since the mode was set: their number in the recording
  std::vector<Held> arrived;
  json recorded = json::array();
  json answers = json::array();
  size_t nextAnswer = 0;
  std::map<int, std::shared_ptr<HttpTransfer>> waiting;
};
State& S() {
  static State s;
  return s;
}

// Inverse of HttpErrorName, found by trying each enumerator. A new HttpError value must be added
// to this list, or recordings that contain it are refused.
HttpError ErrorOfName(const std::string& name) {
  for (HttpError e : {HttpError::None, HttpError::HttpStatus, HttpError::BadRequest, HttpError::Connection,
                      HttpError::TimedOut, HttpError::Cancelled, HttpError::FileWrite})
    if (name == HttpErrorName(e)) return e;
  throw std::invalid_argument("unknown HTTP outcome '" + name + "'");
}

// The body is Base64 because JSON text must be valid UTF-8 and a body can be arbitrary bytes.
// Headers are stored as pairs in an array, which keeps their order and repeated names.
json ResultToJson(const HttpResult& r) {
  json headers = json::array();
  for (auto& [k, v] : r.headers) headers.push_back({k, v});
  return {{"error", HttpErrorName(r.error)}, {"status", r.status},   {"headers", headers},
          {"body", Base64Encode(r.body)},    {"message", r.message}, {"fileErrno", r.fileErrno},
          {"received", r.received}};
}

HttpResult ResultFromJson(const json& j) {
  HttpResult r;
  r.error = ErrorOfName(j.at("error").get<std::string>());
  r.status = j.at("status").get<int>();
  for (auto& h : j.at("headers")) r.headers.emplace_back(h.at(0).get<std::string>(), h.at(1).get<std::string>());
  auto body = Base64Decode(j.at("body").get<std::string>());
  if (!body) throw std::invalid_argument("an HTTP answer's body is not base64");
  r.body = std::move(*body);
  r.message = j.at("message").get<std::string>();
  r.fileErrno = j.at("fileErrno").get<int>();
  r.received = j.at("received").get<uint64_t>();
  return r;
}

// Hands the parked callbacks and transfers to the caller's containers, so they can be destroyed
// after the mutex is released. The caller must hold the mutex and pass empty containers.
void Clear(State& s, std::vector<Held>& arrived, std::map<int, std::shared_ptr<HttpTransfer>>& waiting) {
  arrived.swap(s.arrived);
  waiting.swap(s.waiting);
  s.started = 0;
  s.recorded = json::array();
  s.answers = json::array();
  s.nextAnswer = 0;
}

}  // namespace

HttpArrivals::Mode HttpArrivals::mode() {
  std::lock_guard lock(S().mutex);
  return S().mode;
}

void HttpArrivals::Record() {
  std::vector<Held> arrived;
  std::map<int, std::shared_ptr<HttpTransfer>> waiting;
  // Taken after the two containers are declared: locals die in reverse order, so the lock is
  // released before the old callbacks are destroyed.
  std::lock_guard lock(S().mutex);
  Clear(S(), arrived, waiting);
  S().mode = Mode::Record;
}

void HttpArrivals::Replay(const json& answers) {
  if (!answers.is_array()) throw std::invalid_argument("HTTP answers: expected an array");
  // Deliver looks only at the next answer, so frames may repeat but not fall: 3, 3, 7 passes,
  // while 3, 2 is refused. Starting from 0 also refuses a negative first frame.
  int64_t last = 0;
  for (size_t i = 0; i < answers.size(); ++i) {
    const json& a = answers[i];
    std::string where = "HTTP answer " + std::to_string(i);
    if (!a.is_object() || !a.contains("transfer") || !a["transfer"].is_number_integer() || !a.contains("frame") ||
        !a["frame"].is_number_integer() || a["frame"].get<int64_t>() < last || !a.contains("result"))
      throw std::invalid_argument(where + ": expected {\"transfer\", \"frame\", \"result\"} with frames in order");
    try {
      // A trial conversion whose result is dropped; it makes a malformed answer fail here, before
      // any state changes, and not in the middle of a run.
      ResultFromJson(a["result"]);
    } catch (const std::exception& e) {
      throw std::invalid_argument(where + ": " + e.what());
    }
    last = a["frame"].get<int64_t>();
  }
  std::vector<Held> arrived;
  std::map<int, std::shared_ptr<HttpTransfer>> waiting;
  std::lock_guard lock(S().mutex);
  Clear(S(), arrived, waiting);
  S().answers = answers;
  S().mode = Mode::Replay;
}

void HttpArrivals::Direct() {
  // Callbacks are destroyed outside the lock: their captures may start or end transfers.
  std::vector<Held> arrived;
  std::map<int, std::shared_ptr<HttpTransfer>> waiting;
  {
    std::lock_guard lock(S().mutex);
    Clear(S(), arrived, waiting);
    S().mode = Mode::Direct;
  }
}

HttpTransfer::CompleteFn HttpArrivals::Hold(const HttpRequest& request, HttpTransfer::CompleteFn onComplete) {
  int number;
  {
    std::lock_guard lock(S().mutex);
    // Numbers are given at the start of a transfer, not at its end, because finishing order varies
    // between runs. The third transfer started gets 2 whenever it completes.
    number = S().started++;
  }
  return [number, destination = request.destination, onComplete = std::move(onComplete)](HttpResult result) mutable {
    {
      std::lock_guard lock(S().mutex);
      if (S().mode == Mode::Record) {
        S().arrived.push_back({number, std::move(onComplete), std::move(result), destination});
        return;
      }
    }
    if (onComplete) onComplete(std::move(result));  // no longer recording: as any transfer
  };
}

void HttpArrivals::Answer(std::shared_ptr<HttpTransfer> transfer) {
  std::lock_guard lock(S().mutex);
  S().waiting[S().started++] = std::move(transfer);
}

void HttpArrivals::Deliver(int64_t frame) {
  State& s = S();
  std::unique_lock lock(s.mutex);
  if (s.mode == Mode::Record) {
    std::vector<Held> due;
    // Taking the whole batch leaves the shared list empty, so a result that comes in while the
    // callbacks run waits for the next Deliver.
    due.swap(s.arrived);
    std::sort(due.begin(), due.end(), [](const Held& a, const Held& b) { return a.transfer < b.transfer; });
    for (auto& h : due) {
      json entry = {{"transfer", h.transfer}, {"frame", frame}, {"result", ResultToJson(h.result)}};
      std::error_code ec;
      // On failure file_size returns the largest possible value, so a file that has gone missing
      // fails the size test and is left out.
      if (h.result.ok() && !h.destination.empty() && std::filesystem::file_size(h.destination, ec) <= kMaxRecordedFile)
        if (auto bytes = ReadWholeFile(h.destination)) entry["file"] = Base64Encode(*bytes);
      s.recorded.push_back(std::move(entry));
    }
    // Callbacks run unlocked because they may start transfers, and Hold takes this same mutex.
    lock.unlock();
    for (auto& h : due)
      if (h.onComplete) h.onComplete(std::move(h.result));
    return;
  }
  if (s.mode != Mode::Replay) return;
  while (s.nextAnswer < s.answers.size() && s.answers[s.nextAnswer]["frame"].get<int64_t>() <= frame) {
    // A copy, since the stored answers can be replaced while the lock is released below.
    json answer = s.answers[s.nextAnswer++];
    auto it = s.waiting.find(answer["transfer"].get<int>());
    if (it == s.waiting.end()) continue;  // the replay went another way: that transfer was never started
    std::shared_ptr<HttpTransfer> transfer = std::move(it->second);
    s.waiting.erase(it);
    lock.unlock();
    HttpResult result = ResultFromJson(answer["result"]);
    // The file is written before the callback runs, as the callback may open it straight away.
    if (answer.contains("file") && !transfer->m_request.destination.empty())
      WriteFileAtomically(transfer->m_request.destination, *Base64Decode(answer["file"].get<std::string>()));
    auto onComplete = std::move(transfer->m_onComplete);
    transfer->m_onProgress = nullptr;
    if (onComplete) onComplete(std::move(result));
    transfer->m_done.store(true);
    lock.lock();
  }
}

json HttpArrivals::recorded() {
  std::lock_guard lock(S().mutex);
  return S().recorded;
}

}  // namespace Platform
