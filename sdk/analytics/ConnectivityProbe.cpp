/*
 * Gives one yes-or-no answer per check, posted to the main thread on both paths.
 */
#include "sdk/analytics/ConnectivityProbe.h"

#include <memory>

#include "framework/core/ThreadUtility.h"
#include "platform/http/HttpClient.h"
#include "platform/network/Reachability.h"
#include "platform/sdks/settings/SdkStandIns.h"

namespace Mireo::VidavIzudid {

std::string ConnectivityProbe::Address() { return Platform::StandIns::SdkStandIns::connectivityProbeUrl(); }

void ConnectivityProbe::Check(std::function<void(bool online)> answer) {
  std::string url = Address();
  // An unreachable network is answered without sending a request, even when an address is set.
  if (url.empty() || !Platform::Network::isReachable()) {
    bool online = Platform::Network::isReachable();
    Vantor::ThreadUtility::ExecuteOnMainThread([answer, online] { answer(online); });
    return;
  }
  Platform::HttpRequest request;
  request.url = url;
  request.inactivityTimeout = std::chrono::milliseconds(5000);
  Platform::HttpClient::Default().Start(std::move(request), {}, [answer](Platform::HttpResult result) {
    // A request that fails or times out counts as offline; the callback posts the answer instead
    // of calling it directly.
    bool online = result.ok();
    Vantor::ThreadUtility::ExecuteOnMainThread([answer, online] { answer(online); });
  });
}

}  // namespace Mireo::VidavIzudid
