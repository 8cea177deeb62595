/*
 * Checks how remote values change the designer's ad and rating settings. Most tests fill a
 * configuration with designer values, set the answer of the remote back end, start the SDK and
 * step until the fetch is over, and only then call Inititialize, which applies the outcome. The
 * SDK, the fetch state and the ad counters are static, so a test that runs several fetches has to
 * reset them in between.
 */
#include <gtest/gtest.h>

#include "app/core/BuildInfo.h"
#include "app/core/GameConfig.h"
#include "sdk/facade/FirebaseRemoteConfig.h"
#include "tests/app/core/AppTestSupport.h"

namespace Nubra::Test {
namespace {

using Mireo::VidavIzudid::FirebaseRemoteConfig;
using Mireo::VidavIzudid::QZSDK;

class GameConfigTest : public AppTest {
 protected:
  // The integers are neither 0 nor one of the remote values used for the same field below, so a
  // check can tell a kept value from a zeroed or an overridden one.
  GameConfigTest() {
    // Designer values the overrides start from.
    config.ads.useInterstitial = true;
    config.ads.useBanner = true;
    config.ads.delayBetweenInterstitials = 30;
    config.ads.intervalBetweenInterstitials = 2;
    config.ads.useTimeAndInterval = true;
    config.ads.gamesBeforeFirstInterstitial = 2;
    config.ratebox.delayFirstShow = 9;
  }
  // A finished fetch: successful with these values, or failed.
  void Fetched(bool ok, std::map<std::string, std::string> values = {}) {
    // The answer has to be in place before the SDK starts, because starting it leads to the fetch.
    // The configuration itself is not touched here: each test calls Inititialize afterwards, when
    // the outcome is already known.
    Platform::RemoteConfigStandIn::Configure(
        {ok ? Platform::RemoteConfigAnswer::Outcome::Success : Platform::RemoteConfigAnswer::Outcome::Failure, 0.0,
         std::move(values)});
    QZSDK::StartQZSDK();
    // The library answers its initialisation and the fetch at frame boundaries.
    Step(3);
  }
  // Separate from the one that ApplicationManager::config() returns, so the tests need no root.
  GameConfig config;
};

TEST_F(GameConfigTest, RemoteValuesOverrideTheAdAndRatingSettingsAsTabled) {
  // Switches react only to the words they know, in upper or lower case, so "0" and "no" leave the
  // designer value. Integers allow surrounding spaces and one sign: " 45 " gives 45 and "+3" gives
  // 3. Text that is no whole number, or is too large like 99999999999, gives 0 and does not keep
  // the designer's 30. Review mode needs the exact build version, 1.0.0 after a reset.
  struct Case {
    const char* key;
    const char* value;
    std::function<bool(const GameConfig&)> holds;
  } cases[] = {
      {"INTERSTITIALS_ACTIVE", "false", [](auto& c) { return !c.ads.useInterstitial; }},
      {"INTERSTITIALS_ACTIVE", "0", [](auto& c) { return c.ads.useInterstitial; }},
      {"INTERSTITIALS_ACTIVE", "no", [](auto& c) { return c.ads.useInterstitial; }},
      {"BANNERS_ACTIVE", "FaLsE", [](auto& c) { return !c.ads.useBanner; }},
      {"RV_RESET_INT_QUEUE", "true", [](auto& c) { return c.ads.rewardedResetsInterTimers; }},
      {"REVIEW_MODE", "1.0.0", [](auto& c) { return c.ads.reviewMode; }},
      {"REVIEW_MODE", "1.0", [](auto& c) { return !c.ads.reviewMode; }},  // application.version is not the build's
      {"INTERSTITIAL_AD_TIME_INTERVAL", " 45 ", [](auto& c) { return c.ads.delayBetweenInterstitials == 45; }},
      {"INTERSTITIAL_AD_TIME_INTERVAL", "-5", [](auto& c) { return c.ads.delayBetweenInterstitials == -5; }},
      {"INTERSTITIAL_AD_TIME_INTERVAL", "4.5", [](auto& c) { return c.ads.delayBetweenInterstitials == 0; }},
      {"INTERSTITIAL_AD_TIME_INTERVAL", "99999999999", [](auto& c) { return c.ads.delayBetweenInterstitials == 0; }},
      {"INTERSTITIAL_AD_FREQUENCY_INTERVAL", "abc", [](auto& c) { return c.ads.intervalBetweenInterstitials == 0; }},
      {"INTERSTITIAL_AD_INTERVAL_DEPENDENCY", "OR", [](auto& c) { return !c.ads.useTimeAndInterval; }},
      {"INTERSTITIAL_AD_INTERVAL_DEPENDENCY", "both", [](auto& c) { return c.ads.useTimeAndInterval; }},
      {"INTERSTITIAL_FIRST_SHOW_AT_PLACEMENT", "+3", [](auto& c) { return c.ads.gamesBeforeFirstInterstitial == 3; }},
      {"INTERSTITIAL_FIRST_SHOW_AT_PLACEMENT", "+-3", [](auto& c) { return c.ads.gamesBeforeFirstInterstitial == 0; }},
      {"INTERSTITIAL_FIRST_SHOW_AT_PLACEMENT", "++3", [](auto& c) { return c.ads.gamesBeforeFirstInterstitial == 0; }},
      {"RATEME_ENABLED", "TRUE", [](auto& c) { return c.ratebox.useRatebox; }},
      {"RATEME_FIRST_SHOW", "4", [](auto& c) { return c.ratebox.delayFirstShow == 4; }},
      {"RATEME_MIN_EVENT_COUNT", "6", [](auto& c) { return c.ratebox.minEventCount == 6; }},
      {"RATEME_INTERVAL", "7", [](auto& c) { return c.ratebox.intervalBetweenShow == 7; }},
      {"RATEME_DELAY_AFTER_LAUNCH", "8", [](auto& c) { return c.ratebox.delayAfterLaunch == 8; }},
  };
  for (auto& c : cases) {
    // The fetch of the previous case would otherwise still count as finished, with its values in
    // place.
    world = std::make_unique<Platform::World>();
    ResetProcessState();
    GameConfig fresh;
    // Copies only the designer part, so the initialised state and the subscribers are those of a
    // new object.
    static_cast<GameConfigData&>(fresh) = config;
    Fetched(true, {{c.key, c.value}});
    fresh.Inititialize();
    EXPECT_TRUE(fresh.isInitialized);
    EXPECT_TRUE(c.holds(fresh)) << c.key << " = '" << c.value << "'";
  }
}

TEST_F(GameConfigTest, AfterASuccessfulFetchMissingKeysZeroTheIntegersAndSwitchReviewModeOff) {
  config.ads.reviewMode = true;
  // The fetch succeeds but brings no keys. An integer without a value is read as 0, so 30 and 2
  // are both lost, while a switch changes only on a word it knows.
  Fetched(true);
  config.Inititialize();
  EXPECT_EQ(config.ads.delayBetweenInterstitials, 0);
  EXPECT_EQ(config.ads.gamesBeforeFirstInterstitial, 0);
  EXPECT_FALSE(config.ads.reviewMode);
  EXPECT_TRUE(config.ads.useInterstitial) << "switches keep the designer value";
  EXPECT_TRUE(config.ads.useTimeAndInterval);
}

TEST_F(GameConfigTest, ABuildWithoutAVersionIsNoReviewBuild) {
  const std::string version = BuildInfo::Version();
  BuildInfo::SetVersion("");
  config.ads.reviewMode = true;
  Fetched(true, {{"REVIEW_MODE", ""}});
  config.Inititialize();
  // The version is process-wide, so it is put back. Review mode was already decided inside
  // Inititialize, and restoring the version does not alter the result.
  BuildInfo::SetVersion(version);
  EXPECT_FALSE(config.ads.reviewMode) << "an empty value matches no build";
}

TEST_F(GameConfigTest, ALocalValueStandsInForAnEmptyRemoteOne) {
  Fetched(true, {{"INTERSTITIAL_AD_TIME_INTERVAL", ""}, {"INTERSTITIAL_AD_FREQUENCY_INTERVAL", "0"}});
  // Set after the SDK has started, which provides the instance, and before Inititialize reads the
  // values. The local 12 is used, while the local 5 is not.
  QZSDK::Instance()->configuration = std::map<std::string, std::string>{{"INTERSTITIAL_AD_TIME_INTERVAL", "12"},
                                                                        {"INTERSTITIAL_AD_FREQUENCY_INTERVAL", "5"}};
  config.Inititialize();
  EXPECT_EQ(config.ads.delayBetweenInterstitials, 12);
  EXPECT_EQ(config.ads.intervalBetweenInterstitials, 0) << "a remote \"0\" wins over the local value";
}

TEST_F(GameConfigTest, InitialisationPrimesTheAdCountersLogsAndRaisesOnce) {
  int raised = 0, late = 0;
  config.onInitialized.Subscribe([&] { ++raised; });
  Fetched(true, {{"INTERSTITIAL_AD_TIME_INTERVAL", "60"}, {"INTERSTITIAL_AD_FREQUENCY_INTERVAL", "3"}});
  config.Inititialize();
  // Both counters start at their configured limits, 60 s and 3, and not at 0.
  EXPECT_EQ(ApplicationManager::timeSinceLastInterstitial, 60.0f);
  EXPECT_EQ(ApplicationManager::interstitialCounter, 3);
  EXPECT_EQ(raised, 1);
  EXPECT_TRUE(Platform::Console::Contains("GameConfig - OnRemoteSettingsUpdate()"));
  config.onInitialized.Subscribe([&] { ++late; });
  // Neither a repeated update nor another fetch event raises onInitialized again, so code that
  // arrives late has to look at isInitialized.
  config.OnRemoteSettingsUpdate();
  FirebaseRemoteConfig::FirebaseRemoteConfigFetchedSuccessfulEvent.Invoke();
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(late, 0) << "a subscriber added after initialisation is never called";
}

TEST_F(GameConfigTest, AFailedFetchKeepsTheDesignerValuesAndStillInitialises) {
  // The failed answer still carries a value that would switch interstitials off. It must not be
  // applied, and the counters are primed from the designer's 30 and 2.
  Fetched(false, {{"INTERSTITIALS_ACTIVE", "FALSE"}});
  config.Inititialize();
  EXPECT_TRUE(config.isInitialized);
  EXPECT_TRUE(config.ads.useInterstitial);
  EXPECT_EQ(config.ads.delayBetweenInterstitials, 30);
  EXPECT_EQ(ApplicationManager::timeSinceLastInterstitial, 30.0f);
  EXPECT_EQ(ApplicationManager::interstitialCounter, 2);
}

TEST_F(GameConfigTest, WaitsForTheFirstFetchOutcome) {
  Platform::RemoteConfigStandIn::Configure(
      {Platform::RemoteConfigAnswer::Outcome::Success, 2.0, {{"BANNERS_ACTIVE", "FALSE"}}});
  QZSDK::StartQZSDK();
  // Called while the fetch is still running, so the configuration has to wait for the event. The
  // answer is due after 2 s: at 1.5 s it is still waiting, and at 2.5 s the value has been
  // applied.
  config.Inititialize();
  EXPECT_FALSE(config.isInitialized);
  StepSeconds(1.5);
  EXPECT_FALSE(config.isInitialized);
  StepSeconds(1.0);
  EXPECT_TRUE(config.isInitialized);
  EXPECT_FALSE(config.ads.useBanner);

  // A back end that never answers leaves the configuration waiting.
  GameConfig other;
  // The fetch above left this static flag set, and with it `other` would initialise at once. It is
  // cleared before Inititialize, and the new fetch starts after it.
  FirebaseRemoteConfig::firebaseConfigFetched = false;
  Platform::RemoteConfigStandIn::Configure({Platform::RemoteConfigAnswer::Outcome::None, 0.0, {}});
  other.Inititialize();
  FirebaseRemoteConfig::FetchFirebaseRemoteConfig();
  StepSeconds(3);
  EXPECT_FALSE(other.isInitialized);
}

TEST_F(GameConfigTest, TheZombieModeSelectsItsThemePeopleAndTraffic) {
  GameAssets a;
  a.themes = {ThemeProfile{"day"}, ThemeProfile{"night"}};
  a.m_normalPeople = {{"people/walker"}};
  a.m_zombiePeople = {{"people/zombie"}};
  a.NormalCarSkins = {{"cars/sedan"}};
  a.ZombieCarSkins = {{"cars/wreck"}};
  EXPECT_EQ(config.selectedTheme(), 0);
  EXPECT_EQ(a.theme(config)->skybox, "day");
  // The choice is made anew at each call, so changing the mode takes effect at once, with no
  // initialisation or fetch. Normal selects theme 0 and Zombie theme 1, which makes the order of
  // the themes array matter.
  config.game.peopleMode = PeopleMode::Zombie;
  EXPECT_EQ(config.selectedTheme(), 1);
  EXPECT_EQ(a.theme(config)->skybox, "night");
  EXPECT_EQ(a.people(config)[0].id, "people/zombie");
  EXPECT_EQ(a.NpcCarSkins(config)[0].id, "cars/wreck");
}

}  // namespace
}  // namespace Nubra::Test
