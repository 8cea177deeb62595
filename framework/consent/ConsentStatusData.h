#pragma once
// Where consent statuses live. Every type but the advertising identifier is kept by a
// status store named in the configuration; the advertising identifier's status mirrors
// the device's ad-tracking setting and is kept by the platform's store.
#include <memory>
#include <string>

#include "framework/consent/ConsentTypes.h"
#include "framework/core/Task.h"
#include "platform/runtime/Event.h"

namespace Vantor::Privacy::Data {

struct ConsentStatusDataUtility {
  // "consent_status_" + the type's member name.
  static std::string GetConsentStatusPrefKey(ConsentType type);
};

class IConsentStatusData {
 public:
  virtual ~IConsentStatusData() = default;
  virtual Task<Unit> WaitForInitialization() = 0;
  virtual ConsentStatus GetConsentStatus(ConsentType type) = 0;
  virtual void SetConsentStatus(ConsentType type, ConsentStatus status) = 0;
  virtual Task<bool> SaveConsentStatuses() = 0;
};

class IAdvertisingIdentifierStatusData {
 public:
  virtual ~IAdvertisingIdentifierStatusData() = default;
  Platform::Event<ConsentStatus> ConsentStatusChanged;
  virtual Task<Unit> WaitForInitialization() = 0;
  virtual ConsentStatus GetConsentStatus() = 0;
  virtual void SetConsentStatus(ConsentStatus status) = 0;
  // Ends every wait for the device's answer now (an answer that still comes is kept).
  virtual void ReleaseWaiters() {}
};

// Integers in the preference store under the type's key; absent or out of range reads
// as Unknown.
class PreferencesConsentStatusData : public IConsentStatusData {
 public:
  static constexpr const char* TypeName = "Vantor.Privacy.Data.PreferencesConsentStatusData";
  Task<Unit> WaitForInitialization() override { return Task<Unit>::FromResult({}); }
  ConsentStatus GetConsentStatus(ConsentType type) override;
  void SetConsentStatus(ConsentType type, ConsentStatus status) override;
  // Writes the preference file now, so an answer survives a crash.
  Task<bool> SaveConsentStatuses() override;
};

// Needs the framework's data module, which this program does not have: creating it fails.
class DataServiceConsentStatusData : public IConsentStatusData {
 public:
  static constexpr const char* TypeName = "Vantor.Privacy.Data.DataServiceConsentStatusData";
  DataServiceConsentStatusData();
  Task<Unit> WaitForInitialization() override { return Task<Unit>::FromResult({}); }
  ConsentStatus GetConsentStatus(ConsentType) override { return ConsentStatus::Unknown; }
  void SetConsentStatus(ConsentType, ConsentStatus) override {}
  Task<bool> SaveConsentStatuses() override { return Task<bool>::FromResult(false); }
};

// The device's answer with the advertising identifier: tracking enabled is Granted,
// limited is Denied, a refusal is Denied.
class PlatformAdvertisingIdentifierStatusData : public IAdvertisingIdentifierStatusData {
 public:
  static constexpr const char* TypeName = "Vantor.Privacy.Data.PlatformAdvertisingIdentifierStatusData";
  PlatformAdvertisingIdentifierStatusData();
  ~PlatformAdvertisingIdentifierStatusData() override;

  Task<Unit> WaitForInitialization() override;
  ConsentStatus GetConsentStatus() override;
  void SetConsentStatus(ConsentStatus status) override;
  void ReleaseWaiters() override;
  void RequestAdvertisingIdentifier();

 private:
  using Pending = TaskCompletionSource<bool>;
  void OnAnswer(const std::shared_ptr<Pending>& request, bool trackingEnabled);
  void Store(ConsentStatus status);
  ConsentStatus Stored() const;

  std::shared_ptr<Pending> m_request;
  bool m_receivedCallback = false;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);  // answers after destruction are dropped
};

}  // namespace Vantor::Privacy::Data
