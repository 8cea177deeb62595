#pragma once
// Stand-in for the native utility plugin and the device facts it reads: whether the
// device has Huawei services but no Google services, the device's ISO 3166-1 alpha-3
// country code, Android system properties and the current activity's display metrics.
// Calls are recorded under the party "nativeutils".
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

namespace Platform::StandIns {

struct DisplayMetrics {
  int widthPixels = 0, heightPixels = 0;
  float xdpi = 0, ydpi = 0;
};

struct NativeUtilsSettings {
  bool hmsOnly = false;
  std::string countryIso3 = "DEU";  // empty: the plugin answers nothing
  // A 6.1-inch phone; none: the metrics cannot be read.
  std::optional<DisplayMetrics> display = DisplayMetrics{1080, 2340, 422.0f, 422.0f};
  std::map<std::string, std::string> properties;
  static NativeUtilsSettings Parse(const nlohmann::json& doc, const std::string& where,
                                   const NativeUtilsSettings& base);
};

class NativeUtils {
 public:
  static constexpr const char* kParty = "nativeutils";

  static void Configure(NativeUtilsSettings settings);
  static const NativeUtilsSettings& settings();

  static bool IsHmsOnly();
  static std::string GetCountryIso3();
  static std::string GetAndroidSystemProperty(const std::string& key);
  static std::optional<DisplayMetrics> GetDisplayMetrics();
  static void Reset();
};

}  // namespace Platform::StandIns
