#pragma once
// Enumeration values as text, the way the framework prints them in log lines: a member's
// name; a flag combination as its members' names in ascending order joined by ", "; the
// decimal number when the value holds bits no member names.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Vantor {

struct EnumMember {
  uint32_t value;
  std::string_view name;
};

std::string FlagsToString(uint32_t value, std::span<const EnumMember> members);
std::string EnumToString(int64_t value, std::span<const EnumMember> members);

}  // namespace Vantor
