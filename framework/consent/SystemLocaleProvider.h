#pragma once
// The device's culture and region, read once when the application loads.
#include <string>

namespace Vantor {

struct CultureInfo {
  std::string name;                      // "de-AT", "de"; empty for the invariant culture
  std::string twoLetterISOLanguageName;  // "de"; "iv" for the invariant culture
  static CultureInfo Invariant() { return {"", "iv"}; }
  bool operator==(const CultureInfo&) const = default;
};

struct RegionInfo {
  std::string name;  // ISO 3166-1 alpha-2, "AT"
  bool operator==(const RegionInfo&) const = default;
};

class SystemLocaleProvider {
 public:
  static CultureInfo GetCultureInfo();
  static void SetCultureInfo(CultureInfo culture);
  static RegionInfo GetRegionInfo();
  static void SetRegionInfo(RegionInfo region);

  // From the device locale: the region of its country (the process's region when the
  // country is not a region), the culture "language-COUNTRY" (the language alone when
  // the pair is not a culture); without a locale the process's culture and region.
  static void Initialize();

  // What the process runs with when the device says nothing usable.
  static CultureInfo ProcessCurrentCulture() { return CultureInfo::Invariant(); }
  static RegionInfo ProcessCurrentRegion() { return {"US"}; }
};

}  // namespace Vantor
