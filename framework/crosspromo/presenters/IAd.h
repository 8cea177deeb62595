#pragma once
// The presenter of one ad handed out by the cross-promotion service. Show, then the
// native side (or the game, for the embedded square) reports shown or failed, clicks and
// hiding through the events. A destroyed presenter refuses to be shown again: ask the
// service for a new one.
#include <stdexcept>

#include "framework/core/Task.h"
#include "framework/crosspromo/CrossPromoTypes.h"
#include "platform/runtime/Event.h"

namespace Vantor::CrossPromo {

inline constexpr const char* kDisposedMessage =
    "This ad is disposed and should no longer be used. Request new ad through the service.";

class AdDisposedError : public std::logic_error {
 public:
  AdDisposedError() : std::logic_error(kDisposedMessage) {}
};

class IAd {
 public:
  virtual ~IAd() = default;
  Platform::Event<> Shown;
  Platform::Event<> Hidden;
  Platform::Event<> ShowFailed;
  Platform::Event<> Clicked;

  // The banner throws AdDisposedError to its caller; interstitial and rewarded report it
  // through the task.
  virtual Task<Unit> Show() = 0;
  virtual void Click() = 0;
  virtual void Hide() = 0;
  virtual void Destroy() = 0;
  virtual void Impress() = 0;

  virtual AdUnit PresentedUnit() const = 0;
  virtual const DisplayedAdInfo& AdInfo() const = 0;
  virtual bool IsDestroyed() const = 0;
};

}  // namespace Vantor::CrossPromo
