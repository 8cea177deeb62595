#pragma once
// A min-heap on a float priority: the smallest value leaves first, equal priorities in
// insertion order (each node carries an insertion counter as the tie-break). Items are
// compared with ==, so an item is in the queue at most once.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Vantor::PriorityQueue {

template <class T>
class SimplePriorityQueue {
 public:
  SimplePriorityQueue() { m_nodes.reserve(10); }

  size_t Count() const { return m_nodes.size(); }
  bool Contains(const T& item) const { return IndexOf(item).has_value(); }
  void Clear() { m_nodes.clear(); }

  void Enqueue(T item, float priority) {
    m_nodes.push_back({std::move(item), priority, m_inserted++});
    Up(m_nodes.size() - 1);
  }
  // Throws std::out_of_range when empty.
  T Dequeue() {
    if (m_nodes.empty()) throw std::out_of_range("the priority queue is empty");
    T first = std::move(m_nodes.front().item);
    m_nodes.front() = std::move(m_nodes.back());
    m_nodes.pop_back();
    if (!m_nodes.empty()) Down(0);
    return first;
  }
  const T& First() const {
    if (m_nodes.empty()) throw std::out_of_range("the priority queue is empty");
    return m_nodes.front().item;
  }
  // Throws std::invalid_argument for an item that is not queued.
  float GetPriority(const T& item) const { return m_nodes[Require(item)].priority; }
  void UpdatePriority(const T& item, float priority) {
    size_t i = Require(item);
    m_nodes[i].priority = priority;
    Up(i);
    Down(i);
  }
  bool Remove(const T& item) {
    auto i = IndexOf(item);
    if (!i) return false;
    m_nodes[*i] = std::move(m_nodes.back());
    m_nodes.pop_back();
    if (*i < m_nodes.size()) {
      Up(*i);
      Down(*i);
    }
    return true;
  }

 private:
  struct Node {
    T item;
    float priority;
    uint64_t insertion;
  };
  static bool Before(const Node& a, const Node& b) {
    return a.priority < b.priority || (a.priority == b.priority && a.insertion < b.insertion);
  }
  std::optional<size_t> IndexOf(const T& item) const {
    for (size_t i = 0; i < m_nodes.size(); ++i)
      if (m_nodes[i].item == item) return i;
    return std::nullopt;
  }
  size_t Require(const T& item) const {
    auto i = IndexOf(item);
    if (!i) throw std::invalid_argument("the item is not in the priority queue");
    return *i;
  }
  void Up(size_t i) {
    while (i > 0) {
      size_t parent = (i - 1) / 2;
      if (!Before(m_nodes[i], m_nodes[parent])) break;
      std::swap(m_nodes[i], m_nodes[parent]);
      i = parent;
    }
  }
  void Down(size_t i) {
    for (;;) {
      size_t best = i, l = 2 * i + 1, r = l + 1;
      if (l < m_nodes.size() && Before(m_nodes[l], m_nodes[best])) best = l;
      if (r < m_nodes.size() && Before(m_nodes[r], m_nodes[best])) best = r;
      if (best == i) return;
      std::swap(m_nodes[i], m_nodes[best]);
      i = best;
    }
  }

  std::vector<Node> m_nodes;
  uint64_t m_inserted = 0;
};

}  // namespace Vantor::PriorityQueue
