#pragma once
// The panel history: a stack kept in a list, with removal of an element anywhere.
#include <algorithm>
#include <stack>
#include <vector>

namespace Nubra {

template <class T>
class UIStack {
 public:
  UIStack() = default;
  explicit UIStack(std::stack<T> s) {
    while (!s.empty()) {
      list.insert(list.begin(), s.top());
      s.pop();
    }
  }
  void Push(const T& item) { list.push_back(item); }
  // The last element, or the type's default when empty.
  T Pop() {
    if (list.empty()) return T{};
    T v = list.back();
    list.pop_back();
    return v;
  }
  T Peek() const { return list.empty() ? T{} : list.back(); }
  // Removes the first equal element.
  void Remove(const T& item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
  }
  void Clear() { list.clear(); }
  int Count() const { return int(list.size()); }
  const T& Item(int i) const { return list.at(size_t(i)); }
  auto begin() const { return list.begin(); }
  auto end() const { return list.end(); }

  std::vector<T> list;
};

}  // namespace Nubra
