#pragma once
// The device's two-letter country code from the native utility plugin's three-letter one.
#include <string>

namespace Mireo::VidavIzudid {

class DeviceRegionMechanism {
 public:
  std::string GetDeviceLocalization() const;
  // Upper-cased and looked up in a fixed table; anything else (or nothing) is "US".
  static std::string ConvertISO3ToISO2(const std::string& iso3);
};

}  // namespace Mireo::VidavIzudid
