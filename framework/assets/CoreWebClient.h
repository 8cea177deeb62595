#pragma once
// The framework's HTTP file client: one transfer at a time into a file, with the last
// response kept for its status and headers. Progress and completion arrive on the
// transfer's worker thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/http/HttpClient.h"

namespace Vantor::Web {

class CoreWebClient {
 public:
  static constexpr int DefaultTimeout = 60000;

  explicit CoreWebClient(Platform::HttpClient& http = Platform::HttpClient::Default());
  ~CoreWebClient();  // cancels a running transfer
  CoreWebClient(const CoreWebClient&) = delete;
  CoreWebClient& operator=(const CoreWebClient&) = delete;

  // Milliseconds without any received byte after which a transfer gives up.
  int timeout = DefaultTimeout;

  using ProgressFn = std::function<void(int percentage, uint64_t received, uint64_t total)>;
  using CompletedFn = std::function<void(const Platform::HttpResult& result)>;
  // Starts downloading `url` into `path`; the file appears only once complete.
  void DownloadFileAsync(const std::string& url, const std::string& path, ProgressFn progress, CompletedFn completed);
  void CancelAsync();
  bool IsBusy() const;

  // HTTP status of the last response; 400 when there is none.
  int StatusCode() const;
  // A header of the last response, empty when absent.
  std::string GetResponseHeader(std::string_view name) const;
  // The last completed transfer's result.
  std::optional<Platform::HttpResult> response() const;

 private:
  struct Inner {
    std::mutex mutex;
    std::optional<Platform::HttpResult> last;
    std::shared_ptr<Platform::HttpTransfer> transfer;
  };
  Platform::HttpClient& m_http;
  std::shared_ptr<Inner> m_inner = std::make_shared<Inner>();
};

}  // namespace Vantor::Web
