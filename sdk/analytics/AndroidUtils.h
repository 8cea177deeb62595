#pragma once
// Android helpers of the SDK: the Google-services check (asked once per process), the
// storefront, system properties and the conversion of analytics parameters to a bundle.
#include <any>
#include <map>
#include <string>

#include "platform/bridge/JavaBridge.h"

namespace Mireo::VidavIzudid {

class AndroidUtils {
 public:
  enum class Storefront { GooglePlayStore = 0, HuaweiAppGallery = 1 };

  static bool IsHmsOnly();
  static Storefront GetCurrentStorefront();
  static std::string GetProp(const std::string& key);
  // By the value's exact type: text, bool, 32-bit and 64-bit integers, single and double;
  // empty values and other types are left out.
  static Platform::JavaObject CreateAndroidBundleFromDictionary(const std::map<std::string, std::any>& values);

  // The cached answer forgotten (tests, a new process).
  static void ResetCache();

 private:
  static inline bool hmsOnlyCached = false;
  static inline bool hmsOnlyValue = false;
};

}  // namespace Mireo::VidavIzudid
