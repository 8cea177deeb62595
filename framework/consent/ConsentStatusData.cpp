/*
 * Keeps statuses as integers in the preferences, one key per type, and fills the advertising
 * identifier's from the device's answer. The constructor starts that request, and its waiters hang
 * on one completion object, m_request. An answer, an immediate refusal or ReleaseWaiters completes
 * it, and only then can a new request replace it. A status is stored before listeners hear of it,
 * so a handler that reads it back sees the new value. Store saves at once, while the other types
 * are saved by SaveConsentStatuses.
 */
#include "framework/consent/ConsentStatusData.h"

#include <stdexcept>

#include "framework/core/Log.h"
#include "platform/adid/AdvertisingId.h"
#include "platform/bridge/JavaBridge.h"
#include "platform/prefs/Preferences.h"

namespace Vantor::Privacy::Data {

namespace {
constexpr LogType kAdLog{"Vantor.Privacy.Data", "PlatformAdvertisingIdentifierStatusData"};
// Must equal what GetConsentStatusPrefKey gives for AdvertisingIdentifier, so that both spellings
// reach the same entry.
const std::string kAdKey = "consent_status_AdvertisingIdentifier";
}  // namespace

std::string ConsentStatusDataUtility::GetConsentStatusPrefKey(ConsentType type) {
  return "consent_status_" + ToString(type);
}

ConsentStatus PreferencesConsentStatusData::GetConsentStatus(ConsentType type) {
  return StatusFromStored(Platform::Preferences::GetInt(ConsentStatusDataUtility::GetConsentStatusPrefKey(type), 0));
}

void PreferencesConsentStatusData::SetConsentStatus(ConsentType type, ConsentStatus status) {
  Platform::Preferences::SetInt(ConsentStatusDataUtility::GetConsentStatusPrefKey(type), static_cast<int>(status));
}

Task<bool> PreferencesConsentStatusData::SaveConsentStatuses() {
  return Task<bool>::FromResult(Platform::Preferences::Save());
}

DataServiceConsentStatusData::DataServiceConsentStatusData() {
  throw std::runtime_error(
      "DataServiceConsentStatusData requires Data module that is not installed. Either install Data module or change "
      "'$consentStatusDataTypeName' in '$ConsentConfigNode'.");
}

PlatformAdvertisingIdentifierStatusData::PlatformAdvertisingIdentifierStatusData() { RequestAdvertisingIdentifier(); }

PlatformAdvertisingIdentifierStatusData::~PlatformAdvertisingIdentifierStatusData() {
  *m_alive = false;
  // Whoever waits is not left waiting for an answer nobody will take.
  ReleaseWaiters();
}

// Leaves m_receivedCallback alone, so a late answer still passes the check in OnAnswer unless a
// newer request has taken over by then.
void PlatformAdvertisingIdentifierStatusData::ReleaseWaiters() {
  if (m_request) m_request->TrySetResult(false);
}

ConsentStatus PlatformAdvertisingIdentifierStatusData::Stored() const {
  return StatusFromStored(Platform::Preferences::GetInt(kAdKey, 0));
}

void PlatformAdvertisingIdentifierStatusData::Store(ConsentStatus status) {
  Platform::Preferences::SetInt(kAdKey, static_cast<int>(status));
  Platform::Preferences::Save();
}

void PlatformAdvertisingIdentifierStatusData::RequestAdvertisingIdentifier() {
  // A request in flight is shared. Once it has completed, even by release, the next call asks the
  // device again.
  if (m_request && !m_request->IsCompleted()) return;
  auto request = std::make_shared<Pending>();
  // Set before the platform is called, so an answer arriving during that call already matches the
  // current request.
  m_request = request;
  m_receivedCallback = false;
  std::weak_ptr<bool> alive = m_alive;
  bool asked =
      Platform::AdvertisingId::Request([this, alive, request](const std::string&, bool tracking, const std::string&) {
        // Checked before any member is touched, because the callback may outlive the object behind
        // this.
        if (alive.expired()) return;
        OnAnswer(request, tracking);
      });
  if (!asked) {
    if (!Platform::Preferences::HasKey(kAdKey) || Stored() != ConsentStatus::Denied) {
      Store(ConsentStatus::Denied);
      // The refusal comes at once, often from the constructor before anyone could
      // listen: the change is reported at the next frame boundary, where the platform's
      // answers arrive (never inline, wherever the main thread is recorded).
      Platform::JavaBridge::Post([this, alive] {
        if (!alive.expired()) ConsentStatusChanged.Invoke(ConsentStatus::Denied);
      });
    }
    // A refusal also ends the wait. The event above is only posted, so a waiter may read Denied
    // before listeners are told.
    request->TrySetResult(false);
  }
}

void PlatformAdvertisingIdentifierStatusData::OnAnswer(const std::shared_ptr<Pending>& request, bool trackingEnabled) {
  if (request != m_request || m_receivedCallback) return;  // only the first answer of the current request
  m_receivedCallback = true;
  ConsentStatus status = trackingEnabled ? ConsentStatus::Granted : ConsentStatus::Denied;
  // Writes and notifies only on a change. With 1 stored, enabled tracking does nothing, while
  // limited tracking stores 2 and raises Denied. An absent key counts as a change.
  if (!Platform::Preferences::HasKey(kAdKey) || Stored() != status) {
    Store(status);
    ConsentStatusChanged.Invoke(status);
  }
  // Comes last, so that waiters resume after the status is stored and the listeners have run.
  request->TrySetResult(true);
}

// Never blocks: without a stored value it makes sure a request is running and answers Unknown. If
// that request is refused on the spot, Denied shows from the next read on.
ConsentStatus PlatformAdvertisingIdentifierStatusData::GetConsentStatus() {
  if (Platform::Preferences::HasKey(kAdKey)) return Stored();
  RequestAdvertisingIdentifier();
  return ConsentStatus::Unknown;
}

void PlatformAdvertisingIdentifierStatusData::SetConsentStatus(ConsentStatus) {
  Log::Warning(VANTOR_SITE(kAdLog),
               "You can't set advertising identifier consent status. This action will have no effect!");
}

// Drops the bool, so an answer, a refusal and a release look alike to the waiter, who has to read
// the status afterwards.
Task<Unit> PlatformAdvertisingIdentifierStatusData::WaitForInitialization() {
  if (!m_request) return Task<Unit>::FromResult({});
  TaskCompletionSource<Unit> done;
  m_request->task().OnCompleted([done](const Task<bool>&) mutable { done.TrySetResult({}); });
  return done.task();
}

}  // namespace Vantor::Privacy::Data
