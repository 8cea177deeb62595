/*
 * Decides which advertising identifier the shared device state exposes and announces changes to
 * it. A grant starts one platform request, whose answer goes through Release, where an empty id
 * becomes the zero identifier. A generation counter, raised by a refusal or a reset, marks earlier
 * requests as stale.
 */
#include "sdk/facade/AdvertisingIdentifierGate.h"

#include <memory>

#include "platform/adid/AdvertisingId.h"
#include "platform/sdks/common/CallLog.h"

namespace Mireo::VidavIzudid {

namespace {
struct State {
  int status = 0;
  bool requested = false;
  std::shared_ptr<int> generation = std::make_shared<int>(0);
};
State& S() {
  static State s;
  return s;
}
void Release(const std::string& id) {
  std::string next = id.empty() ? AdvertisingIdentifierGate::kZeroIdentifier : id;
  // An equal value stops here, so a repeated refusal raises no event.
  if (Platform::StandIns::StandInDevice::advertisingId() == next) return;
  Platform::StandIns::StandInDevice::SetAdvertisingId(next);
  AdvertisingIdentifierGate::onChanged.Invoke(next);
}
}  // namespace

void AdvertisingIdentifierGate::Update(int status) {
  S().status = status;
  if (status != 1) {
    // A request still under way must not release the identifier after a refusal.
    ++*S().generation;
    S().requested = false;
    Release({});
    return;
  }
  if (S().requested) return;
  S().requested = true;
  int generation = *S().generation;
  std::weak_ptr<int> token = S().generation;
  Platform::AdvertisingId::Request([generation, token](const std::string& id, bool tracking, const std::string&) {
    auto live = token.lock();
    // Say a request starts at generation 0, a refusal makes it 1, and a new grant sends a second
    // request. The first answer still carries 0 and is dropped, although the status is 1 again.
    if (!live || *live != generation || S().status != 1) return;
    Release(tracking ? id : std::string());
  });
}

std::string AdvertisingIdentifierGate::Current() { return Platform::StandIns::StandInDevice::advertisingId(); }

void AdvertisingIdentifierGate::Reset() {
  ++*S().generation;
  S().status = 0;
  S().requested = false;
  Platform::StandIns::StandInDevice::Reset();
  onChanged.Clear();
}

}  // namespace Mireo::VidavIzudid
