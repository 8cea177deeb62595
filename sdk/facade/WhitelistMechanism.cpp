/*
 * Answers whether given packages can be launched on the device, and treats any one of the social
 * network's four packages as proof that it is installed.
 */
#include "sdk/facade/WhitelistMechanism.h"

#include <stdexcept>

#include "platform/packages/PackageManager.h"

namespace Mireo::VidavIzudid {

bool WhitelistMechanism::HasApp(const std::string& productName) {
  try {
    return Platform::PackageManager::HasLaunchIntentForPackage(productName);
  } catch (const std::runtime_error&) {
    // Only std::runtime_error and types derived from it become "not installed"; other exceptions
    // reach the caller.
    return false;
  }
}

bool WhitelistMechanism::IsFbInstalled() {
  for (const char* package : {"com.facebook.katana", "com.facebook.lite", "com.facebook.orca", "com.facebook.mlite"})
    if (HasApp(package)) return true;
  return false;
}

}  // namespace Mireo::VidavIzudid
