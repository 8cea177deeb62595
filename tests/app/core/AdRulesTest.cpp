/*
 * Tests the rules by which ApplicationManager allows interstitials, rewarded videos and banners,
 * with the SDK's mechanisms replaced by a fake whose readiness each test sets. The fixture builds
 * the app root, puts the fake in place and switches ads on; tests then change the configuration,
 * elapsed time or counter and ask again. The configuration, counter and timer are static state of
 * ApplicationManager, so a test must set what it relies on before each question.
 */
#include <gtest/gtest.h>

#include "tests/app/core/AppTestSupport.h"

namespace Nubra::Test {
namespace {

using Mireo::VidavIzudid::QZSDK;

// One object plays both mechanisms, and its show calls do nothing: the tests look at decisions,
// not at ads on screen.
struct ReadyMechanisms : Mireo::VidavIzudid::IInterstitialMechanism, Mireo::VidavIzudid::IRewardedMechanism {
  bool interstitialReady = true;
  bool rewardedReady = true;
  int interstitialAsks = 0;
  // The comma operator counts the question first and then answers it, so a test can prove that the
  // SDK was not asked at all.
  bool IsInterstitialReady(const std::string&) override { return ++interstitialAsks, interstitialReady; }
  void ShowInterstitial(const std::string&) override {}
  bool IsRewardedReady(const std::string&) override { return rewardedReady; }
  void ShowRewarded(const std::string&) override {}
};

class AdRulesTest : public AppTest {
 protected:
  AdRulesTest() {
    root = CreateRoot();
    QZSDK* sdk = QZSDK::Instance();
    // Set after CreateRoot(), so these pointers replace whatever the start has put there. They
    // point into the fixture, so they are valid only as long as it lives.
    sdk->interstitialMechanism = &ads;
    sdk->rewardedMechanism = &ads;
    auto& c = ApplicationManager::config();
    c.application.enableAds = true;
    c.ads.useInterstitial = true;
    c.ads.useBanner = true;
    // Zero keeps the first-games gate open, so that refusals in the frequency tests come from the
    // frequency rules.
    c.ads.gamesBeforeFirstInterstitial = 0;
  }
  AdsSettings& Ads() { return ApplicationManager::config().ads; }
  // After an interstitial closed, `seconds` later, the opportunity number `n` (1 = the next).
  bool Opportunity(double secondsSinceLast, int countBefore) {
    // Time and counter are written directly instead of stepping the app, so each question starts
    // from exact values. CanWatchInterstitial then changes the counter itself.
    ApplicationManager::timeSinceLastInterstitial = static_cast<float>(secondsSinceLast);
    ApplicationManager::interstitialCounter = countBefore;
    return ApplicationManager::CanWatchInterstitial("I_end_game");
  }
  ApplicationManager* root;
  ReadyMechanisms ads;
};

// In "and" mode a value of zero or below switches its rule off, and the remaining rules must all
// hold. In "or" mode one passing rule is enough: zero means no rule, which does not pass on its
// own, while a negative value passes. For {true, 30, 2, 20, 5} the count 5 + 1 reaches 2 but 20 s
// is below 30 s, so it is refused.
TEST_F(AdRulesTest, TheFrequencyRulesInBothModesAndEverySign) {
  struct Case {
    bool andMode;
    int D, N;
    double T;
    int C;  // counter before the opportunity (the rule counts this one too)
    bool allowed;
    const char* why;
  } cases[] = {
      {true, 30, 2, 40, 0, false, "and: 40 s later but only the first opportunity"},
      {true, 30, 2, 45, 1, true, "and: the following one after 30 s"},
      {true, 30, 2, 20, 5, false, "and: enough opportunities but too soon"},
      {true, 0, 2, 0, 1, true, "and: no time rule"},
      {true, -5, 2, 0, 1, true, "and: a negative delay is no time rule"},
      {true, 30, -1, 30, 0, true, "and: a negative count is no count rule"},
      {false, 30, 3, 40, 0, true, "or: 40 s after passes even at the first opportunity"},
      {false, 30, 3, 10, 1, false, "or: 10 s after needs three opportunities"},
      {false, 30, 3, 10, 2, true, "or: the third opportunity"},
      {false, 30, 0, 10, 50, false, "or: time rule failed and no count rule refuses"},
      {false, -1, 0, 0, 0, true, "or: a negative delay passes"},
      {false, 0, 3, 0, 1, false, "or: count rule alone, too few"},
      {false, 0, 3, 0, 2, true, "or: count rule alone, enough"},
      {false, 30, -2, 10, 0, true, "or: time failed, negative count passes"},
      {false, 0, 0, 0, 0, true, "no rules at all"},
      {true, 0, 0, 0, 0, true, "no rules at all (and)"},
  };
  for (auto& c : cases) {
    Ads().useTimeAndInterval = c.andMode;
    Ads().delayBetweenInterstitials = c.D;
    Ads().intervalBetweenInterstitials = c.N;
    EXPECT_EQ(Opportunity(c.T, c.C), c.allowed) << c.why;
    // Must follow the question, which is what raises the counter. It rises after a refusal too:
    // the row starting at 50 is refused and leaves 51.
    EXPECT_EQ(ApplicationManager::interstitialCounter, c.C + 1) << c.why;
  }
}

TEST_F(AdRulesTest, SwitchesRefuseWithoutCountingAndTheSdkHasTheLastWord) {
  struct Switch {
    const char* what;
    std::function<void(GameConfig&)> set;
  } switches[] = {
      {"ads off", [](GameConfig& c) { c.application.enableAds = false; }},
      {"review mode", [](GameConfig& c) { c.ads.reviewMode = true; }},
      {"no interstitials", [](GameConfig& c) { c.ads.useInterstitial = false; }},
  };
  // Each round first restores all three switches and then flips one, so a refusal can be traced to
  // that switch alone.
  for (auto& s : switches) {
    GameConfig& c = ApplicationManager::config();
    c.application.enableAds = true;
    c.ads.reviewMode = false;
    c.ads.useInterstitial = true;
    s.set(c);
    ads.interstitialAsks = 0;
    EXPECT_FALSE(Opportunity(100, 7)) << s.what;
    EXPECT_EQ(ApplicationManager::interstitialCounter, 7) << s.what;
    EXPECT_EQ(ads.interstitialAsks, 0) << "a refusal by the rules never reaches the SDK: " << s.what;
  }
  // The last round left interstitials off. With the rules open again, the refusal below can come
  // only from the mechanism, and unlike a switch it raises the counter from 0 to 1.
  ApplicationManager::config().ads.reviewMode = false;
  ApplicationManager::config().ads.useInterstitial = true;
  ads.interstitialReady = false;
  EXPECT_FALSE(Opportunity(100, 0));
  EXPECT_EQ(ApplicationManager::interstitialCounter, 1) << "an SDK refusal keeps the count";
}

TEST_F(AdRulesTest, TheFirstGamesGateAndTheRewardedSkip) {
  // The gate compares finished games with this number and opens when they are equal: 1 is refused,
  // 2 is allowed.
  Ads().gamesBeforeFirstInterstitial = 2;
  ApplicationManager::datas().SetTotalGameDoneCount(1);
  EXPECT_FALSE(Opportunity(0, 0)) << "the win panel of the first finished game";
  ApplicationManager::datas().SetTotalGameDoneCount(2);
  EXPECT_TRUE(Opportunity(0, 0)) << "the second game may show one";

  // The skip is a flag and not a count. The next opportunity uses it up: it is refused, the
  // counter goes from 4 to 5 and the flag is cleared, so the one after is allowed.
  ApplicationManager::rewardedSkipNextInterstitial = true;
  ApplicationManager::rewardedSkipNextInterstitial = true;  // two videos still skip only one
  EXPECT_FALSE(Opportunity(0, 4));
  EXPECT_EQ(ApplicationManager::interstitialCounter, 5) << "the skipped opportunity still counts";
  EXPECT_FALSE(ApplicationManager::rewardedSkipNextInterstitial);
  EXPECT_TRUE(Opportunity(0, 5));

  ApplicationManager::ResetInterstitialTimers();
  EXPECT_EQ(ApplicationManager::interstitialCounter, 0);
  EXPECT_EQ(ApplicationManager::timeSinceLastInterstitial, 0.0f);
}

TEST_F(AdRulesTest, RewardedVideosNeedAdsReachabilityAndAReadyVideoBannersNeedNoReview) {
  EXPECT_TRUE(ApplicationManager::CanWatchRewardedVideo("RV_FreeUpgrade"));
  EXPECT_TRUE(ApplicationManager::ShouldShowBannerAd());
  Platform::Network::SetInternetReachability(Platform::NetworkReachability::ViaCarrierDataNetwork);
  EXPECT_TRUE(ApplicationManager::CanWatchRewardedVideo("RV_FreeUpgrade"));
  // The fake still reports a ready video, so this refusal comes from reachability alone.
  Platform::Network::SetInternetReachability(Platform::NetworkReachability::NotReachable);
  EXPECT_FALSE(ApplicationManager::CanWatchRewardedVideo("RV_FreeUpgrade")) << "whatever the SDK reports";
  // The connection returns before readiness is taken away, so that each condition is tested by
  // itself.
  Platform::Network::SetInternetReachability(Platform::NetworkReachability::ViaLocalAreaNetwork);
  ads.rewardedReady = false;
  EXPECT_FALSE(ApplicationManager::CanWatchRewardedVideo("RV_FreeUpgrade"));
  ads.rewardedReady = true;

  Ads().reviewMode = true;
  EXPECT_FALSE(ApplicationManager::ShouldShowBannerAd());
  EXPECT_FALSE(Opportunity(100, 100));
  EXPECT_TRUE(ApplicationManager::CanWatchRewardedVideo("RV_FreeUpgrade")) << "review mode keeps rewarded videos";
  Ads().reviewMode = false;
  Ads().useBanner = false;
  EXPECT_FALSE(ApplicationManager::ShouldShowBannerAd());
  ApplicationManager::config().application.enableAds = false;
  // Banners are switched on again so that the refusals below come from enableAds and not from the
  // previous case.
  Ads().useBanner = true;
  EXPECT_FALSE(ApplicationManager::ShouldShowBannerAd());
  EXPECT_FALSE(ApplicationManager::CanWatchRewardedVideo("RV_FreeUpgrade"));
  EXPECT_FALSE(ApplicationManager::isAdsEnabled());
}

// Lets the app's own poll run by stepping time and collects what the event reports.
TEST_F(AdRulesTest, ThePollReportsOnlyChangesOfAvailability) {
  ads.rewardedReady = false;
  std::vector<bool> reports;
  auto sub =
      Platform::Listen(ApplicationManager::onRewardedVideoAvailabilityChange, [&](bool a) { reports.push_back(a); });
  // Gives the load sequence at most five steps and stops as soon as it is done. Ads are switched
  // on after it, so the polls that follow run with them enabled whatever loading did to the
  // configuration.
  for (int i = 0; i < 5 && !root->loadSequenceDone(); ++i) Step();
  ApplicationManager::config().application.enableAds = true;
  StepSeconds(3);
  EXPECT_TRUE(reports.empty()) << "unavailable from the start is no change";
  ads.rewardedReady = true;
  // Long enough for several polls, so a report repeated at each poll would show up as extra
  // entries.
  StepSeconds(3.5);
  EXPECT_EQ(reports, std::vector<bool>{true}) << "once when the video becomes ready, not every second";
  ads.rewardedReady = false;
  StepSeconds(0.5);
  StepSeconds(1.0);
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(reports, (std::vector<bool>{true, false}));
  EXPECT_FALSE(root->lastRewardedVideoAvailable);
}

}  // namespace
}  // namespace Nubra::Test
