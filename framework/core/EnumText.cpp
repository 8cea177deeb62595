/*
 * Looks a number up in the caller's member table and falls back to its decimal form when names
 * cannot express it exactly.
 */
#include "framework/core/EnumText.h"

#include <algorithm>
#include <vector>

namespace Vantor {

std::string FlagsToString(uint32_t value, std::span<const EnumMember> members) {
  for (auto& m : members)
    if (m.value == value) return std::string(m.name);
  if (value == 0) return "0";
  std::vector<EnumMember> sorted(members.begin(), members.end());
  std::stable_sort(sorted.begin(), sorted.end(), [](auto& a, auto& b) { return a.value > b.value; });
  // Largest members first, as the names are chosen; printed smallest first.
  std::vector<std::string_view> picked;
  uint32_t rest = value;
  for (auto& m : sorted) {
    // A zero member would fit any value, so it is skipped; others need all their bits still
    // unclaimed. With members 1, 2, 4 and 7, the value 6 picks 4, then 2.
    if (m.value == 0 || (rest & m.value) != m.value) continue;
    rest &= ~m.value;
    picked.push_back(m.name);
  }
  // One unnamed bit discards the names already picked.
  if (rest != 0) return std::to_string(value);
  std::string text;
  for (auto it = picked.rbegin(); it != picked.rend(); ++it) {
    if (!text.empty()) text += ", ";
    text += *it;
  }
  return text;
}

std::string EnumToString(int64_t value, std::span<const EnumMember> members) {
  for (auto& m : members)
    if (static_cast<int64_t>(m.value) == value) return std::string(m.name);
  return std::to_string(value);
}

}  // namespace Vantor
