#pragma once
// A parameterless static event of the SDK. Subscribing and unsubscribing may happen on any
// thread: the subscriber list is replaced as a whole (copy, edit, swap), and a raise walks
// the list it found. A subscriber removed during a raise is not called after its removal.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/runtime/Event.h"

namespace Mireo::VidavIzudid {

class SdkEvent {
 public:
  using Callback = std::function<void()>;

  Platform::SubscriptionId Subscribe(Callback callback) {
    auto entry = Entry{0, std::make_shared<Callback>(std::move(callback)), std::make_shared<std::atomic<bool>>(true)};
    std::lock_guard lock(m_mutex);
    entry.id = ++m_nextId;
    auto next = std::make_shared<List>(*m_list);
    next->push_back(std::move(entry));
    m_list = std::move(next);
    return m_nextId;
  }
  void Unsubscribe(Platform::SubscriptionId id) {
    std::lock_guard lock(m_mutex);
    auto next = std::make_shared<List>();
    for (auto& e : *m_list) {
      if (e.id == id)
        e.live->store(false);
      else
        next->push_back(e);
    }
    m_list = std::move(next);
  }
  void Invoke() {
    std::shared_ptr<const List> snapshot;
    {
      std::lock_guard lock(m_mutex);
      snapshot = m_list;
    }
    for (auto& e : *snapshot)
      if (e.live->load()) (*e.callback)();
  }
  void operator()() { Invoke(); }
  void Clear() {
    std::lock_guard lock(m_mutex);
    for (auto& e : *m_list) e.live->store(false);
    m_list = std::make_shared<List>();
  }
  size_t SubscriberCount() const {
    std::lock_guard lock(m_mutex);
    return m_list->size();
  }
  bool Empty() const { return SubscriberCount() == 0; }

 private:
  struct Entry {
    Platform::SubscriptionId id;
    std::shared_ptr<Callback> callback;
    std::shared_ptr<std::atomic<bool>> live;
  };
  using List = std::vector<Entry>;
  mutable std::mutex m_mutex;
  std::shared_ptr<const List> m_list = std::make_shared<List>();
  Platform::SubscriptionId m_nextId = 0;
};

}  // namespace Mireo::VidavIzudid
