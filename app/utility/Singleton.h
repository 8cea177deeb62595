#pragma once
// One live component per concrete class and world. A second one created while the first
// lives destroys its whole scene object; once the first is gone (for example with its
// scene) Instance() reads none and the next one created takes its place. The instance
// belongs to its world: Instance() answers for the current world.
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/World.h"

namespace Nubra {

template <class T>
class Singleton : public Platform::Component {
 public:
  static T* Instance() {
    Platform::World* w = Platform::World::CurrentOrNull();
    return w ? w->FindSingleton<T>() : nullptr;
  }

 protected:
  using Platform::Component::Component;

  // Derived classes call this first and stop when IsDuplicate() holds afterwards.
  void OnCreate() override {
    if (T* live = world().template FindSingleton<T>(); live && live != this) {
      m_duplicate = true;
      Platform::Destroy(&sceneObject());
      return;
    }
    world().SetSingleton(static_cast<T*>(this));
  }
  bool IsDuplicate() const { return m_duplicate; }

 private:
  bool m_duplicate = false;
};

}  // namespace Nubra
