#include "framework/crosspromo/MainThreadDelay.h"

#include <memory>

#include "platform/runtime/World.h"

namespace Vantor::CrossPromo {

Platform::ScopedSubscription AfterUnscaledSeconds(double seconds, std::function<void()> callback) {
  Platform::World* world = Platform::World::CurrentOrNull();
  if (!world || seconds <= 0) {
    if (callback) callback();
    return {};
  }
  const double until = world->clock().unscaledTime + seconds;
  auto fired = std::make_shared<bool>(false);
  return Platform::Listen(world->onAfterFrame, [world, until, fired, callback = std::move(callback)] {
    if (*fired || world->clock().unscaledTime + 1e-9 < until) return;
    *fired = true;
    callback();
  });
}

}  // namespace Vantor::CrossPromo
