#include "sdk/analytics/FirebaseMessagingService.h"

#include <memory>

#include "platform/sdks/firebase/PushMessagingStandIn.h"

namespace Mireo::VidavIzudid {

void FirebaseMessagingService::Initialize() {
  CoreService::Initialize();
  // The answer may come after the service was dropped.
  std::weak_ptr<bool> alive = m_alive;
  Platform::StandIns::PushMessagingStandIn::RequestToken([this, alive](const std::string& token) {
    if (alive.expired()) return;
    m_token = token;
    TokenReceived.Invoke(token);
  });
}

}  // namespace Mireo::VidavIzudid
