#pragma once
// URLs taken apart by libcurl's parser, so that a host is read the way the transfer will
// read it (no text searches on whole URLs).
#include <optional>
#include <string>

namespace Platform {

struct UrlParts {
  std::string scheme;  // lower case
  std::string host;    // without brackets for IPv6
  std::string port;    // empty when not given
  std::string path;    // "/" at least
  std::string query;   // without "?", empty when absent
};

// None for text that is not an absolute URL.
std::optional<UrlParts> ParseUrl(const std::string& url);
// The URL with its path (and query) replaced by `path`, e.g. "https://h/x/y" + "api/queue"
// → "https://h/api/queue". None when `base` is not a URL.
std::optional<std::string> ReplacePath(const std::string& base, const std::string& path);
// 127.0.0.0/8, ::1 and "localhost".
bool IsLoopbackHost(const std::string& host);

}  // namespace Platform
