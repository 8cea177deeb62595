/*
 * Makes file names and hash numbers out of server URLs. Both name functions take the raw last path
 * segment and replace what a file name may not hold; the stem is cut at its last dot before that
 * replacement. The hash takes the whole text instead, turned into UTF-16 units first, so non-ASCII
 * text is hashed by unit and not by byte.
 */
#include "framework/assets/UrlNames.h"

#include <vector>

namespace Vantor::Assets {

namespace {
constexpr size_t kMaxNameLength = 96;  // leaves room for "_<hash><ext>.meta" within NAME_MAX

bool Allowed(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
}

// The raw last segment of the URL's path.
std::string_view LastSegment(std::string_view url) {
  // The query goes before the slash search, so "a/b.png?u=x/y" gives "b.png" and not "y".
  size_t end = url.find_first_of("?#");
  if (end != std::string_view::npos) url = url.substr(0, end);
  size_t slash = url.find_last_of("/\\");
  return slash == std::string_view::npos ? url : url.substr(slash + 1);
}

std::string Sanitise(std::string_view raw) {
  std::string name;
  for (char c : raw) name.push_back(Allowed(c) ? c : '_');
  // An empty name passes this test too but has nothing to replace, so it stays empty and
  // UrlFileName supplies "_".
  if (name.find_first_not_of('.') == std::string::npos)
    for (char& c : name) c = '_';  // "." and ".." (and "...") name no real file
  if (name.size() > kMaxNameLength) name.resize(kMaxNameLength);
  return name;
}

// UTF-8 to UTF-16 code units; a byte that starts no valid sequence becomes U+FFFD.
std::vector<uint16_t> Utf16Units(std::string_view s) {
  std::vector<uint16_t> out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    uint32_t cp = 0xFFFD;
    size_t len = 1;
    if (b < 0x80) {
      cp = b;
    } else if ((b >> 5) == 0x6 || (b >> 4) == 0xE || (b >> 3) == 0x1E) {
      len = (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : 4;
      uint32_t v = b & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
      bool ok = i + len <= s.size();
      for (size_t k = 1; ok && k < len; ++k) {
        auto c = static_cast<unsigned char>(s[i + k]);
        if ((c >> 6) != 0x2) ok = false;
        v = (v << 6) | (c & 0x3F);
      }
      // Smallest value for each length, indexed by len; it rejects overlong forms such as C0 80,
      // which decodes to 0, below 0x80.
      static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
      if (ok && v >= kMin[len] && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) {
        cp = v;
      } else {
        // Only the lead byte is consumed: E2 82 41 gives U+FFFD twice and then "A".
        len = 1;
      }
    }
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600 here, which becomes the pair 0xD83D, 0xDE00.
      cp -= 0x10000;
      out.push_back(static_cast<uint16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<uint16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<uint16_t>(cp));
    }
    i += len;
  }
  return out;
}
}  // namespace

std::string UrlFileName(std::string_view url) {
  std::string name = Sanitise(LastSegment(url));
  return name.empty() ? "_" : name;
}

std::string UrlFileStem(std::string_view url) {
  std::string_view raw = LastSegment(url);
  size_t dot = raw.find_last_of('.');
  // "a.tar.gz" gives "a.tar"; ".png" gives an empty stem.
  if (dot != std::string_view::npos) raw = raw.substr(0, dot);
  return Sanitise(raw);
}

int32_t StableStringHash(std::string_view text) {
  // Unsigned arithmetic wraps by definition; the result is read back as signed.
  uint32_t h1 = 5381, h2 = 5381;
  std::vector<uint16_t> units = Utf16Units(text);
  // A zero unit ends the hash, so text after an embedded NUL does not count.
  for (size_t i = 0; i < units.size() && units[i] != 0; i += 2) {
    h1 = (h1 * 33u) ^ units[i];
    if (i + 1 >= units.size() || units[i + 1] == 0) break;
    h2 = (h2 * 33u) ^ units[i + 1];
  }
  return static_cast<int32_t>(h1 + h2 * 1566083941u);
}

uint32_t AbsoluteHash(int32_t hash) {
  // Negating INT32_MIN would overflow in 32 bits, so it is widened first.
  return hash < 0 ? static_cast<uint32_t>(-(static_cast<int64_t>(hash))) : static_cast<uint32_t>(hash);
}

}  // namespace Vantor::Assets
