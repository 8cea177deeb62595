#pragma once
// Runs a callback once after some seconds of the current world's unscaled time, checked
// at each frame step (so headless runs at a fixed step wait no real time). The wait is a
// component on an object of its own: it ends with the world, and dropping the returned
// handle cancels it, also after the world is gone.
#include <functional>
#include <memory>

namespace Vantor::CrossPromo {

class DelayedCall {
 public:
  virtual ~DelayedCall() = default;
};

// Without a running world the callback runs at once (and nothing is returned to cancel).
std::unique_ptr<DelayedCall> AfterUnscaledSeconds(double seconds, std::function<void()> callback);

}  // namespace Vantor::CrossPromo
