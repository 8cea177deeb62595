/*
 * Holds one process-wide set of device facts and answers queries from it. Configure replaces the
 * whole set, usually with the result of Parse, which lays a JSON object over existing settings.
 * The four query methods record each call before answering, while settings() reads the same data
 * without leaving a record. Reset restores the defaults but does not clear the call log.
 */
#include "platform/sdks/nativeutils/NativeUtils.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/sdks/common/CallLog.h"

namespace Platform::StandIns {

namespace {
NativeUtilsSettings& S() {
  static NativeUtilsSettings s;
  return s;
}
[[noreturn]] void Bad(const std::string& where, const std::string& what) {
  throw std::invalid_argument(where + ": " + what);
}
}  // namespace

NativeUtilsSettings NativeUtilsSettings::Parse(const nlohmann::json& doc, const std::string& where,
                                               const NativeUtilsSettings& base) {
  if (!doc.is_object()) Bad(where, "expected an object of native utility settings");
  // Changes go into a copy, so a bad field throws without altering `base`.
  NativeUtilsSettings s = base;
  for (auto& [key, v] : doc.items()) {
    if (key == "hmsOnly") {
      if (!v.is_boolean()) Bad(where, "field 'hmsOnly': expected true or false, got " + v.dump());
      s.hmsOnly = v.get<bool>();
    } else if (key == "country") {
      if (!v.is_string()) Bad(where, "field 'country': expected a three-letter code, got " + v.dump());
      s.countryIso3 = v.get<std::string>();
    } else if (key == "display") {
      // null removes the metrics, so GetDisplayMetrics returns nothing; leaving the field out
      // keeps those of `base`.
      if (v.is_null()) {
        s.display.reset();
        continue;
      }
      if (!v.is_object()) Bad(where, "field 'display': expected {width, height, xdpi, ydpi} or null");
      DisplayMetrics m;
      // All four values are required together: {"width": 720} alone throws and is not merged with
      // the earlier display.
      for (const char* f : {"width", "height", "xdpi", "ydpi"})
        if (!v.contains(f) || !v[f].is_number() || v[f].get<double>() <= 0)
          Bad(where, std::string("field 'display.") + f + "': expected a positive number");
      // Pixel counts are stored whole, so a width of 1080.9 becomes 1080.
      m.widthPixels = v["width"].get<int>();
      m.heightPixels = v["height"].get<int>();
      m.xdpi = v["xdpi"].get<float>();
      m.ydpi = v["ydpi"].get<float>();
      s.display = m;
    } else if (key == "properties") {
      if (!v.is_object()) Bad(where, "field 'properties': expected an object of texts");
      for (auto& [k, p] : v.items()) {
        if (!p.is_string()) Bad(where, "field 'properties." + k + "': expected a text");
        // Merged key by key: properties already in `base` stay unless named here, and no value
        // given here can remove one.
        s.properties[k] = p.get<std::string>();
      }
    } else if (key != "party") {
      Bad(where, "unknown field '" + key + "' (expected hmsOnly, country, display, properties)");
    }
  }
  return s;
}

void NativeUtils::Configure(NativeUtilsSettings settings) { S() = std::move(settings); }
const NativeUtilsSettings& NativeUtils::settings() { return S(); }

bool NativeUtils::IsHmsOnly() {
  CallLog::Record(kParty, "IsHmsOnly");
  return S().hmsOnly;
}

std::string NativeUtils::GetCountryIso3() {
  CallLog::Record(kParty, "GetCountryIso3");
  return S().countryIso3;
}

std::string NativeUtils::GetAndroidSystemProperty(const std::string& key) {
  CallLog::Record(kParty, "GetAndroidSystemProperty", {{"key", key}});
  auto it = S().properties.find(key);
  // An unknown key gives an empty text, the same answer as a property set to an empty text.
  return it == S().properties.end() ? std::string() : it->second;
}

std::optional<DisplayMetrics> NativeUtils::GetDisplayMetrics() {
  CallLog::Record(kParty, "GetDisplayMetrics");
  return S().display;
}

void NativeUtils::Reset() { S() = NativeUtilsSettings{}; }

}  // namespace Platform::StandIns
