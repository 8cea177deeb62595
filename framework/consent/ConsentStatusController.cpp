/*
 * Builds both stores by reflection in the constructor, then forwards each call to one of them. The
 * choice depends on whether the type equals AdvertisingIdentifier. Either pointer can stay null
 * for the controller's whole life, so the forwarding methods check it first. A change of the
 * advertising identifier arrives through a subscription and is raised again with its type added.
 * Setting another type raises no event here; the caller learns the outcome from the return value.
 */
#include "framework/consent/ConsentStatusController.h"

#include "framework/core/Log.h"
#include "framework/core/ReflectionUtility.h"

namespace Vantor::Privacy::Data {

namespace {
constexpr LogType kLog{"Vantor.Privacy.Data", "ConsentStatusController"};

// Takes the stores by value so that the coroutine frame keeps them alive across a suspension, even
// if the controller goes first. A null store counts as initialised.
Task<Unit> Sequence(std::shared_ptr<IAdvertisingIdentifierStatusData> advertising,
                    std::shared_ptr<IConsentStatusData> status) {
  if (advertising) co_await advertising->WaitForInitialization();
  if (status) co_await status->WaitForInitialization();
  co_return Unit{};
}
}  // namespace

ConsentStatusController::ConsentStatusController(const std::string& consentStatusDataTypeName) {
  m_consentStatusData = ReflectionUtility::CreateInstance<IConsentStatusData>(consentStatusDataTypeName);
  if (!m_consentStatusData)
    Log::ErrorFormat(VANTOR_SITE(kLog),
                     "{0} could not create instance of '{1}'. Consent statuses won't be saved. Check '{2}'",
                     "ConsentStatusController", consentStatusDataTypeName, "ConsentConfigNode");
  // Only the first implementation found is used; further ones are ignored.
  auto implementations = ReflectionUtility::GetInheritingTypes<IAdvertisingIdentifierStatusData>();
  if (!implementations.empty())
    m_advertisingIdentifierStatusData =
        ReflectionUtility::CreateInstance<IAdvertisingIdentifierStatusData>(implementations.front());
  if (!m_advertisingIdentifierStatusData) {
    Log::WarningFormat(VANTOR_SITE(kLog),
                       "{0} could not find implementation of '{1}' for current platform. Status of "
                       "AdvertisingIdentifier consent will stay Unknown.",
                       "ConsentStatusController", "IAdvertisingIdentifierStatusData");
    return;
  }
  // The handler holds a raw this, so the subscription lives in a member. That member is declared
  // after the store and is therefore destroyed before it.
  m_advertisingSubscription = Platform::Listen(
      m_advertisingIdentifierStatusData->ConsentStatusChanged,
      [this](ConsentStatus status) { ConsentStatusChanged.Invoke(ConsentType::AdvertisingIdentifier, status); });
}

Task<Unit> ConsentStatusController::WaitForInitialization() {
  return Sequence(m_advertisingIdentifierStatusData, m_consentStatusData);
}

// Expects a single flag. A mask is not split: AdvertisingIdentifier | Analytics is 10, not 8, and
// would go to the status store as one type.
ConsentStatus ConsentStatusController::GetConsentStatus(ConsentType type) {
  if (type == ConsentType::AdvertisingIdentifier)
    return m_advertisingIdentifierStatusData ? m_advertisingIdentifierStatusData->GetConsentStatus()
                                             : ConsentStatus::Unknown;
  return m_consentStatusData ? m_consentStatusData->GetConsentStatus(type) : ConsentStatus::Unknown;
}

bool ConsentStatusController::SetConsentStatus(ConsentType type, ConsentStatus status) {
  if (type == ConsentType::AdvertisingIdentifier) {
    if (m_advertisingIdentifierStatusData) m_advertisingIdentifierStatusData->SetConsentStatus(status);
    return false;
  }
  if (!m_consentStatusData) return false;
  m_consentStatusData->SetConsentStatus(type, status);
  // The store's setter returns nothing, so the value is read back. A store that ignores writes and
  // answers Unknown gives false for Granted.
  return m_consentStatusData->GetConsentStatus(type) == status;
}

Task<bool> ConsentStatusController::SaveConsentStatuses() {
  return m_consentStatusData ? m_consentStatusData->SaveConsentStatuses() : Task<bool>::FromResult(false);
}

void ConsentStatusController::ReleaseWaiters() {
  if (m_advertisingIdentifierStatusData) m_advertisingIdentifierStatusData->ReleaseWaiters();
}

}  // namespace Vantor::Privacy::Data
