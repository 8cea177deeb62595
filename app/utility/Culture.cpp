/*
 * Builds a fixed table of cultures once and answers two lookups against it. LanguageName turns a
 * language code into an English name, and ForLanguage turns such a name into a row with its number
 * separators. The two tables must agree on spelling: a name from kLanguages has to occur in some
 * row's englishName, or ForLanguage falls back to English. The sorted order of the rows decides
 * which region stands for a language.
 */
#include "app/utility/Culture.h"

#include <algorithm>

namespace Nubra {

namespace {
// Separators as the cultures write numbers: NBSP is U+00A0, NNBSP U+202F, ’ U+2019.
constexpr const char* NBSP = "\u00A0";
// Kept as strings, not single chars, because in UTF-8 U+00A0 takes two bytes and U+202F three.
constexpr const char* NNBSP = "\u202F";

std::vector<Culture> Build() {
  // The decimal separator comes before the group separator, and swapping them still compiles:
  // de-DE writes 1.234,5 where en-US writes 1,234.5.
  std::vector<Culture> c = {
      {"af-ZA", "Afrikaans (South Africa)", ",", NBSP},
      {"ar-AE", "Arabic (United Arab Emirates)", ".", ","},
      {"ar-EG", "Arabic (Egypt)", "\u066B", "\u066C"},
      {"ar-SA", "Arabic (Saudi Arabia)", "\u066B", "\u066C"},
      {"be-BY", "Belarusian (Belarus)", ",", NBSP},
      {"bg-BG", "Bulgarian (Bulgaria)", ",", NBSP},
      {"ca-ES", "Catalan (Spain)", ",", "."},
      {"cs-CZ", "Czech (Czechia)", ",", NBSP},
      {"da-DK", "Danish (Denmark)", ",", "."},
      {"de-AT", "German (Austria)", ",", NBSP},
      {"de-CH", "German (Switzerland)", ".", "\u2019"},
      {"de-DE", "German (Germany)", ",", "."},
      {"el-GR", "Greek (Greece)", ",", "."},
      {"en-AU", "English (Australia)", ".", ","},
      {"en-CA", "English (Canada)", ".", ","},
      {"en-GB", "English (United Kingdom)", ".", ","},
      {"en-IE", "English (Ireland)", ".", ","},
      {"en-IN", "English (India)", ".", ","},
      {"en-US", "English (United States)", ".", ","},
      {"en-ZA", "English (South Africa)", ",", NBSP},
      {"es-AR", "Spanish (Argentina)", ",", "."},
      {"es-ES", "Spanish (Spain)", ",", "."},
      {"es-MX", "Spanish (Mexico)", ".", ","},
      {"et-EE", "Estonian (Estonia)", ",", NBSP},
      {"eu-ES", "Basque (Spain)", ",", "."},
      {"fi-FI", "Finnish (Finland)", ",", NBSP},
      {"fo-FO", "Faroese (Faroe Islands)", ",", "."},
      {"fr-BE", "French (Belgium)", ",", NNBSP},
      {"fr-CA", "French (Canada)", ",", NBSP},
      {"fr-CH", "French (Switzerland)", ",", NNBSP},
      {"fr-FR", "French (France)", ",", NNBSP},
      {"he-IL", "Hebrew (Israel)", ".", ","},
      {"hr-HR", "Croatian (Croatia)", ",", "."},
      {"hu-HU", "Hungarian (Hungary)", ",", NBSP},
      {"id-ID", "Indonesian (Indonesia)", ",", "."},
      {"is-IS", "Icelandic (Iceland)", ",", "."},
      {"it-CH", "Italian (Switzerland)", ".", "\u2019"},
      {"it-IT", "Italian (Italy)", ",", "."},
      {"ja-JP", "Japanese (Japan)", ".", ","},
      {"ko-KR", "Korean (Korea)", ".", ","},
      {"lt-LT", "Lithuanian (Lithuania)", ",", NBSP},
      {"lv-LV", "Latvian (Latvia)", ",", NBSP},
      {"nb-NO", "Norwegian Bokm\u00E5l (Norway)", ",", NBSP},
      {"nl-BE", "Dutch (Belgium)", ",", "."},
      {"nl-NL", "Dutch (Netherlands)", ",", "."},
      {"pl-PL", "Polish (Poland)", ",", NBSP},
      {"pt-BR", "Portuguese (Brazil)", ",", "."},
      {"pt-PT", "Portuguese (Portugal)", ",", NBSP},
      {"ro-RO", "Romanian (Romania)", ",", "."},
      {"ru-RU", "Russian (Russia)", ",", NBSP},
      {"sk-SK", "Slovak (Slovakia)", ",", NBSP},
      {"sl-SI", "Slovenian (Slovenia)", ",", "."},
      {"sr-Latn-RS", "Serbian (Latin, Serbia)", ",", "."},
      {"sv-SE", "Swedish (Sweden)", ",", NBSP},
      {"th-TH", "Thai (Thailand)", ".", ","},
      {"tr-TR", "Turkish (T\u00FCrkiye)", ",", "."},
      {"uk-UA", "Ukrainian (Ukraine)", ",", NBSP},
      {"vi-VN", "Vietnamese (Vietnam)", ",", "."},
      {"zh-CN", "Chinese (China)", ".", ","},
      {"zh-HK", "Chinese (Hong Kong SAR)", ".", ","},
      {"zh-TW", "Chinese (Taiwan)", ".", ","},
  };
  // ForLanguage takes the first match, so this order picks the region: "French" gives fr-BE, ahead
  // of fr-CA and fr-FR. An added row that sorts earlier can change that result.
  std::sort(c.begin(), c.end(), [](const Culture& a, const Culture& b) { return a.name < b.name; });
  return c;
}

struct Language {
  const char* code;
  const char* name;
};
// nb, nn and no share one name, which ForLanguage finds in the nb-NO row.
constexpr Language kLanguages[] = {
    {"af", "Afrikaans"}, {"ar", "Arabic"},     {"be", "Belarusian"}, {"bg", "Bulgarian"}, {"ca", "Catalan"},
    {"cs", "Czech"},     {"da", "Danish"},     {"de", "German"},     {"el", "Greek"},     {"en", "English"},
    {"es", "Spanish"},   {"et", "Estonian"},   {"eu", "Basque"},     {"fi", "Finnish"},   {"fo", "Faroese"},
    {"fr", "French"},    {"he", "Hebrew"},     {"hr", "Croatian"},   {"hu", "Hungarian"}, {"id", "Indonesian"},
    {"is", "Icelandic"}, {"it", "Italian"},    {"ja", "Japanese"},   {"ko", "Korean"},    {"lt", "Lithuanian"},
    {"lv", "Latvian"},   {"nb", "Norwegian"},  {"nl", "Dutch"},      {"nn", "Norwegian"}, {"no", "Norwegian"},
    {"pl", "Polish"},    {"pt", "Portuguese"}, {"ro", "Romanian"},   {"ru", "Russian"},   {"sk", "Slovak"},
    {"sl", "Slovenian"}, {"sr", "Serbian"},    {"sv", "Swedish"},    {"th", "Thai"},      {"tr", "Turkish"},
    {"uk", "Ukrainian"}, {"vi", "Vietnamese"}, {"zh", "Chinese"},
};
}  // namespace

const std::vector<Culture>& Cultures::All() {
  // Built on the first call and kept until the program exits, so references returned by
  // ForLanguage stay valid.
  static const std::vector<Culture> all = Build();
  return all;
}

// The match is a case-sensitive substring search that includes the region: "Switzerland" gives
// de-CH, while "french" matches nothing.
const Culture& Cultures::ForLanguage(std::string_view languageName) {
  const auto& all = All();
  auto find = [&](std::string_view n) -> const Culture* {
    // An empty string is found at position 0 of any name and would select af-ZA; null sends it to
    // the English fallback.
    if (n.empty()) return nullptr;
    for (auto& c : all)
      if (c.englishName.find(n) != std::string::npos) return &c;
    return nullptr;
  };
  if (const Culture* c = find(languageName)) return *c;
  // The table must keep at least one English row, since the result is dereferenced directly.
  // "Unknown" from LanguageName ends here and gives en-AU.
  return *find("English");
}

// Compares the whole code exactly: "fr" gives "French", but "fr-FR" and "FR" give "Unknown".
std::string Cultures::LanguageName(std::string_view isoCode) {
  for (auto& l : kLanguages)
    if (isoCode == l.code) return l.name;
  return "Unknown";
}

}  // namespace Nubra
