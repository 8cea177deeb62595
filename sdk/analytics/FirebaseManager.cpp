/*
 * Turns native messages, each a method name with one string, into two static values, and passes
 * token requests on to the analytics bridge. The token is also announced by an event; the
 * app-instance id is only stored.
 */
#include "sdk/analytics/FirebaseManager.h"

#include "sdk/analytics/FirebaseBinding.h"

namespace Mireo::VidavIzudid {

void FirebaseManager::AppInstanceIdReceived(const std::string& value) { AppInstanceId = value; }

void FirebaseManager::FirebaseInstallationAuthTokenReceived(const std::string& value) {
  // Stored before the event, so handlers that read the static see the new token.
  FirebaseInstallationAuthToken = value;
  FirebaseAuthTokenReceived.Invoke(value);
}

void FirebaseManager::RequestFirebaseAuthToken() { FirebaseBinding::FirebaseInstallationAuthToken(); }

void FirebaseManager::OnNativeMessage(const std::string& method, const std::string& argument) {
  // Names must match the sender's exactly; others are ignored.
  if (method == "AppInstanceIdReceived")
    AppInstanceIdReceived(argument);
  else if (method == "FirebaseInstallationAuthTokenReceived")
    FirebaseInstallationAuthTokenReceived(argument);
}

void FirebaseManager::ResetStaticState() {
  AppInstanceId.reset();
  FirebaseInstallationAuthToken.clear();
  FirebaseAuthTokenReceived.Clear();
}

}  // namespace Mireo::VidavIzudid
