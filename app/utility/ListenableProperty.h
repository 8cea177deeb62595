#pragma once
// A value that tells its listeners when it changes (by value equality). Nothing is called
// at construction, nor when an equal value is stored.
#include <utility>

#include "platform/runtime/Event.h"

namespace Nubra {

template <class T>
class ListenableProperty {
 public:
  using Callback = typename Platform::Event<T>::Callback;

  explicit ListenableProperty(T initial = T{}, Callback onChanged = nullptr) : m_value(std::move(initial)) {
    if (onChanged) m_onChanged.Subscribe(std::move(onChanged));
  }

  const T& value() const { return m_value; }
  void SetValue(T v) {
    T previous = std::exchange(m_value, std::move(v));
    if (!(previous == m_value) && !m_onChanged.Empty()) m_onChanged.Invoke(m_value);
  }
  ListenableProperty& operator=(T v) {
    SetValue(std::move(v));
    return *this;
  }
  operator const T&() const { return m_value; }

  Platform::SubscriptionId AddListener(Callback callback) { return m_onChanged.Subscribe(std::move(callback)); }
  void RemoveListener(Platform::SubscriptionId id) { m_onChanged.Unsubscribe(id); }
  void RemoveAllListeners() { m_onChanged.Clear(); }

 private:
  T m_value;
  Platform::Event<T> m_onChanged;
};

}  // namespace Nubra
