#pragma once
// Compact engineering notation for amounts of money: 1234 → "1.23K", 45,600,000 → "45.6M".
// Digits are truncated, never rounded; the decimal separator is the current culture's.
#include <array>
#include <cstdint>
#include <string>

namespace Nubra {

struct Culture;

struct MathHelper {
  static constexpr std::array<const char*, 14> EndLetters = {"",   "K",  "M",  "B",  "T",  "Qa", "Qi",
                                                             "Sx", "Sp", "Oc", "No", "Dc", "Un", "Du"};
  // With the application root's current culture (a point when none is chosen yet).
  static std::string ConvertToEngineeringNotation(uint64_t value, int significantNumbers, int decimalCount);
  static std::string ConvertToEngineeringNotation(uint64_t value, int significantNumbers, int decimalCount,
                                                  const Culture* culture);
};

}  // namespace Nubra
