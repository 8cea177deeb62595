#pragma once
// Ordered multicast callback lists. Subscribers run in subscription order. A subscriber
// added during a dispatch is first called by the next dispatch; one removed during a
// dispatch is not called again, not even later in the same dispatch, so no callback
// ever runs into an object that has already unsubscribed.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace Platform {

using SubscriptionId = uint64_t;

template <class... Args>
class Event {
 public:
  using Callback = std::function<void(Args...)>;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  SubscriptionId Subscribe(Callback cb) {
    SubscriptionId id = ++m_nextId;
    (m_dispatchDepth > 0 ? m_pending : m_entries).push_back({id, std::move(cb), true});
    return id;
  }

  // Removes the subscriber; unknown or already removed ids are ignored.
  void Unsubscribe(SubscriptionId id) {
    for (auto* list : {&m_entries, &m_pending})
      for (auto& e : *list)
        if (e.id == id && e.live) {
          e.live = false;
          m_hasDead = true;
          if (m_dispatchDepth == 0) Compact();
          return;
        }
  }

  void Invoke(Args... args) {
    ++m_dispatchDepth;
    const size_t count = m_entries.size();
    for (size_t i = 0; i < count; ++i)
      if (m_entries[i].live) m_entries[i].callback(args...);
    if (--m_dispatchDepth == 0) Settle();
  }
  void operator()(Args... args) { Invoke(std::forward<Args>(args)...); }

  void Clear() {
    for (auto* list : {&m_entries, &m_pending})
      for (auto& e : *list) e.live = false;
    m_hasDead = true;
    if (m_dispatchDepth == 0) Compact();
  }

  size_t SubscriberCount() const {
    size_t n = 0;
    for (auto* list : {&m_entries, &m_pending})
      for (auto& e : *list) n += e.live ? 1 : 0;
    return n;
  }
  bool Empty() const { return SubscriberCount() == 0; }

 private:
  struct Entry {
    SubscriptionId id;
    Callback callback;
    bool live;
  };

  void Settle() {
    if (!m_pending.empty()) {
      for (auto& e : m_pending) m_entries.push_back(std::move(e));
      m_pending.clear();
    }
    if (m_hasDead) Compact();
  }
  void Compact() {
    std::erase_if(m_entries, [](const Entry& e) { return !e.live; });
    std::erase_if(m_pending, [](const Entry& e) { return !e.live; });
    m_hasDead = false;
  }

  std::vector<Entry> m_entries;
  std::vector<Entry> m_pending;  // added during a dispatch
  SubscriptionId m_nextId = 0;
  int m_dispatchDepth = 0;
  bool m_hasDead = false;
};

// For the few events that other threads subscribe to or raise. Dispatch works on a
// snapshot taken under the lock, so callbacks run without holding it.
template <class... Args>
class ConcurrentEvent {
 public:
  using Callback = std::function<void(Args...)>;

  SubscriptionId Subscribe(Callback cb) {
    std::lock_guard lock(m_mutex);
    SubscriptionId id = ++m_nextId;
    m_entries.push_back({id, std::make_shared<Callback>(std::move(cb))});
    return id;
  }
  void Unsubscribe(SubscriptionId id) {
    std::lock_guard lock(m_mutex);
    std::erase_if(m_entries, [id](const Entry& e) { return e.id == id; });
  }
  void Invoke(Args... args) {
    std::vector<Entry> snapshot;
    {
      std::lock_guard lock(m_mutex);
      snapshot = m_entries;
    }
    for (auto& e : snapshot) {
      bool stillSubscribed;
      {
        std::lock_guard lock(m_mutex);
        stillSubscribed = std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& x) { return x.id == e.id; });
      }
      if (stillSubscribed) (*e.callback)(args...);
    }
  }
  size_t SubscriberCount() const {
    std::lock_guard lock(m_mutex);
    return m_entries.size();
  }

 private:
  struct Entry {
    SubscriptionId id;
    std::shared_ptr<Callback> callback;
  };
  mutable std::mutex m_mutex;
  std::vector<Entry> m_entries;
  SubscriptionId m_nextId = 0;
};

// Unsubscribes when it goes out of scope: the usual way for a component to listen.
class ScopedSubscription {
 public:
  ScopedSubscription() = default;
  template <class E>
  ScopedSubscription(E& event, SubscriptionId id) : m_unsubscribe([&event, id] { event.Unsubscribe(id); }) {}
  ScopedSubscription(ScopedSubscription&& o) noexcept : m_unsubscribe(std::exchange(o.m_unsubscribe, nullptr)) {}
  ScopedSubscription& operator=(ScopedSubscription&& o) noexcept {
    if (this != &o) {
      Reset();
      m_unsubscribe = std::exchange(o.m_unsubscribe, nullptr);
    }
    return *this;
  }
  ~ScopedSubscription() { Reset(); }
  void Reset() {
    if (m_unsubscribe) std::exchange(m_unsubscribe, nullptr)();
  }

 private:
  std::function<void()> m_unsubscribe;
};

template <class E, class F>
ScopedSubscription Listen(E& event, F&& callback) {
  return ScopedSubscription(event, event.Subscribe(std::forward<F>(callback)));
}

}  // namespace Platform
