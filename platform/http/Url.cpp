/*
 * Parses and edits URLs with libcurl's URL API and tells whether a host means this machine. Both
 * URL functions open their own Handle, which frees the curl object on every return path, and hand
 * out copied strings. Text that curl rejects gives nullopt rather than an exception.
 */
#include "platform/http/Url.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <algorithm>
#include <cctype>

namespace Platform {

namespace {
struct Handle {
  CURLU* u = curl_url();
  ~Handle() { curl_url_cleanup(u); }
  // curl allocates the text, so it is copied and then released with curl_free; an absent part
  // gives nullopt.
  std::optional<std::string> Get(CURLUPart part) const {
    char* text = nullptr;
    if (curl_url_get(u, part, &text, 0) != CURLUE_OK || !text) return std::nullopt;
    std::string out(text);
    curl_free(text);
    return out;
  }
};
}  // namespace

std::optional<UrlParts> ParseUrl(const std::string& url) {
  Handle h;
  // The flag also admits schemes libcurl cannot transfer, so the caller gets to see them.
  if (!h.u || curl_url_set(h.u, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) return std::nullopt;
  UrlParts parts;
  parts.scheme = h.Get(CURLUPART_SCHEME).value_or("");
  std::transform(parts.scheme.begin(), parts.scheme.end(), parts.scheme.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  parts.host = h.Get(CURLUPART_HOST).value_or("");
  // "[::1]" becomes "::1", the form inet_pton reads in IsLoopbackHost.
  if (parts.host.size() >= 2 && parts.host.front() == '[' && parts.host.back() == ']')
    parts.host = parts.host.substr(1, parts.host.size() - 2);
  parts.port = h.Get(CURLUPART_PORT).value_or("");
  parts.path = h.Get(CURLUPART_PATH).value_or("/");
  parts.query = h.Get(CURLUPART_QUERY).value_or("");
  return parts;
}

std::optional<std::string> ReplacePath(const std::string& base, const std::string& path) {
  Handle h;
  if (!h.u || curl_url_set(h.u, CURLUPART_URL, base.c_str(), 0) != CURLUE_OK) return std::nullopt;
  std::string p = path.empty() || path.front() != '/' ? "/" + path : path;
  if (curl_url_set(h.u, CURLUPART_PATH, p.c_str(), 0) != CURLUE_OK) return std::nullopt;
  // A null value removes the part; otherwise the base's query and fragment would stay in the
  // result.
  curl_url_set(h.u, CURLUPART_QUERY, nullptr, 0);
  curl_url_set(h.u, CURLUPART_FRAGMENT, nullptr, 0);
  return h.Get(CURLUPART_URL);
}

bool IsLoopbackHost(const std::string& host) {
  std::string h = host;
  std::transform(h.begin(), h.end(), h.begin(), [](unsigned char c) { return std::tolower(c); });
  if (h == "localhost") return true;
  in_addr v4{};
  if (inet_pton(AF_INET, h.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  if (inet_pton(AF_INET6, h.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
  return false;
}

}  // namespace Platform
