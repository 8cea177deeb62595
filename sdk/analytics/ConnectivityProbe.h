#pragma once
// Whether the device is online, asked before an ad failure is reported: an HTTP GET to
// the probe address (a setting of the stand-ins; a loopback server in tests), or, with
// no address set, the device's reachability. The answer arrives on the main thread.
#include <functional>
#include <string>

namespace Mireo::VidavIzudid {

class ConnectivityProbe {
 public:
  static void Check(std::function<void(bool online)> answer);
  // Empty: the device's reachability.
  static std::string Address();
};

}  // namespace Mireo::VidavIzudid
