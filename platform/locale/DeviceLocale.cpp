/*
 * Answers which locale and package name the program runs under. A locale spec is split into
 * language and country by Parse, whether it comes from the override or the environment, but only
 * an override is checked against the code tables. The override and package name share one
 * mutex-guarded state; the parsing and table helpers take no lock, so they can be called while it
 * is held.
 */
#include "platform/locale/DeviceLocale.h"

#include <cctype>
#include <cstdlib>
#include <mutex>
#include <stdexcept>

namespace Platform {

namespace {
// ISO 639-1 language codes.
constexpr std::string_view kLanguages =
    "aa ab ae af ak am an ar as av ay az ba be bg bh bi bm bn bo br bs ca ce ch co cr cs cu cv cy da de dv dz ee el "
    "en eo es et eu fa ff fi fj fo fr fy ga gd gl gn gu gv ha he hi ho hr ht hu hy hz ia id ie ig ii ik io is it iu "
    "ja jv ka kg ki kj kk kl km kn ko kr ks ku kv kw ky la lb lg li ln lo lt lu lv mg mh mi mk ml mn mr ms mt my na "
    "nb nd ne ng nl nn no nr nv ny oc oj om or os pa pi pl ps pt qu rm rn ro ru rw sa sc sd se sg si sk sl sm sn so "
    "sq sr ss st su sv sw ta te tg th ti tk tl tn to tr ts tt tw ty ug uk ur uz ve vi vo wa wo xh yi yo za zh zu";
// ISO 3166-1 alpha-2 country codes.
constexpr std::string_view kRegions =
    "AD AE AF AG AI AL AM AO AQ AR AS AT AU AW AX AZ BA BB BD BE BF BG BH BI BJ BL BM BN BO BQ BR BS BT BV BW BY BZ "
    "CA CC CD CF CG CH CI CK CL CM CN CO CR CU CV CW CX CY CZ DE DJ DK DM DO DZ EC EE EG EH ER ES ET FI FJ FK FM FO "
    "FR GA GB GD GE GF GG GH GI GL GM GN GP GQ GR GS GT GU GW GY HK HM HN HR HT HU ID IE IL IM IN IO IQ IR IS IT JE "
    "JM JO JP KE KG KH KI KM KN KP KR KW KY KZ LA LB LC LI LK LR LS LT LU LV LY MA MC MD ME MF MG MH MK ML MM MN MO "
    "MP MQ MR MS MT MU MV MW MX MY MZ NA NC NE NF NG NI NL NO NP NR NU NZ OM PA PE PF PG PH PK PL PM PN PR PS PT PW "
    "PY QA RE RO RS RU RW SA SB SC SD SE SG SH SI SJ SK SL SM SN SO SR SS ST SV SX SY SZ TC TD TF TG TH TJ TK TL TM "
    "TN TO TR TT TV TW TZ UA UG UM US UY UZ VA VC VE VG VI VN VU WF WS YE YT ZA ZM ZW";

// Steps three characters at a time, two for the code and one for the space. The table's string
// pieces must therefore each end in a space except the last, or later codes would fall out of
// step. Matching is case-sensitive.
bool InTable(std::string_view table, std::string_view code) {
  if (code.size() != 2) return false;
  for (size_t i = 0; i + 2 <= table.size(); i += 3)
    if (table.substr(i, 2) == code) return true;
  return false;
}

struct State {
  std::mutex mutex;
  // Outer empty means ask the environment; outer set with inner empty means the device has no
  // locale.
  std::optional<std::optional<LocaleInfo>> override;  // outer: set at all
  std::string packageName = "com.mireo.nubra";
};
State& S() {
  static State s;
  return s;
}
}  // namespace

bool DeviceLocale::IsLanguageCode(std::string_view code) { return InTable(kLanguages, code); }
bool DeviceLocale::IsRegionCode(std::string_view code) { return InTable(kRegions, code); }

std::optional<LocaleInfo> DeviceLocale::Parse(std::string_view spec) {
  // Cuts the encoding and modifier: "de_AT.UTF-8@euro" becomes "de_AT". Without either, the whole
  // spec stays.
  spec = spec.substr(0, spec.find_first_of(".@"));
  if (spec.empty() || spec == "C" || spec == "POSIX") return std::nullopt;
  LocaleInfo info;
  size_t sep = spec.find_first_of("_-");
  for (char c : spec.substr(0, sep))
    info.language.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  // Everything after the first separator becomes the country, so "de" leaves it empty.
  if (sep != std::string_view::npos)
    for (char c : spec.substr(sep + 1))
      info.country.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  return info;
}

std::optional<LocaleInfo> DeviceLocale::Current() {
  {
    std::lock_guard lock(S().mutex);
    // This may return none, which still hides the environment.
    if (S().override) return *S().override;
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // The first non-empty variable decides even when it parses to none: LC_ALL=C gives no locale
    // although LANG is de_AT.
    if (value && *value) return Parse(value);
  }
  return std::nullopt;
}

void DeviceLocale::SetOverride(std::optional<std::string> spec) {
  std::lock_guard lock(S().mutex);
  if (!spec) {
    S().override.reset();
    return;
  }
  auto parsed = Parse(*spec);
  if (parsed) {
    // An empty language also fails, so "_AT" throws, while an empty country is accepted.
    if (!IsLanguageCode(parsed->language))
      throw std::invalid_argument("'" + parsed->language + "' is not an ISO 639-1 language code");
    if (!parsed->country.empty() && !IsRegionCode(parsed->country))
      throw std::invalid_argument("'" + parsed->country + "' is not an ISO 3166-1 country code");
  }
  // Assigned only after the checks, so a throw keeps the previous override. A spec of "C" stores
  // an inner none, unlike a missing spec, which clears the override.
  S().override = parsed;
}

std::string DeviceLocale::PackageName() {
  std::lock_guard lock(S().mutex);
  return S().packageName;
}

void DeviceLocale::SetPackageName(std::string name) {
  std::lock_guard lock(S().mutex);
  S().packageName = std::move(name);
}

}  // namespace Platform
