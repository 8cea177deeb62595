/*
 * Answers questions about the device and the installed package, and packs analytics parameters for
 * Java calls. Only the Google-services answer is cached.
 */
#include "sdk/analytics/AndroidUtils.h"

#include <cstdint>

#include "platform/locale/DeviceLocale.h"
#include "platform/sdks/nativeutils/NativeUtils.h"

namespace Mireo::VidavIzudid {

using Platform::JavaBridge;
using Platform::StandIns::NativeUtils;

bool AndroidUtils::IsHmsOnly() {
  // A separate flag marks the answer as known, so a cached false is not asked for again.
  if (!hmsOnlyCached) {
    hmsOnlyValue = NativeUtils::IsHmsOnly();
    hmsOnlyCached = true;
  }
  return hmsOnlyValue;
}

AndroidUtils::Storefront AndroidUtils::GetCurrentStorefront() {
  std::string id = Platform::DeviceLocale::PackageName();
  const std::string suffix = ".huawei";
  // The length check keeps the subtraction from wrapping on short names. For "com.game.huawei", 15
  // characters, the comparison starts at 8 and matches the suffix.
  bool huawei = id.size() >= suffix.size() && id.compare(id.size() - suffix.size(), suffix.size(), suffix) == 0;
  return huawei ? Storefront::HuaweiAppGallery : Storefront::GooglePlayStore;
}

std::string AndroidUtils::GetProp(const std::string& key) { return NativeUtils::GetAndroidSystemProperty(key); }

Platform::JavaObject AndroidUtils::CreateAndroidBundleFromDictionary(const std::map<std::string, std::any>& values) {
  Platform::JavaObject bundle = JavaBridge::NewObject("android.os.Bundle");
  for (auto& [key, value] : values) {
    if (!value.has_value()) continue;
    // The pointer form of any_cast gives null on another type instead of throwing, so the chain
    // tries one exact type after another. No numeric conversion happens: an unsigned value matches
    // no branch and is left out.
    if (auto* s = std::any_cast<std::string>(&value))
      JavaBridge::Call(bundle, "putString", {key, *s});
    else if (auto* c = std::any_cast<const char*>(&value)) {
      // Null and empty C strings are skipped, while an empty std::string is still written by the
      // branch above.
      if (*c && **c) JavaBridge::Call(bundle, "putString", {key, std::string(*c)});
    } else if (auto* b = std::any_cast<bool>(&value))
      JavaBridge::Call(bundle, "putBoolean", {key, *b});
    else if (auto* i = std::any_cast<int32_t>(&value))
      JavaBridge::Call(bundle, "putInt", {key, static_cast<int64_t>(*i)});
    else if (auto* l = std::any_cast<int64_t>(&value))
      JavaBridge::Call(bundle, "putLong", {key, *l});
    else if (auto* ll = std::any_cast<long long>(&value))
      JavaBridge::Call(bundle, "putLong", {key, static_cast<int64_t>(*ll)});
    else if (auto* f = std::any_cast<float>(&value))
      JavaBridge::Call(bundle, "putFloat", {key, static_cast<double>(*f)});
    else if (auto* d = std::any_cast<double>(&value))
      JavaBridge::Call(bundle, "putDouble", {key, *d});
  }
  return bundle;
}

void AndroidUtils::ResetCache() { hmsOnlyCached = hmsOnlyValue = false; }

}  // namespace Mireo::VidavIzudid
