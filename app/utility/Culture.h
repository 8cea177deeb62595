#pragma once
// Cultures for writing numbers in the player's format: a built-in table of specific
// cultures (language and region) with their English names and separators.
#include <string>
#include <string_view>
#include <vector>

namespace Nubra {

struct Culture {
  std::string name;         // "fr-FR"
  std::string englishName;  // "French (France)"
  std::string decimalSeparator;
  std::string groupSeparator;
};

struct Cultures {
  // Every specific culture, ordered by name.
  static const std::vector<Culture>& All();
  // The first culture whose English name contains `languageName` ("French"), else the
  // first English one.
  static const Culture& ForLanguage(std::string_view languageName);
  // The English name of an ISO 639 language code ("fr" -> "French"); "Unknown" otherwise.
  static std::string LanguageName(std::string_view isoCode);
};

}  // namespace Nubra
