#pragma once
// An HTTP transfer as a task that completes on the main thread: the client's worker
// hands its result over through ThreadUtility, so continuations never run on the worker.
#include "framework/core/Task.h"
#include "platform/http/HttpClient.h"

namespace Vantor::CrossPromo {

Task<Platform::HttpResult> SendOnMainThread(Platform::HttpRequest request);

// Text of a header value or body for a log line: control characters shown as '?', at most
// `limit` bytes.
std::string ForLog(std::string_view text, size_t limit = 2048);

}  // namespace Vantor::CrossPromo
