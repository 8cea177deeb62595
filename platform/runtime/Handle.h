#pragma once
// Weak handles to runtime-owned things (scene objects, components). A handle never
// dangles: once its target is destroyed it reads as empty, like a null reference.
#include <memory>

namespace Platform {

// Shared between a target and every handle to it; cleared when the target dies.
struct LifeToken {
  bool alive = true;
};

// Base of everything a handle can point at.
class Trackable {
 public:
  Trackable() : m_token(std::make_shared<LifeToken>()) {}
  Trackable(const Trackable&) = delete;
  Trackable& operator=(const Trackable&) = delete;
  virtual ~Trackable() { m_token->alive = false; }

  const std::shared_ptr<LifeToken>& lifeToken() const { return m_token; }
  bool IsAlive() const { return m_token->alive; }

  // The runtime calls this when destruction completes, before the memory goes away.
  void MarkDead() { m_token->alive = false; }

 private:
  std::shared_ptr<LifeToken> m_token;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : m_target(target), m_token(target ? target->lifeToken() : nullptr) {}
  Ref(T& target) : Ref(&target) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.get()) {}

  T* get() const { return m_token && m_token->alive ? m_target : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  void reset() { *this = Ref(); }

  template <class U>
  Ref<U> As() const {
    return Ref<U>(dynamic_cast<U*>(get()));
  }

 private:
  T* m_target = nullptr;
  std::shared_ptr<LifeToken> m_token;
};

}  // namespace Platform
