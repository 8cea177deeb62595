/*
 * Holds one process-wide reachability value, which the --offline flag and the "network" scenario
 * step change through SetInternetReachability. Real changes are written to the events file, and
 * snapshots report the current value by name.
 */
#include "platform/network/Reachability.h"

#include <atomic>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/host/EventsFile.h"
#include "platform/host/Host.h"

namespace Platform {

namespace {
// Atomic, so it can be read and set from different threads without a lock.
std::atomic<NetworkReachability> g_reachability{NetworkReachability::ViaLocalAreaNetwork};
}

NetworkReachability Network::internetReachability() { return g_reachability.load(); }

void Network::SetInternetReachability(NetworkReachability reachability) {
  // exchange returns the old value in the same step as the write, so a change is recorded once
  // even with concurrent setters. Setting "lan" at startup records nothing, as that is the initial
  // value.
  if (g_reachability.exchange(reachability) != reachability)
    EventsFile::Write("network", {{"reachability", ReachabilityName(reachability)}});
}

const char* ReachabilityName(NetworkReachability reachability) {
  switch (reachability) {
    case NetworkReachability::NotReachable: return "none";
    case NetworkReachability::ViaCarrierDataNetwork: return "carrier";
    case NetworkReachability::ViaLocalAreaNetwork: return "lan";
  }
  // Reached only by a value outside the enum, such as one cast from an integer.
  return "none";
}

void RegisterNetworkModule(Host& host) {
  host.options().AddFlag("--offline", "the device reports no internet reachability",
                         [] { Network::SetInternetReachability(NetworkReachability::NotReachable); });
  host.scenario().Register(
      "network", "internet reachability: {\"reachable\": bool} or {\"via\": \"carrier\"|\"lan\"|\"none\"}",
      [](const nlohmann::json& step) {
        // A boolean "reachable" wins over "via": {"reachable": true, "via": "carrier"} gives lan.
        // A "reachable" of another type is ignored.
        if (step.contains("reachable") && step["reachable"].is_boolean()) {
          Network::SetInternetReachability(step["reachable"].get<bool>() ? NetworkReachability::ViaLocalAreaNetwork
                                                                         : NetworkReachability::NotReachable);
          return;
        }
        // A missing or non-string "via" becomes an empty string, which matches no name and ends in
        // the exception.
        std::string via = step.contains("via") && step["via"].is_string() ? step["via"].get<std::string>() : "";
        if (via == "carrier")
          Network::SetInternetReachability(NetworkReachability::ViaCarrierDataNetwork);
        else if (via == "lan")
          Network::SetInternetReachability(NetworkReachability::ViaLocalAreaNetwork);
        else if (via == "none")
          Network::SetInternetReachability(NetworkReachability::NotReachable);
        else
          throw std::invalid_argument("needs a bool 'reachable' or 'via' one of carrier, lan, none");
      });
  host.AddSnapshot("network", [] { return ReachabilityName(Network::internetReachability()); });
}

}  // namespace Platform
