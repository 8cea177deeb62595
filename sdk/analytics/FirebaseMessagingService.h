#pragma once
// The push-messaging service (found through the service host): the push token, once the
// back end has handed it out, and the event announcing it.
#include <memory>
#include <optional>
#include <string>

#include "framework/core/Core.h"
#include "platform/runtime/Event.h"

namespace Vantor::Native {

class IFirebaseMessagingService {
 public:
  virtual ~IFirebaseMessagingService() = default;
  Platform::Event<const std::string&> TokenReceived;
  virtual std::optional<std::string> PushToken() const = 0;
};

}  // namespace Vantor::Native

namespace Mireo::VidavIzudid {

class FirebaseMessagingService : public Vantor::CoreService, public Vantor::Native::IFirebaseMessagingService {
 public:
  static constexpr const char* TypeName = "Mireo.VidavIzudid.FirebaseMessagingService";
  // Asks the back end for the token.
  void Initialize() override;
  std::optional<std::string> PushToken() const override { return m_token; }

 private:
  std::optional<std::string> m_token;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace Mireo::VidavIzudid
