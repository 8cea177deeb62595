/*
 * Turns the HTTP client's callback into a task and shortens text for log lines.
 */
#include "framework/crosspromo/HttpTask.h"

#include "framework/core/ThreadUtility.h"

namespace Vantor::CrossPromo {

Task<Platform::HttpResult> SendOnMainThread(Platform::HttpRequest request) {
  TaskCompletionSource<Platform::HttpResult> source;
  // The lambda keeps its own copy of the source, so the task can still be completed after this
  // function's local one is gone.
  Platform::HttpClient::Default().Start(std::move(request), nullptr, [source](Platform::HttpResult result) {
    ThreadUtility::ExecuteOnMainThread(
        [source, result = std::move(result)]() mutable { source.TrySetResult(std::move(result)); });
  });
  return source.task();
}

std::string ForLog(std::string_view text, size_t limit) {
  std::string out;
  for (size_t i = 0; i < text.size() && i < limit; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    out.push_back(c == '\n' || c == '\t' || c >= 0x20 ? static_cast<char>(c) : '?');
  }
  // The dots come on top of `limit`: 300 bytes at a limit of 256 give 259.
  if (text.size() > limit) out += "...";
  return out;
}

}  // namespace Vantor::CrossPromo
