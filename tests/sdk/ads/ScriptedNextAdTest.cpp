// The runner's scripted next ads at their sources: the answer goes through the mediation
// adapter or the cross-promotion presenter, the mechanism and the facade like a real one,
// and is taken by whichever source serves the show.
#include <gtest/gtest.h>

#include "platform/sdks/common/AdScript.h"
#include "platform/sdks/mediation/MediationNetwork.h"
#include "sdk/module/SdkModule.h"
#include "tests/sdk/ads/AdsTestSupport.h"

namespace Mireo::VidavIzudid::Test {
namespace {

using Kind = Platform::WebViewAds::Kind;
using Platform::StandIns::AdScript;
using Platform::StandIns::MediationNetwork;

class ScriptedNextAdTest : public AdsTest {};

TEST_F(ScriptedNextAdTest, MediationAnswersAsScriptedAndUnavailableLastsUntilTheNextScript) {
  Network({{"watchToEnd", false}});  // unscripted videos would be cancelled
  Boot();
  ScriptNextAd(true, NextAdOutcome::Rewarded, 0.5);
  ScriptNextAd(true, NextAdOutcome::Failed);
  QZSDK::ShowRewarded("RV_1");
  StepSeconds(0.4);
  EXPECT_EQ(outcomes, std::vector<std::string>{"video display"});
  StepSeconds(0.7);  // half a second on screen, then the adapter's reward grace
  EXPECT_EQ(outcomes, (std::vector<std::string>{"video display", "video success"}));
  ASSERT_TRUE(FramesUntil([] { return QZSDK::IsRewardedReady("RV_2"); }, 2)) << "reloaded after the show";
  QZSDK::ShowRewarded("RV_2");
  Step(3);
  EXPECT_EQ(outcomes, (std::vector<std::string>{"video display", "video success", "video fail"}));

  ScriptNextAd(false, NextAdOutcome::Unavailable);
  Step(3);
  EXPECT_FALSE(QZSDK::IsInterstitialReady("I_end_game")) << "withheld, whatever is loaded";
  StepSeconds(3);
  EXPECT_FALSE(QZSDK::IsInterstitialReady("I_end_game"));
  EXPECT_TRUE(QZSDK::IsRewardedReady("RV_3")) << "only that kind";
  ScriptNextAd(false, NextAdOutcome::Rewarded, 0.3);
  Step(2);
  EXPECT_TRUE(QZSDK::IsInterstitialReady("I_end_game")) << "ready again at once";
  QZSDK::ShowInterstitial("I_end_game");
  StepSeconds(0.5);
  EXPECT_EQ(outcomes.back(), "interstitial close");
  EXPECT_EQ(AdScript::Pending(AdScript::Kind::Interstitial), 0u);
}

TEST_F(ScriptedNextAdTest, ACrossPromotionAdTakesTheScriptWhenItServesTheShow) {
  Boot({{"LumoRewardedInterval", "0"}});
  ScriptNextAd(true, NextAdOutcome::Unavailable);
  Step(2);
  ScriptNextAd(true, NextAdOutcome::Rewarded, 0.5);  // makes mediation ready again
  ScriptNextAd(true, NextAdOutcome::Unavailable);    // and withholds it: the fallback serves
  Step(2);
  ASSERT_FALSE(QZSDK::IsRewardedReady("RV_1"));
  QZSDK::ShowRewarded("RV_1");
  Step(2);
  EXPECT_EQ(Served("rewarded"), std::vector<std::string>{"crosspromo RV_1"});
  EXPECT_EQ(AdScript::Pending(AdScript::Kind::Rewarded), 0u) << "the web view took the answer";
  StepSeconds(0.7);
  EXPECT_EQ(outcomes, (std::vector<std::string>{"video display", "video success"}));
  // A scripted failure of a cross-promotion show.
  ScriptNextAd(true, NextAdOutcome::Failed);
  ScriptNextAd(true, NextAdOutcome::Unavailable);
  Step(2);
  QZSDK::ShowRewarded("RV_2");
  Step(4);
  EXPECT_EQ(outcomes, (std::vector<std::string>{"video display", "video success", "video fail"}));
}

}  // namespace
}  // namespace Mireo::VidavIzudid::Test
