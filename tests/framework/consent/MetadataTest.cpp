/*
 * Checks what the application learns from its device and configuration: policy addresses by
 * language, the package name, the attribution endpoint, and the culture and region behind them.
 * The locale is set first, then SystemLocaleProvider is initialised again, and only then is a
 * result read or the host restarted. The endpoint tests cover the upgrade both on a bare node and
 * through a started service.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "ConsentFixture.h"
#include "framework/consent/ApplicationMetadataService.h"
#include "framework/consent/SystemLocaleProvider.h"
#include "platform/locale/DeviceLocale.h"

namespace ConsentTests {
namespace {

using Metadata::AttributionReportEndpoints;
using Metadata::IApplicationMetadataService;

class MetadataTest : public ConsentFixture {};

// Only the language part of the locale selects an entry, so de_AT finds "DE" without an entry for
// Austria. When no entry matches, both addresses come from the top level of the node.
TEST_F(MetadataTest, AddressesFollowTheDeviceLanguage) {
  json node = {{"privacyPolicyUrl", "pp"},
               {"termsOfServiceUrl", "tos"},
               {"localizedUrls",
                {{{"isoLanguageCode", "DE"}, {"privacyPolicyUrl", "pp-de"}, {"termsOfServiceUrl", "tos-de"}},
                 {{"isoLanguageCode", "fr"}, {"privacyPolicyUrl", "pp-fr"}, {"termsOfServiceUrl", "tos-fr"}}}}};
  struct Case {
    const char* locale;
    const char* pp;
    const char* tos;
  } cases[] = {
      {"de_AT", "pp-de", "tos-de"},  // entry differs only in letter case
      {"fr_FR", "pp-fr", "tos-fr"},
      {"it_IT", "pp", "tos"},  // no entry for the language
      {"C", "pp", "tos"},      // no locale: the invariant culture
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.locale);
    // The order matters: the provider has to pick up the new locale before the service starts, or
    // the service could see the language of the previous case.
    Platform::DeviceLocale::SetOverride(c.locale);
    SystemLocaleProvider::Initialize();
    json config = StandardConfig();
    config["core_applicationMetadata"] = node;
    Restart(config);
    auto metadata = Core::GetService<IApplicationMetadataService>();
    ASSERT_NE(metadata, nullptr);
    EXPECT_EQ(metadata->GetPrivacyPolicyUrl(), c.pp);
    EXPECT_EQ(metadata->GetTermsOfServiceUrl(), c.tos);
  }
  json config = StandardConfig();
  // An empty list and a missing terms address must not stop the service; the general address is
  // still returned.
  config["core_applicationMetadata"] = {{"privacyPolicyUrl", "pp"}, {"localizedUrls", json::array()}};
  Restart(config);
  EXPECT_EQ(Core::GetService<IApplicationMetadataService>()->GetPrivacyPolicyUrl(), "pp");
}

TEST_F(MetadataTest, StoreIdentifierIsTheRunningPackage) {
  // Set before Start, so that the service finds the name whenever it reads it.
  Platform::DeviceLocale::SetPackageName("com.example.test");
  Start();
  EXPECT_EQ(Core::GetService<IApplicationMetadataService>()->StoreApplicationIdentifier(), "com.example.test");
  Platform::DeviceLocale::SetPackageName("com.mireo.nubra");
}

TEST_F(MetadataTest, RetiredAttributionEndpointIsUpgraded) {
  const std::string current = AttributionReportEndpoints::Current(), retired = AttributionReportEndpoints::Retired();
  Metadata::Configuration::ApplicationMetadataConfigNode fresh;
  EXPECT_EQ(fresh.advertisingAttributionReportEndpoint, current);
  struct Case {
    std::string stored, expected;
    bool changed;
  } cases[] = {{retired, current, true},
               {"https://other.example/report", "https://other.example/report", false},
               {current, current, false}};
  for (auto& c : cases) {
    // UpgradeVersion returns true only if it replaced the address. A custom address is left alone,
    // and one that is already current reports no change, so a second run does nothing.
    Metadata::Configuration::ApplicationMetadataConfigNode n;
    n.advertisingAttributionReportEndpoint = c.stored;
    EXPECT_EQ(n.UpgradeVersion(), c.changed) << c.stored;
    EXPECT_EQ(n.advertisingAttributionReportEndpoint, c.expected);
  }
  // Upgraded as it is read.
  json config = StandardConfig();
  config["core_applicationMetadata"]["advertisingAttributionReportEndpoint"] = retired;
  Start(config);
  // Fetched by its concrete class, because the test needs the configuration node itself.
  auto service = Core::GetService<Metadata::ApplicationMetadataService>();
  EXPECT_EQ(service->configNode().advertisingAttributionReportEndpoint, current);
}

// An encoding suffix is dropped and the underscore becomes a hyphen, so "de_AT.UTF-8" gives
// "de-AT". Culture and region fall back separately: "de_XX" keeps the language and loses only its
// region. "C" and "POSIX" give the invariant culture, with an empty name and "iv" as its language.
TEST_F(MetadataTest, CultureAndRegionFallBackWhereTheDeviceIsInvalid) {
  struct Case {
    const char* locale;
    const char* culture;
    const char* language;
    const char* region;
  } cases[] = {
      {"de_AT.UTF-8", "de-AT", "de", "AT"},
      {"pt-BR", "pt-BR", "pt", "BR"},
      {"de_XX", "de", "de", "US"},  // not a region: the language alone, the process's region
      {"de", "de", "de", "US"},
      {"C", "", "iv", "US"},
      {"POSIX", "", "iv", "US"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.locale);
    // The override is removed so that the locale comes from the environment variable set next.
    Platform::DeviceLocale::SetOverride(std::nullopt);
    // The last argument allows overwriting, which each case after the first depends on.
    setenv("LC_ALL", c.locale, 1);
    SystemLocaleProvider::Initialize();
    EXPECT_EQ(SystemLocaleProvider::GetCultureInfo().name, c.culture);
    EXPECT_EQ(SystemLocaleProvider::GetCultureInfo().twoLetterISOLanguageName, c.language);
    EXPECT_EQ(SystemLocaleProvider::GetRegionInfo().name, c.region);
  }
  // The environment belongs to the whole process, so the variable is removed for the tests that
  // follow. The loop uses only EXPECT checks, so this line is reached even when a case fails.
  unsetenv("LC_ALL");
}

}  // namespace
}  // namespace ConsentTests
