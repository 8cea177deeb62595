// The main scene's manager: the main panel once the configuration is ready, the ad
// wrappers over the SDK facade, and what the scene leaves behind when it goes.
#include "tests/ui/TestAds.h"
#include "tests/ui/UITestSupport.h"
#include "ui/main/MainPanel.h"
#include "ui/main/MainSceneManager.h"
#include "ui/main/MainSceneUIManager.h"
#include "ui/widgets/UISounds.h"

namespace Nubra::Test {
namespace {

using Mireo::VidavIzudid::QZSDK;

class MainSceneManagerTest : public UITest {
 protected:
  MainSceneManagerTest() {
    Boot();
    ads.Install();
    auto& c = ApplicationManager::config();
    c.application.enableAds = true;
    c.ads.useInterstitial = true;
    c.ads.gamesBeforeFirstInterstitial = 0;
  }
  // Runs before the ads member is destroyed, so the facade never keeps a pointer to a dead
  // TestAds.
  ~MainSceneManagerTest() override { TestAds::Uninstall(); }
  // The main scene's UI: a main panel and the processing popup, with its scene manager.
  MainSceneManager* Scene() {
    // The panels, popup and UI manager are linked before SetActive and Step, so the scene's first
    // frame finds every reference filled. The popup starts inactive, which makes Processing()
    // false until a request shows it.
    root = CanvasRoot();
    main = MakePanel<MainPanel>(root, "Main");
    SceneObject* p = Child("Processing", &root->transform());
    p->SetActive(false);
    processing = p->AddComponent<ProcessingPopup>();
    processing->m_message = Child("Message", &p->transform())->AddComponent<Text>();
    ui = root->AddComponent<MainSceneUIManager>();
    ui->m_panels = {main};
    ui->m_processingPopup = processing;
    scene = root->AddComponent<MainSceneManager>();
    scene->m_uiManager = ui;
    root->SetActive(true);
    Step();
    return scene;
  }
  bool Processing() const { return processing->sceneObject().activeSelf(); }

  TestAds ads;
  SceneObject* root = nullptr;
  MainPanel* main = nullptr;
  ProcessingPopup* processing = nullptr;
  MainSceneUIManager* ui = nullptr;
  MainSceneManager* scene = nullptr;
};

TEST_F(MainSceneManagerTest, TheMainPanelOpensOnlyOnceTheConfigurationIsInitialised) {
  // Cleared before Scene() steps the world, so the first frame finds the configuration not ready.
  // The later OnRemoteSettingsUpdate opens the panel within the call, as no Step follows it.
  ApplicationManager::config().isInitialized = false;
  Scene();
  EXPECT_EQ(ui->currentPanel(), nullptr);
  EXPECT_EQ(ui->sceneManager, scene);
  EXPECT_EQ(ui->mainSceneManager(), scene);
  EXPECT_EQ(scene->UI(), ui);
  ApplicationManager::config().OnRemoteSettingsUpdate();
  EXPECT_EQ(ui->currentPanel(), main);
  EXPECT_EQ(ui->rootPanel(), main);
}

TEST_F(MainSceneManagerTest, RewardedVideosAnswerOnceWithRewardedOrFailed) {
  Scene();
  std::vector<RewardedVideoEvent> got;
  auto record = [&](RewardedVideoEvent e) { got.push_back(e); };
  // Refused by the ad rules: false, nothing shown, no callback ever.
  ads.ready = false;
  EXPECT_FALSE(scene->ShowRewardedVideo(record, "RV_FreeUpgrade"));
  EXPECT_FALSE(Processing());
  EXPECT_FALSE(ApplicationManager::rewardedSkipNextInterstitial);
  // The refused request left no callback behind, so even a success event must not reach record.
  QZSDK::VideoSuccessEvent.Invoke();
  EXPECT_TRUE(got.empty());
  ads.ready = true;
  struct Case {
    Mireo::VidavIzudid::SdkEvent* outcome;
    RewardedVideoEvent expected;
  } cases[] = {{&QZSDK::VideoSuccessEvent, RewardedVideoEvent::Rewarded},
               {&QZSDK::VideoFailEvent, RewardedVideoEvent::Failed},
               {&QZSDK::VideoCancelEvent, RewardedVideoEvent::Failed}};
  // Each pass empties got and lowers the skip flag, since the pass before left both set and would
  // hide a show that failed to set them. A cancelled video counts as Failed, like a broken one.
  for (const Case& c : cases) {
    got.clear();
    ApplicationManager::rewardedSkipNextInterstitial = false;
    ASSERT_TRUE(scene->ShowRewardedVideo(record, "RV_WinPanel_GaugeMultiplyReward"));
    EXPECT_TRUE(ApplicationManager::rewardedSkipNextInterstitial);
    EXPECT_TRUE(Processing());
    EXPECT_EQ(processing->message(), "Loading ad");
    c.outcome->Invoke();
    c.outcome->Invoke();  // a second outcome finds no pending callback
    EXPECT_FALSE(Processing());
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], c.expected);
  }
  EXPECT_EQ(ads.shown.back(), "RV RV_WinPanel_GaugeMultiplyReward");
}

TEST_F(MainSceneManagerTest, AReplacedRewardedRequestIsToldFailedAtOnce) {
  Scene();
  std::vector<std::string> got;
  // The callbacks note the event as a number: 2 is Rewarded, 3 is Failed. The first is answered
  // inside the second ShowRewardedVideo call, before any SDK event, so the single pending slot
  // never drops a caller silently.
  ASSERT_TRUE(scene->ShowRewardedVideo([&](RewardedVideoEvent e) { got.push_back("first " + std::to_string(int(e))); },
                                       "RV_FreeUpgrade"));
  ASSERT_TRUE(scene->ShowRewardedVideo([&](RewardedVideoEvent e) { got.push_back("second " + std::to_string(int(e))); },
                                       "RV_Shop_UnlockItem"));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], "first 3");
  QZSDK::VideoSuccessEvent.Invoke();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1], "second 2");
}

TEST_F(MainSceneManagerTest, InterstitialsResetTheTimersWhenTheyCloseOrFail) {
  Scene();
  for (Mireo::VidavIzudid::SdkEvent* end : {&QZSDK::InterstitialCloseEvent, &QZSDK::InterstitialFailEvent}) {
    ApplicationManager::rewardedSkipNextInterstitial = false;
    ApplicationManager::timeSinceLastInterstitial = 99;
    ASSERT_TRUE(scene->ShowInterstitial("I_end_game"));
    EXPECT_TRUE(Processing());
    // Set after the show, so the zero seen below can only come from the close or fail event.
    ApplicationManager::interstitialCounter = 4;
    end->Invoke();
    EXPECT_FALSE(Processing());
    EXPECT_EQ(ApplicationManager::timeSinceLastInterstitial, 0);
    EXPECT_EQ(ApplicationManager::interstitialCounter, 0);
  }
  ApplicationManager::config().ads.useInterstitial = false;
  EXPECT_FALSE(scene->ShowInterstitial("I_end_game"));
  EXPECT_FALSE(Processing());
  // A rewarded outcome resets them only when the configuration says so.
  for (bool resets : {false, true}) {
    // With false the 50 must survive the failed video; with true it must drop to 0. One comparison
    // covers both.
    ApplicationManager::config().ads.rewardedResetsInterTimers = resets;
    ApplicationManager::timeSinceLastInterstitial = 50;
    ASSERT_TRUE(scene->ShowRewardedVideo([](RewardedVideoEvent) {}, "RV_FreeUpgrade"));
    QZSDK::VideoFailEvent.Invoke();
    EXPECT_EQ(ApplicationManager::timeSinceLastInterstitial == 0, resets);
  }
}

TEST_F(MainSceneManagerTest, AGoneSceneLeavesNoSubscriptionToTheSdkEvents) {
  // The events are static and may have other subscribers, so counts are compared with those before
  // the scene rather than with zero.
  size_t before[] = {QZSDK::VideoSuccessEvent.SubscriberCount(), QZSDK::VideoFailEvent.SubscriberCount(),
                     QZSDK::VideoCancelEvent.SubscriberCount(), QZSDK::InterstitialCloseEvent.SubscriberCount(),
                     QZSDK::InterstitialFailEvent.SubscriberCount()};
  Scene();
  // Proves the scene did subscribe; otherwise equal counts afterwards would show nothing.
  EXPECT_EQ(QZSDK::VideoSuccessEvent.SubscriberCount(), before[0] + 1);
  Destroy(root);
  Step();
  size_t after[] = {QZSDK::VideoSuccessEvent.SubscriberCount(), QZSDK::VideoFailEvent.SubscriberCount(),
                    QZSDK::VideoCancelEvent.SubscriberCount(), QZSDK::InterstitialCloseEvent.SubscriberCount(),
                    QZSDK::InterstitialFailEvent.SubscriberCount()};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(after[i], before[i]) << "event " << i;
  // A reloaded scene answers a video once.
  Scene();
  // The second Scene() has replaced the fixture's pointers, which were stale after Destroy, so
  // this request goes to the new manager.
  int answers = 0;
  ASSERT_TRUE(scene->ShowRewardedVideo([&](RewardedVideoEvent) { ++answers; }, "RV_FreeUpgrade"));
  QZSDK::VideoSuccessEvent.Invoke();
  EXPECT_EQ(answers, 1);
}

TEST_F(MainSceneManagerTest, TheClickSoundPlaysThroughTheLiveSceneAfterAReload) {
  // Returns a Ref taken before the Step, because a duplicate is destroyed during it and a raw
  // pointer could not be tested afterwards.
  auto makeSounds = [&] {
    SceneObject* o = world->CreateObject("UISounds");
    auto* source = o->AddComponent<AudioSource>();
    source->m_clip = "ui/sounds/click.wav";
    auto* sounds = o->AddComponent<UISounds>();
    sounds->m_clicSound = source;
    Ref<AudioSource> ref = source;
    Step();
    return ref;
  };
  Ref<AudioSource> first = makeSounds();
  UISounds::PlayClickSound();
  EXPECT_EQ(first->playCount(), 1);
  // A second one in the same scene removes itself.
  Ref<AudioSource> duplicate = makeSounds();
  EXPECT_FALSE(duplicate);
  // The scene reloads: the old instance goes, the new scene's plays.
  Destroy(&first->sceneObject());
  Step();
  Ref<AudioSource> second = makeSounds();
  UISounds::PlayClickSound();
  // Holds only if the old instance gave up its place when destroyed; otherwise the new one would
  // remove itself as a duplicate. The new source counts its own plays, hence 1 and not 2.
  ASSERT_TRUE(second);
  EXPECT_EQ(second->playCount(), 1);
}

}  // namespace
}  // namespace Nubra::Test
