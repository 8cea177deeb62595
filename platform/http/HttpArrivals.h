#pragma once
// Where HTTP answers meet the frame loop in recorded and replayed runs. Normally a
// transfer's completion runs on the worker the moment it ends, at whatever frame that
// is. While a run is recorded, completions wait for the next frame boundary and the
// recording keeps, for each transfer in the order they were started, the frame it was
// delivered at and the answer itself (status, headers, body, the downloaded file). A
// replay asks the network nothing: each transfer is answered from the recording at its
// recorded frame, so the run sees the same answers at the same frames without the server.
#include <cstdint>
#include <nlohmann/json_fwd.hpp>

#include "platform/http/HttpClient.h"

namespace Platform {

class HttpArrivals {
 public:
  enum class Mode { Direct, Record, Replay };
  static Mode mode();
  static void Record();
  // `answers` as recorded(); throws std::invalid_argument naming what is wrong.
  static void Replay(const nlohmann::json& answers);
  // Back to completions on the worker; answers still waiting are dropped.
  static void Direct();

  // On the main thread at a frame boundary: hands over what is due at `frame`.
  static void Deliver(int64_t frame);
  // What was delivered so far, in delivery order: [{"transfer", "frame", "result"}].
  static nlohmann::json recorded();

 private:
  friend class HttpClient;
  // HttpClient::Start in Record mode: the completion waits for a frame boundary.
  static HttpTransfer::CompleteFn Hold(const HttpRequest& request, HttpTransfer::CompleteFn onComplete);
  // HttpClient::Start in Replay mode: the transfer is answered from the recording.
  static void Answer(std::shared_ptr<HttpTransfer> transfer);
};

}  // namespace Platform
