#pragma once
// Runs a callback once after some seconds of the current world's unscaled time, checked
// after each frame step (so headless runs at a fixed step wait no real time). Dropping
// the returned subscription cancels it.
#include <functional>

#include "platform/runtime/Event.h"

namespace Vantor::CrossPromo {

// Without a running world the callback runs at once (and nothing is returned to cancel).
Platform::ScopedSubscription AfterUnscaledSeconds(double seconds, std::function<void()> callback);

}  // namespace Vantor::CrossPromo
