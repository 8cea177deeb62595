#include <gtest/gtest.h>

#include "tests/sdk/facade/SdkTestSupport.h"

namespace Mireo::VidavIzudid::Test {
namespace {

using Platform::RemoteConfigAnswer;

TEST_F(SdkTest, ASuccessfulFetchSetsBothFlagsBeforeItsEvent) {
  Platform::RemoteConfigStandIn::Configure({RemoteConfigAnswer::Outcome::Success, 0.5, {{"K", "v"}}});
  bool flagsAtEvent = false;
  auto sub = Platform::Listen(FirebaseRemoteConfig::FirebaseRemoteConfigFetchedSuccessfulEvent, [&] {
    flagsAtEvent = FirebaseRemoteConfig::firebaseConfigReady && FirebaseRemoteConfig::firebaseConfigFetched;
  });
  QZSDK::StartQZSDK();
  EXPECT_TRUE(FirebaseRemoteConfig::FirebaseConfigInitialized);
  EXPECT_EQ(FirebaseRemoteConfig::instance->minimumFetchIntervalSeconds(), 3600);
  EXPECT_EQ(ObjectsNamed("QZSDK"), 1);
  EXPECT_EQ(FirebaseRemoteConfig::instance->sceneObject().name(), "FirebaseRemoteConfig");
  EXPECT_FALSE(FirebaseRemoteConfig::firebaseConfigFetched);
  EXPECT_EQ(QZSDK::GetRemoteParameter("K"), "");
  Step(35);
  EXPECT_TRUE(flagsAtEvent);
  EXPECT_EQ(QZSDK::GetRemoteParameter("K"), "v");
  EXPECT_EQ(Platform::RemoteConfigStandIn::fetchCount(), 1);
  auto outcome = Events("remote_config");
  ASSERT_EQ(outcome.size(), 1u);
  EXPECT_EQ(outcome[0]["outcome"], "success");
  EXPECT_EQ(outcome[0]["keys"], nlohmann::json::array({"K"}));
}

TEST_F(SdkTest, AFailedFetchSetsOnlyTheFetchedFlag) {
  Platform::RemoteConfigStandIn::Configure({RemoteConfigAnswer::Outcome::Failure, 0, {{"K", "v"}}});
  int failed = 0;
  auto sub = Platform::Listen(FirebaseRemoteConfig::FirebaseRemoteConfigFetchedFailEvent, [&] { ++failed; });
  QZSDK::StartQZSDK();
  EXPECT_EQ(failed, 1);
  EXPECT_TRUE(FirebaseRemoteConfig::firebaseConfigFetched);
  EXPECT_FALSE(FirebaseRemoteConfig::firebaseConfigReady);
  EXPECT_EQ(QZSDK::GetRemoteParameter("K"), "");
  EXPECT_EQ(Events("remote_config").at(0)["outcome"], "failure");
}

TEST_F(SdkTest, ABackEndThatNeverAnswersLeavesTheFlagsDown) {
  Platform::RemoteConfigStandIn::Configure({RemoteConfigAnswer::Outcome::None, 0, {}});
  QZSDK::StartQZSDK();
  Step(120);
  EXPECT_FALSE(FirebaseRemoteConfig::firebaseConfigFetched);
  EXPECT_TRUE(QZSDK::initializationComplete) << "the interim start still opens the boot";
  EXPECT_EQ(Events("remote_config").at(0)["outcome"], "none");
}

TEST_F(SdkTest, JsonAndForcedAnswersReplaceTheValues) {
  QZSDK::StartQZSDK();
  FirebaseRemoteConfig* rc = FirebaseRemoteConfig::instance.get();
  ASSERT_NE(rc, nullptr);
  int forced = 0;
  auto sub = Platform::Listen(FirebaseRemoteConfig::FirebaseRemoteConfigForceFetchedSuccessfulEvent, [&] { ++forced; });
  rc->ConfigJsonReceiver(R"({"A": "x", "N": 3, "B": true})");
  EXPECT_EQ(FirebaseRemoteConfig::GetValueForKey("A"), "x");
  EXPECT_EQ(FirebaseRemoteConfig::GetValueForKey("N"), "3");
  EXPECT_EQ(FirebaseRemoteConfig::GetValueForKey("B"), "true");
  rc->ConfigJsonReceiver("");
  EXPECT_EQ(FirebaseRemoteConfig::GetValueForKey("A"), "x") << "an empty text keeps the values";
  rc->OnForceFetchSucceeded({{"Z", "1"}});
  EXPECT_EQ(forced, 1);
  EXPECT_EQ(FirebaseRemoteConfig::GetValueForKey("A"), "");
  EXPECT_EQ(FirebaseRemoteConfig::GetValueForKey("Z"), "1");
}

}  // namespace
}  // namespace Mireo::VidavIzudid::Test
