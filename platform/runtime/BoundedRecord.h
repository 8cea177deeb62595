#pragma once
// A record of calls or outcomes that keeps only the most recent entries. The stand-ins of
// outside parties record what they are asked (tests read it); in a long run an unbounded
// record would grow without end, and every entry also reaches the events file when the
// run has one.
#include <cstddef>
#include <deque>
#include <utility>
#include <vector>

namespace Platform {

template <class T>
class BoundedRecord {
 public:
  static constexpr size_t kDefaultLimit = 256;
  explicit BoundedRecord(size_t limit = kDefaultLimit) : m_limit(limit < 1 ? 1 : limit) {}

  void push_back(T value) {
    if (m_items.size() >= m_limit) {
      m_items.pop_front();
      ++m_dropped;
    }
    m_items.push_back(std::move(value));
  }
  void clear() {
    m_items.clear();
    m_dropped = 0;
  }
  size_t size() const { return m_items.size(); }
  bool empty() const { return m_items.empty(); }
  // Entries forgotten because the record was full.
  size_t dropped() const { return m_dropped; }
  size_t limit() const { return m_limit; }
  const T& back() const { return m_items.back(); }
  const T& operator[](size_t i) const { return m_items[i]; }
  auto begin() const { return m_items.begin(); }
  auto end() const { return m_items.end(); }
  auto rbegin() const { return m_items.rbegin(); }
  auto rend() const { return m_items.rend(); }
  operator std::vector<T>() const { return {m_items.begin(), m_items.end()}; }

 private:
  std::deque<T> m_items;
  size_t m_limit;
  size_t m_dropped = 0;
};

}  // namespace Platform
