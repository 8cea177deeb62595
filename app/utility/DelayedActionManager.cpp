/*
 * Wraps each callback in a coroutine that waits and then calls it, started on the current world's
 * manager. Empty callbacks are ignored, and without a current world a delayed one is dropped.
 */
#include "app/utility/DelayedActionManager.h"

#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"

namespace Nubra {

namespace {
// The action is taken by value so that the coroutine owns it after the caller has returned.
Platform::Routine AfterSeconds(std::function<void()> action, float delay) {
  co_await Platform::Wait::Seconds(delay);
  action();
}
Platform::Routine AfterFrames(std::function<void()> action, int frames) {
  co_await Platform::Wait::Frames(frames);
  action();
}
}  // namespace

DelayedActionManager* DelayedActionManager::Instance() {
  Platform::World* world = Platform::World::CurrentOrNull();
  return world ? world->FindSingleton<DelayedActionManager>() : nullptr;
}

void DelayedActionManager::OnCreate() { world().SetSingleton(this); }

DelayedActionManager* DelayedActionManager::InstanceOrMake() {
  // A disabled or inactive manager is passed over and a new one is made.
  if (auto* m = Instance(); m && m->isActiveAndEnabled()) return m;
  Platform::World* world = Platform::World::CurrentOrNull();
  if (!world) return nullptr;
  return world->CreateObject("DelayedActionManager")->AddComponent<DelayedActionManager>();
}

void DelayedActionManager::New(std::function<void()> action, float delay) {
  if (!action) return;
  if (auto* m = InstanceOrMake()) m->StartRoutine(AfterSeconds(std::move(action), delay));
}

void DelayedActionManager::NewFrameDelayed(std::function<void()> action, int frames) {
  if (!action) return;
  // Runs before the manager lookup, so this case needs no world.
  if (frames <= 0) {
    action();
    return;
  }
  if (auto* m = InstanceOrMake()) m->StartRoutine(AfterFrames(std::move(action), frames));
}

}  // namespace Nubra
