#pragma once
// Stand-in for the device's locale and the running package. The locale comes from a
// setting (--locale de_AT) or the process environment: LC_ALL, then LC_MESSAGES, then
// LANG, the first that is set deciding ("de_AT.UTF-8" is language "de", country "AT";
// "C" and "POSIX" mean no locale). Language and region codes are checked against the
// ISO 639-1 and ISO 3166-1 alpha-2 tables.
#include <optional>
#include <string>
#include <string_view>

namespace Platform {

struct LocaleInfo {
  std::string language;  // lower case, e.g. "de"; may be empty
  std::string country;   // upper case, e.g. "AT"; may be empty
  bool operator==(const LocaleInfo&) const = default;
};

struct DeviceLocale {
  // The device's default locale, or none.
  static std::optional<LocaleInfo> Current();
  // "de_AT", "de-AT", "de_AT.UTF-8@euro", "de"; none for "", "C" and "POSIX".
  static std::optional<LocaleInfo> Parse(std::string_view spec);
  // Replaces what the environment says (none: back to the environment). Throws
  // std::invalid_argument for a language or country that is not an ISO code.
  static void SetOverride(std::optional<std::string> spec);

  static bool IsLanguageCode(std::string_view twoLetters);  // ISO 639-1, lower case
  static bool IsRegionCode(std::string_view twoLetters);    // ISO 3166-1 alpha-2, upper case

  // The running application's package name (a setting).
  static std::string PackageName();
  static void SetPackageName(std::string name);
};

}  // namespace Platform
