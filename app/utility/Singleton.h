#pragma once
// One live component per concrete class. A second one created while the first lives
// destroys its whole scene object; once the first is gone (for example with its scene)
// the next one created takes its place.
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/World.h"

namespace Nubra {

template <class T>
class Singleton : public Platform::Component {
 public:
  static T* Instance() { return s_instance.get(); }

 protected:
  using Platform::Component::Component;

  // Derived classes call this first and stop when IsDuplicate() holds afterwards.
  void OnCreate() override {
    if (T* live = s_instance.get(); live && live != this) {
      m_duplicate = true;
      Platform::Destroy(&sceneObject());
      return;
    }
    s_instance = static_cast<T*>(this);
  }
  bool IsDuplicate() const { return m_duplicate; }

 private:
  static inline Platform::Ref<T> s_instance;
  bool m_duplicate = false;
};

}  // namespace Nubra
