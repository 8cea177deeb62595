/*
 * Turns a package manager query into a yes or no for one ad, counting a query that throws as "not
 * installed".
 */
#include "framework/crosspromo/LocalAdFilter.h"

#include <exception>

#include "platform/packages/PackageManager.h"

namespace Vantor::CrossPromo {

bool LocalAdFilter::CanShowAd(const AdFilterArgs& args) {
  try {
    return !Platform::PackageManager::HasLaunchIntentForPackage(args.bundleId);
  } catch (const std::exception&) {
    return true;
  }
}

}  // namespace Vantor::CrossPromo
