#pragma once
// Equality to the bit, for code that must tell whether a value is exactly what it wrote:
// unlike ==, it tells -0 from 0 and finds a NaN equal to itself.
#include <cstring>
#include <type_traits>

namespace Platform {

template <class T>
bool SameBits(const T& a, const T& b) {
  static_assert(std::is_trivially_copyable_v<T>);
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace Platform
