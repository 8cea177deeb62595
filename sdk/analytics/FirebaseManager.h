#pragma once
// Receives the analytics library's answers: the app-instance id and the installation
// auth token, delivered by the Java side to the scene object "FirebaseManager".
#include <optional>
#include <string>

#include "platform/bridge/JavaBridge.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"

namespace Mireo::VidavIzudid {

class FirebaseManager : public Platform::Component, public Platform::NativeMessageReceiver {
 public:
  static constexpr const char* kObjectName = "FirebaseManager";

  static inline std::optional<std::string> AppInstanceId;
  static inline std::string FirebaseInstallationAuthToken;
  static inline Platform::Event<const std::string&> FirebaseAuthTokenReceived;

  void AppInstanceIdReceived(const std::string& value);
  void FirebaseInstallationAuthTokenReceived(const std::string& value);
  static void RequestFirebaseAuthToken();

  void OnNativeMessage(const std::string& method, const std::string& argument) override;
  static void ResetStaticState();
};

}  // namespace Mireo::VidavIzudid
