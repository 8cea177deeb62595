#pragma once
// The components taking part in one step, in the order they joined. Iteration tolerates
// components joining (they wait for the next pass) and leaving (their slot is skipped and
// compacted after the pass), without allocating once capacity is reached.
#include <cstddef>
#include <vector>

namespace Platform {

class Component;

class StepList {
 public:
  explicit StepList(int slot) : m_slot(slot) {}
  void Add(Component* c);
  void Remove(Component* c);
  template <class F>
  void ForEach(F&& f) {
    ++m_iterating;
    const size_t count = m_items.size();
    for (size_t i = 0; i < count; ++i)
      if (Component* c = m_items[i]) f(c);
    if (--m_iterating == 0 && m_holes) Compact();
  }
  size_t size() const { return m_items.size(); }

 private:
  void Compact();
  int m_slot;  // which of the component's step indices this list maintains
  std::vector<Component*> m_items;
  int m_iterating = 0;
  bool m_holes = false;
};

}  // namespace Platform
