#pragma once
// Internet reachability as the device reports it. On the desktop it is a setting
// (reachable unless --offline or a scenario says otherwise).
namespace Platform {

class Host;

enum class NetworkReachability { NotReachable = 0, ViaCarrierDataNetwork = 1, ViaLocalAreaNetwork = 2 };

struct Network {
  static NetworkReachability internetReachability();
  static void SetInternetReachability(NetworkReachability reachability);
  static bool isReachable() { return internetReachability() != NetworkReachability::NotReachable; }
};

const char* ReachabilityName(NetworkReachability reachability);

// --offline and the scenario step "network" {"reachable": bool} or {"via": "carrier"|"lan"|"none"}.
void RegisterNetworkModule(Host& host);

}  // namespace Platform
