/*
 * Checks how the device locale is parsed, where it is taken from and which codes are accepted. An
 * override wins over the environment, where LC_ALL comes before LC_MESSAGES and LC_MESSAGES before
 * LANG. Override and environment both belong to the process, so the tests put them back to unset
 * when they are done.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/locale/DeviceLocale.h"

namespace {

using Platform::DeviceLocale;
using Platform::LocaleInfo;

TEST(DeviceLocale, ParsesPosixAndTagForms) {
  struct Case {
    const char* spec;
    std::optional<LocaleInfo> expected;
  } cases[] = {
      {"de_AT.UTF-8", LocaleInfo{"de", "AT"}},
      {"de_AT", LocaleInfo{"de", "AT"}},
      {"pt-br", LocaleInfo{"pt", "BR"}},
      {"sr_RS@latin", LocaleInfo{"sr", "RS"}},
      {"fr", LocaleInfo{"fr", ""}},
      {"EN_us", LocaleInfo{"en", "US"}},
      {"C", std::nullopt},
      {"C.UTF-8", std::nullopt},
      {"POSIX", std::nullopt},
      {"", std::nullopt},
  };
  // Encoding and modifier are dropped, either separator works and case is normalised, so EN_us
  // becomes en and US. C, POSIX and an empty text name no locale.
  for (auto& c : cases) EXPECT_EQ(DeviceLocale::Parse(c.spec), c.expected) << c.spec;
}

TEST(DeviceLocale, EnvironmentPrecedence) {
  // An override left in place would hide every variable set below.
  DeviceLocale::SetOverride(std::nullopt);
  setenv("LANG", "fr_FR.UTF-8", 1);
  setenv("LC_MESSAGES", "it_IT", 1);
  setenv("LC_ALL", "de_AT", 1);
  EXPECT_EQ(DeviceLocale::Current(), (LocaleInfo{"de", "AT"}));
  setenv("LC_ALL", "", 1);  // set but empty counts as not set
  EXPECT_EQ(DeviceLocale::Current(), (LocaleInfo{"it", "IT"}));
  unsetenv("LC_MESSAGES");
  EXPECT_EQ(DeviceLocale::Current(), (LocaleInfo{"fr", "FR"}));
  // The first variable that is not empty settles the matter: C gives no locale, and LANG with
  // fr_FR is not tried next.
  setenv("LC_ALL", "C", 1);  // decides, and means no locale
  EXPECT_EQ(DeviceLocale::Current(), std::nullopt);
  DeviceLocale::SetOverride("es_MX");
  EXPECT_EQ(DeviceLocale::Current(), (LocaleInfo{"es", "MX"}));
  DeviceLocale::SetOverride(std::nullopt);
  unsetenv("LC_ALL");
  unsetenv("LANG");
  EXPECT_EQ(DeviceLocale::Current(), std::nullopt);
}

TEST(DeviceLocale, IsoTablesAndOverrideChecks) {
  for (const char* code : {"de", "en", "zh", "aa", "zu"}) EXPECT_TRUE(DeviceLocale::IsLanguageCode(code)) << code;
  // Codes must be lower case, two letters long and in the table, so the right shape alone, as in
  // xx, is not enough.
  for (const char* code : {"xx", "DE", "d", "deu", ""}) EXPECT_FALSE(DeviceLocale::IsLanguageCode(code)) << code;
  for (const char* code : {"AT", "US", "AD", "ZW", "SS"}) EXPECT_TRUE(DeviceLocale::IsRegionCode(code)) << code;
  // UK fails because the ISO code for that country is GB.
  for (const char* code : {"XX", "at", "UK", "A"}) EXPECT_FALSE(DeviceLocale::IsRegionCode(code)) << code;
  EXPECT_THROW(DeviceLocale::SetOverride("xx_AT"), std::invalid_argument);
  EXPECT_THROW(DeviceLocale::SetOverride("de_XX"), std::invalid_argument);
  // C is accepted as an override that means no locale, which differs from nullopt, which removes
  // the override.
  EXPECT_NO_THROW(DeviceLocale::SetOverride("C"));
  EXPECT_EQ(DeviceLocale::Current(), std::nullopt);
  DeviceLocale::SetOverride(std::nullopt);
  DeviceLocale::SetPackageName("com.example.game");
  EXPECT_EQ(DeviceLocale::PackageName(), "com.example.game");
}

}  // namespace
