#include "ui/widgets/MathHelper.h"

#include <algorithm>

#include "app/core/ApplicationManager.h"
#include "app/utility/Culture.h"

namespace Nubra {

std::string MathHelper::ConvertToEngineeringNotation(uint64_t value, int significantNumbers, int decimalCount) {
  return ConvertToEngineeringNotation(value, significantNumbers, decimalCount, ApplicationManager::currentCulture);
}

std::string MathHelper::ConvertToEngineeringNotation(uint64_t value, int significantNumbers, int decimalCount,
                                                     const Culture* culture) {
  std::string s = std::to_string(value);
  int length = int(s.size());
  // Short numbers are written whole (all digits, however many the caller allows).
  if (length <= significantNumbers) return s;
  int group = length % 3 == 0 ? 3 : length % 3;
  std::string head = s.substr(0, size_t(group));
  int more = std::min(significantNumbers - group, decimalCount);
  if (more >= 1) {
    std::string fraction = s.substr(size_t(group), size_t(more));
    // The shortest form: trailing zeros of the fraction vanish (1.00K is 1K).
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    if (!fraction.empty())
      head += (culture && !culture->decimalSeparator.empty() ? culture->decimalSeparator : ".") + fraction;
  }
  size_t letter = size_t((length - 1) / 3);
  return head + (letter < EndLetters.size() ? EndLetters[letter] : "");
}

}  // namespace Nubra
