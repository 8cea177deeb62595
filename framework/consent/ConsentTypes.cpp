/*
 * Converts consent types and statuses between enums, text, stored integers and JSON, with one name
 * table per enum serving both printing and parsing. The parsers give nullopt for the whole value
 * rather than a partial result, and ReadConsentType turns that into a failure of the field. Only
 * StatusFromStored is lenient and maps bad numbers to Unknown.
 */
#include "framework/consent/ConsentTypes.h"

#include <nlohmann/json.hpp>

#include "framework/core/EnumText.h"

namespace Vantor::Privacy {

namespace {
// Values must match the enum in the header. The names also end up in preference keys through
// ToString, so renaming one loses the answers stored under it.
constexpr EnumMember kTypeMembers[] = {{0, "None"},      {1, "PrivacyPolicy"},         {2, "Analytics"},
                                       {4, "Profiling"}, {8, "AdvertisingIdentifier"}, {16, "Over16YearsOld"},
                                       {31, "All"}};
constexpr EnumMember kStatusMembers[] = {{0, "Unknown"}, {1, "Granted"}, {2, "Denied"}};

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::optional<ConsentType> FromName(std::string_view name) {
  for (auto& m : kTypeMembers)
    if (m.name == name) return ConsentType(m.value);
  return std::nullopt;
}
}  // namespace

// False for None, All and combinations: 6, Analytics with Profiling, equals none of the five
// flags.
bool IsSingleConsentType(ConsentType type) {
  for (auto t : kSingleConsentTypes)
    if (t == type) return true;
  return false;
}

std::string ToString(ConsentType type) { return FlagsToString(static_cast<uint32_t>(type), kTypeMembers); }
std::string ToString(ConsentStatus status) { return EnumToString(static_cast<int32_t>(status), kStatusMembers); }

ConsentStatus StatusFromStored(int64_t value) {
  return value >= 0 && value <= 2 ? ConsentStatus(static_cast<int32_t>(value)) : ConsentStatus::Unknown;
}

std::optional<ConsentType> ParseConsentType(const nlohmann::json& value) {
  if (value.is_number_integer()) {
    int64_t n = value.get<int64_t>();
    // Limits the number to 32 bits but not to known flags, so 32 is accepted. An unsigned value
    // too large for int64_t turns negative and is rejected too.
    if (n < 0 || n > 0xFFFFFFFFll) return std::nullopt;
    return ConsentType(static_cast<uint32_t>(n));
  }
  std::vector<std::string> names;
  if (value.is_string()) {
    std::string_view text = value.get_ref<const std::string&>();
    // The <= also yields the empty piece after a final separator, so "Analytics," is rejected as a
    // whole. "Analytics | Profiling" gives two trimmed names and the mask 2 | 4 = 6.
    for (size_t start = 0; start <= text.size();) {
      size_t sep = text.find_first_of(",|", start);
      if (sep == std::string_view::npos) sep = text.size();
      names.emplace_back(Trim(text.substr(start, sep - start)));
      start = sep + 1;
    }
  } else if (value.is_array()) {
    for (auto& item : value) {
      if (!item.is_string()) return std::nullopt;
      // List items are neither split nor trimmed, so each must be one exact name.
      names.push_back(item.get<std::string>());
    }
  } else {
    return std::nullopt;
  }
  // An empty list stays None, which is a valid result.
  ConsentType mask = ConsentType::None;
  for (auto& n : names) {
    auto one = FromName(n);
    if (!one) return std::nullopt;
    mask |= *one;
  }
  return mask;
}

std::optional<ConsentStatus> ParseConsentStatus(const nlohmann::json& value) {
  if (value.is_number_integer()) {
    int64_t n = value.get<int64_t>();
    if (n < 0 || n > 2) return std::nullopt;
    return ConsentStatus(static_cast<int32_t>(n));
  }
  if (value.is_string())
    for (auto& m : kStatusMembers)
      if (m.name == value.get_ref<const std::string&>()) return ConsentStatus(m.value);
  return std::nullopt;
}

ConsentType ReadConsentType(const NodeReader& reader, std::string_view field, ConsentType fallback) {
  // The fallback is for an absent field only; a malformed value fails instead. The dereference at
  // the end relies on Fail not returning.
  if (!reader.Has(field)) return fallback;
  auto parsed = ParseConsentType(reader.object().at(std::string(field)));
  if (!parsed)
    reader.Fail(field,
                "consent types (a number, or names among PrivacyPolicy, Analytics, Profiling, AdvertisingIdentifier, "
                "Over16YearsOld, All, None)");
  return *parsed;
}

}  // namespace Vantor::Privacy
