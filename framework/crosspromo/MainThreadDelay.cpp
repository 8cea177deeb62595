/*
 * Builds the wait from a component that polls the clock on each frame and a handle that can stop
 * it. AfterUnscaledSeconds creates the object and gives the runner its due time and callback.
 * Whichever comes first, the due frame or the handle's destruction, clears the callback and
 * destroys the object, so the callback runs at most once.
 */
#include "framework/crosspromo/MainThreadDelay.h"

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"

namespace Vantor::CrossPromo {

namespace {
class DelayRunner : public Platform::Component {
 public:
  DelayRunner() : Component(Platform::Steps::Frame) {}
  void OnFrame() override {
    // The tolerance absorbs rounding in summed frame steps: a 3 second wait begun at 10 is due at
    // 13 and still fires at 12.9999999999.
    if (!callback || world().clock().unscaledTime + 1e-9 < until) return;
    // Moved to a local and run last, so the callback may drop its own handle or start another
    // delay while it runs.
    auto run = std::move(callback);
    callback = nullptr;
    world().Destroy(&sceneObject());
    run();
  }
  double until = 0;
  std::function<void()> callback;
};

class Handle : public DelayedCall {
 public:
  explicit Handle(DelayRunner* runner) : m_runner(runner) {}
  ~Handle() override {
    if (DelayRunner* runner = m_runner.get()) {
      runner->callback = nullptr;
      runner->world().Destroy(&runner->sceneObject());
    }
  }

 private:
  Platform::Ref<DelayRunner> m_runner;
};
}  // namespace

std::unique_ptr<DelayedCall> AfterUnscaledSeconds(double seconds, std::function<void()> callback) {
  Platform::World* world = Platform::World::CurrentOrNull();
  if (!world || seconds <= 0) {
    if (callback) callback();
    return nullptr;
  }
  Platform::SceneObject* object = world->CreateObject("CrossPromoDelay");
  world->KeepAcrossScenes(object);
  auto* runner = object->AddComponent<DelayRunner>();
  runner->until = world->clock().unscaledTime + seconds;
  runner->callback = std::move(callback);
  return std::make_unique<Handle>(runner);
}

}  // namespace Vantor::CrossPromo
