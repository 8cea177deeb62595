#pragma once
// What the three placement mechanisms share: the cross-promotion interval text, a handle
// to the mediation adapter that reads as none once the adapter is gone, and the
// cross-promotion service lookup.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/Handle.h"
#include "sdk/facade/SdkParts.h"

namespace Vantor::CrossPromo {
class CrossPromoService;
}

namespace Mireo::VidavIzudid {

// A cross-promotion interval: a decimal integer (blanks around and a leading sign
// allowed); anything else is none. Negative means never, 0 only as a fallback.
std::optional<int32_t> ParseInterval(const std::string& text);
// A decimal number of seconds, finite; none otherwise.
std::optional<double> ParseSeconds(const std::string& text);

// The adapter as the mechanisms hold it: set once, and none after it was destroyed when
// it is a runtime object (the adapter is a sibling under the SDK object, so the two may
// go in either order at the end).
class ProviderRef {
 public:
  void Set(IAdsProvider* provider);
  IAdsProvider* get() const;
  explicit operator bool() const { return get() != nullptr; }
  IAdsProvider* operator->() const { return get(); }

 private:
  IAdsProvider* m_provider = nullptr;
  std::shared_ptr<Platform::LifeToken> m_life;
};

// The cross-promotion service when it runs, else none (no cross-promotion fill).
std::shared_ptr<Vantor::CrossPromo::CrossPromoService> CrossPromo();

// Seconds a cross-promotion ad may take to report shown or failed before the show is
// given up as failed (the native side may never answer).
inline constexpr double kCrossPromoShowAnswerSeconds = 5.0;

}  // namespace Mireo::VidavIzudid
