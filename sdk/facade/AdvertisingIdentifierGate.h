#pragma once
// The advertising identifier as the app may hand it out: the platform's identifier only
// while the AdvertisingIdentifier consent is granted and the device allows tracking;
// the zero identifier otherwise. Outside SDKs read it through the stand-ins' device, so
// every request they make carries what this gate released.
#include <string>

#include "platform/runtime/Event.h"

namespace Mireo::VidavIzudid {

class AdvertisingIdentifierGate {
 public:
  static constexpr const char* kZeroIdentifier = "00000000-0000-0000-0000-000000000000";
  // Called with the consent's new state (0 unknown, 1 granted, 2 denied).
  static void Update(int advertisingIdentifierStatus);
  static std::string Current();
  // Raised when the released identifier changes.
  static inline Platform::Event<const std::string&> onChanged;
  static void Reset();
};

}  // namespace Mireo::VidavIzudid
