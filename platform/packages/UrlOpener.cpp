/*
 * Checks a URL, records it and passes it to an optional listener; it launches nothing itself. The
 * record and the listener are shared by the whole process under one mutex.
 */
#include "platform/packages/UrlOpener.h"
#include "platform/runtime/BoundedRecord.h"

#include <algorithm>
#include <cctype>
#include <mutex>

namespace Platform {

namespace {
std::mutex g_mutex;
BoundedRecord<std::string> g_opened;
std::function<void(const std::string&)> g_listener;

bool HasScheme(const std::string& url, std::string_view scheme) {
  if (url.size() <= scheme.size()) return false;
  for (size_t i = 0; i < scheme.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
  return true;
}
}  // namespace

bool UrlOpener::IsOpenable(const std::string& url) {
  // Refuses spaces, control characters and DEL anywhere in the URL.
  if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x21 || c == 0x7f; })) return false;
  return HasScheme(url, "http://") || HasScheme(url, "https://") || HasScheme(url, "market://");
}

bool UrlOpener::Open(const std::string& url) {
  if (!IsOpenable(url)) return false;
  std::function<void(const std::string&)> listener;
  {
    std::lock_guard lock(g_mutex);
    g_opened.push_back(url);
    listener = g_listener;
  }
  // Called on a copy after the lock is released, so a listener may call UrlOpener again without
  // deadlock.
  if (listener) listener(url);
  return true;
}

std::vector<std::string> UrlOpener::Opened() {
  std::lock_guard lock(g_mutex);
  return g_opened;
}

void UrlOpener::SetListener(std::function<void(const std::string&)> listener) {
  std::lock_guard lock(g_mutex);
  g_listener = std::move(listener);
}

void UrlOpener::Reset() {
  std::lock_guard lock(g_mutex);
  g_opened.clear();
  g_listener = nullptr;
}

}  // namespace Platform
