#include "platform/plist/PropertyList.h"

#include <plist/plist.h>

#include <charconv>
#include <cstdint>
#include <ctime>
#include <memory>
#include <nlohmann/json.hpp>

namespace Platform {

namespace {

struct PlistFree {
  void operator()(plist_t p) const { plist_free(p); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

std::string Base64(const char* data, uint64_t length) {
  static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (uint64_t i = 0; i < length; i += 3) {
    uint32_t n = static_cast<uint8_t>(data[i]) << 16;
    if (i + 1 < length) n |= static_cast<uint8_t>(data[i + 1]) << 8;
    if (i + 2 < length) n |= static_cast<uint8_t>(data[i + 2]);
    out += alphabet[(n >> 18) & 63];
    out += alphabet[(n >> 12) & 63];
    out += i + 1 < length ? alphabet[(n >> 6) & 63] : '=';
    out += i + 2 < length ? alphabet[n & 63] : '=';
  }
  return out;
}

std::string RealText(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

nlohmann::json ToJson(plist_t node);

// Walks a dictionary's entries. The library's own walk asserts (aborts the process) on a
// key that is not text, which a binary file can make, so keys are checked first and a
// dictionary holding one is refused with the file (WellFormed).
template <class F>
void ForEachEntry(plist_t dict, F visit) {
  plist_dict_iter it = nullptr;
  plist_dict_new_iter(dict, &it);
  for (uint32_t i = 0, n = plist_dict_get_size(dict); i < n; ++i) {
    plist_t value = nullptr;
    plist_dict_next_item(dict, it, nullptr, &value);
    if (!value) break;
    char* key = nullptr;
    plist_get_key_val(plist_dict_item_get_key(value), &key);
    visit(key ? key : "", value);
    free(key);
  }
  free(it);
}

// Nesting deeper than this reads as unreadable rather than exhausting the stack.
constexpr int kMaxDepth = 64;

bool WellFormed(plist_t node, int depth = 0) {
  if (depth > kMaxDepth) return false;
  switch (plist_get_node_type(node)) {
    case PLIST_ARRAY:
      for (uint32_t i = 0; i < plist_array_get_size(node); ++i) {
        plist_t item = plist_array_get_item(node, i);
        if (!item || !WellFormed(item, depth + 1)) return false;
      }
      return true;
    case PLIST_DICT: {
      plist_dict_iter it = nullptr;
      plist_dict_new_iter(node, &it);
      bool ok = true;
      for (uint32_t i = 0, n = plist_dict_get_size(node); ok && i < n; ++i) {
        plist_t value = nullptr;
        plist_dict_next_item(node, it, nullptr, &value);
        plist_t key = value ? plist_dict_item_get_key(value) : nullptr;
        ok = key && plist_get_node_type(key) == PLIST_KEY && WellFormed(value, depth + 1);
      }
      free(it);
      return ok;
    }
    default: return true;
  }
}

std::string TextOf(plist_t node) {
  switch (plist_get_node_type(node)) {
    case PLIST_STRING: {
      const char* s = plist_get_string_ptr(node, nullptr);
      return s ? s : "";
    }
    case PLIST_BOOLEAN: {
      uint8_t b = 0;
      plist_get_bool_val(node, &b);
      return b ? "TRUE" : "FALSE";
    }
    case PLIST_UINT: {
      // Property-list integers are signed 64-bit; this library hands them out unsigned.
      uint64_t v = 0;
      plist_get_uint_val(node, &v);
      return std::to_string(static_cast<int64_t>(v));
    }
    case PLIST_REAL: {
      double v = 0;
      plist_get_real_val(node, &v);
      return RealText(v);
    }
    case PLIST_DATE: {
      // Seconds since 2001-01-01, the property-list epoch.
      int32_t sec = 0, usec = 0;
      plist_get_date_val(node, &sec, &usec);
      std::time_t t = static_cast<std::time_t>(sec) + 978307200;
      std::tm tm{};
      gmtime_r(&t, &tm);
      char buf[32];
      std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
      return buf;
    }
    case PLIST_DATA: {
      uint64_t length = 0;
      const char* data = plist_get_data_ptr(node, &length);
      return data ? Base64(data, length) : "";
    }
    case PLIST_ARRAY:
    // A string inside may be any bytes: a configuration is no reason to stop the start.
    case PLIST_DICT: return ToJson(node).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    default: return "";
  }
}

nlohmann::json ToJson(plist_t node) {
  switch (plist_get_node_type(node)) {
    case PLIST_ARRAY: {
      nlohmann::json a = nlohmann::json::array();
      for (uint32_t i = 0; i < plist_array_get_size(node); ++i) a.push_back(ToJson(plist_array_get_item(node, i)));
      return a;
    }
    case PLIST_DICT: {
      nlohmann::json o = nlohmann::json::object();
      ForEachEntry(node, [&](const char* key, plist_t value) { o[key] = ToJson(value); });
      return o;
    }
    case PLIST_BOOLEAN: {
      uint8_t b = 0;
      plist_get_bool_val(node, &b);
      return b != 0;
    }
    default: return TextOf(node);
  }
}

}  // namespace

const char* StatusName(PropertyListDictionary::Status status) {
  switch (status) {
    case PropertyListDictionary::Status::Ok: return "ok";
    case PropertyListDictionary::Status::Unreadable: return "unreadable";
    case PropertyListDictionary::Status::NotDictionary: return "not a dictionary";
  }
  return "unreadable";
}

PropertyListDictionary ReadPropertyListDictionary(const std::string& bytes) {
  PropertyListDictionary out;
  if (bytes.empty()) return out;
  plist_t root = nullptr;
  plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
  if (!root) return out;
  PlistPtr owner(root);
  if (plist_get_node_type(root) != PLIST_DICT) {
    out.status = PropertyListDictionary::Status::NotDictionary;
    return out;
  }
  if (!WellFormed(root)) return out;
  if (plist_is_binary(bytes.data(), static_cast<uint32_t>(bytes.size()))) {
    // A binary key may hold a zero byte, on which the library's key reader aborts; the
    // XML form of the same tree cannot, so read that instead and refuse what it shows.
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root, &xml, &length);
    std::string text = xml ? std::string(xml, length) : std::string();
    plist_to_xml_free(xml);
    if (text.empty() || text.find('\0') != std::string::npos) return out;
    plist_t reread = nullptr;
    plist_from_xml(text.data(), static_cast<uint32_t>(text.size()), &reread);
    if (!reread) return out;
    owner.reset(reread);
    root = reread;
    if (plist_get_node_type(root) != PLIST_DICT || !WellFormed(root)) return out;
  }
  ForEachEntry(root, [&](const char* key, plist_t value) { out.values[key] = TextOf(value); });
  out.status = PropertyListDictionary::Status::Ok;
  return out;
}

}  // namespace Platform
