/*
 * Hands a download to the HTTP client and keeps the latest result and transfer in one
 * mutex-guarded block. The completion callback shares ownership of that block, so a result can
 * still be stored after this object is gone. The getters take the same mutex because the result is
 * written from the transfer's callback.
 */
#include "framework/assets/CoreWebClient.h"

namespace Vantor::Web {

CoreWebClient::CoreWebClient(Platform::HttpClient& http) : m_http(http) {}

CoreWebClient::~CoreWebClient() { CancelAsync(); }

void CoreWebClient::DownloadFileAsync(const std::string& url, const std::string& path, ProgressFn progress,
                                      CompletedFn completed) {
  Platform::HttpRequest request;
  request.url = url;
  request.destination = path;
  request.inactivityTimeout = std::chrono::milliseconds(timeout > 0 ? timeout : DefaultTimeout);
  auto onProgress = [progress = std::move(progress)](const Platform::HttpProgress& p) {
    if (!progress) return;
    // A total of 0 reports 0 percent; 512 of 2048 bytes gives 25, and the cap keeps the value at
    // 100 if more arrives than was announced.
    int percentage = p.total > 0 ? static_cast<int>(std::min<uint64_t>(100, p.received * 100 / p.total)) : 0;
    progress(percentage, p.received, p.total);
  };
  auto onComplete = [inner = m_inner, completed = std::move(completed)](Platform::HttpResult result) {
    {
      std::lock_guard lock(inner->mutex);
      inner->last = result;
    }
    // Runs after the lock is released, so the callback can use the getters without deadlock.
    if (completed) completed(result);
  };
  auto transfer = m_http.Start(std::move(request), std::move(onProgress), std::move(onComplete));
  std::lock_guard lock(m_inner->mutex);
  m_inner->transfer = std::move(transfer);
}

void CoreWebClient::CancelAsync() {
  std::shared_ptr<Platform::HttpTransfer> transfer;
  {
    std::lock_guard lock(m_inner->mutex);
    // The copy keeps the transfer alive while Cancel runs outside the mutex, which the completion
    // callback also needs.
    transfer = m_inner->transfer;
  }
  if (transfer) transfer->Cancel();
}

bool CoreWebClient::IsBusy() const {
  std::lock_guard lock(m_inner->mutex);
  return m_inner->transfer && m_inner->transfer->busy();
}

int CoreWebClient::StatusCode() const {
  std::lock_guard lock(m_inner->mutex);
  return m_inner->last && m_inner->last->status > 0 ? m_inner->last->status : 400;
}

std::string CoreWebClient::GetResponseHeader(std::string_view name) const {
  std::lock_guard lock(m_inner->mutex);
  return m_inner->last ? m_inner->last->Header(name) : std::string();
}

std::optional<Platform::HttpResult> CoreWebClient::response() const {
  std::lock_guard lock(m_inner->mutex);
  return m_inner->last;
}

}  // namespace Vantor::Web
