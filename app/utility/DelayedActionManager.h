#pragma once
// Runs callbacks later: after seconds of scaled game time, or after a number of frames.
// The sequences run on the scene's one DelayedActionManager (made on demand when the
// scene has none) and stop with it.
#include <functional>

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace Nubra {

class DelayedActionManager : public Platform::Component {
 public:
  // The current world's manager, none once it is destroyed.
  static DelayedActionManager* Instance();

  static void New(std::function<void()> action, float delay);
  // frames <= 0 runs the action now, in the calling frame.
  static void NewFrameDelayed(std::function<void()> action, int frames);

  void OnCreate() override;

 private:
  static DelayedActionManager* InstanceOrMake();
};

}  // namespace Nubra
