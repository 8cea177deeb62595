#pragma once
// The installed-apps probe: whether the social network's apps are on the device.
#include <string>

namespace Mireo::VidavIzudid {

class WhitelistMechanism {
 public:
  // A package has a launch intent; a failing query counts as not installed.
  static bool HasApp(const std::string& productName);
  static bool IsFbInstalled();
};

}  // namespace Mireo::VidavIzudid
