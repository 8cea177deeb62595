#pragma once
// Named scene objects that receive the native side's messages: created on demand, kept
// across scene loads, removed by name when done.
#include <string>

#include "platform/runtime/World.h"

namespace Vantor {

struct NativeProxyUtility {
  // The active object with that name carrying T, created (with T) when there is none.
  template <class T>
  static T* GetOrAdd(const std::string& name) {
    Platform::World& world = Platform::World::Current();
    Platform::SceneObject* object = world.Find(name);
    if (!object || object->isDestroying()) {
      object = world.CreateObject(name);
      world.KeepAcrossScenes(object);
    }
    T* component = object->GetComponent<T>();
    return component ? component : object->AddComponent<T>();
  }
  static void Remove(const std::string& name) {
    if (auto* world = Platform::World::CurrentOrNull())
      if (Platform::SceneObject* object = world->Find(name)) world->Destroy(object);
  }
};

}  // namespace Vantor
