#pragma once
// Routes statuses to their stores: the advertising identifier to the platform's store,
// every other type to the configured status store. A missing store answers Unknown and
// keeps nothing.
#include <memory>
#include <string>

#include "framework/consent/ConsentStatusData.h"

namespace Vantor::Privacy::Data {

class ConsentStatusController {
 public:
  explicit ConsentStatusController(const std::string& consentStatusDataTypeName);
  virtual ~ConsentStatusController() = default;

  virtual Task<Unit> WaitForInitialization();
  virtual ConsentStatus GetConsentStatus(ConsentType type);
  // True when the store now holds `status` for the type (the advertising identifier's
  // store refuses every set; a missing store keeps nothing).
  virtual bool SetConsentStatus(ConsentType type, ConsentStatus status);
  virtual Task<bool> SaveConsentStatuses();
  // Ends the waits for the stores' initialisation now. A coroutine suspended on a device
  // answer that never comes would otherwise keep itself, and what it holds, alive forever.
  void ReleaseWaiters();

  Platform::Event<ConsentType, ConsentStatus> ConsentStatusChanged;

  bool hasStatusStore() const { return m_consentStatusData != nullptr; }
  bool hasAdvertisingIdentifierStore() const { return m_advertisingIdentifierStatusData != nullptr; }

 private:
  std::shared_ptr<IConsentStatusData> m_consentStatusData;
  std::shared_ptr<IAdvertisingIdentifierStatusData> m_advertisingIdentifierStatusData;
  Platform::ScopedSubscription m_advertisingSubscription;
};

}  // namespace Vantor::Privacy::Data
