// The screens in a world of their own, over the main scene's manager and an ad mechanism
// the test answers: the start listener made once however often the menu shows, upgrades
// paid from the balance checked at purchase or for free by video, the lose popup's offers,
// a win panel blocking every payout while its video is pending and paying nothing for a
// reward that comes after it left, and the item gauge completing from its target.
#include "platform/input/Joystick.h"
#include "platform/ui/Text.h"
#include "tests/ui/UITestSupport.h"
#include "ui/main/MainPanel.h"
#include "ui/main/MainSceneManager.h"
#include "ui/main/MainSceneUIManager.h"
#include "ui/panels/ItemUnlockGauge.h"
#include "ui/panels/LosePopup.h"
#include "ui/panels/WinPanel.h"

namespace Nubra::Test {
namespace {

using Mireo::VidavIzudid::QZSDK;

struct Ads : Mireo::VidavIzudid::IInterstitialMechanism, Mireo::VidavIzudid::IRewardedMechanism {
  bool ready = true;
  std::vector<std::string> shown;
  bool IsInterstitialReady(const std::string&) override { return ready; }
  void ShowInterstitial(const std::string& p) override { shown.push_back("I " + p); }
  bool IsRewardedReady(const std::string&) override { return ready; }
  void ShowRewarded(const std::string& p) override { shown.push_back("RV " + p); }
};

class PanelsFlowTest : public UITest {
 protected:
  PanelsFlowTest() {
    Boot();
    QZSDK::Instance()->interstitialMechanism = &ads;
    QZSDK::Instance()->rewardedMechanism = &ads;
    auto& c = ApplicationManager::config();
    c.application.enableAds = true;
    c.application.enableFakeRV = true;
    c.application.enableUpgraders = true;
    c.application.enableDailyGift = false;
    c.meta.upgraderConfigArray.clear();
    for (UpgradeType t : {UpgradeType::Weapon, UpgradeType::Armour, UpgradeType::MoneyEarning}) {
      UpgraderConfig u;
      u.upgradeType = t;
      u.basePrice = 50;
      u.upgradePriceIncrease = 100;
      c.meta.upgraderConfigArray.push_back(u);
    }
  }
  ~PanelsFlowTest() override {
    if (QZSDK* sdk = QZSDK::Instance()) {
      sdk->interstitialMechanism = nullptr;
      sdk->rewardedMechanism = nullptr;
    }
  }
  // The main scene's UI with a main panel, a win panel and a lose popup.
  void Scene(bool startBySlide = false) {
    root = CanvasRoot();
    main = MakePanel<MainPanel>(root, "Main");
    main->m_useSlideAreaToStart = startBySlide;
    win = MakePanel<WinPanel>(root, "Win");
    win->sceneObject().SetActive(false);
    lose = MakePopup<LosePopup>(root, "Lose");
    lose->sceneObject().SetActive(false);
    for (auto [field, name] :
         std::initializer_list<std::pair<Ref<PushButton>*, const char*>>{{&lose->m_retryRVBtn, "RetryRV"},
                                                                         {&lose->m_retryFakeRVBtn, "RetryFree"},
                                                                         {&lose->m_reviveRVBtn, "ReviveRV"},
                                                                         {&lose->m_reviveFakeRVBtn, "ReviveFree"},
                                                                         {&lose->m_noThanksBtn, "NoThanks"},
                                                                         {&lose->m_nextBtn, "Next"}})
      *field = MakeButton(&lose->transform(), name);
    SceneObject* p = Child("Processing", &root->transform());
    p->SetActive(false);
    auto* processing = p->AddComponent<ProcessingPopup>();
    processing->m_message = Child("Message", &p->transform())->AddComponent<Text>();
    ui = root->AddComponent<MainSceneUIManager>();
    ui->m_panels = {main, win};
    ui->m_popups = {lose};
    ui->m_processingPopup = processing;
    scene = root->AddComponent<MainSceneManager>();
    scene->m_uiManager = ui;
    root->SetActive(true);
    StepSeconds(1.0);
  }
  std::vector<std::string> ShownLoseButtons() const {
    std::vector<std::string> out;
    for (auto* b : {&lose->m_retryRVBtn, &lose->m_retryFakeRVBtn, &lose->m_reviveRVBtn, &lose->m_reviveFakeRVBtn,
                    &lose->m_noThanksBtn, &lose->m_nextBtn})
      if (b->get()->sceneObject().activeSelf()) out.push_back(b->get()->sceneObject().name());
    return out;
  }

  Ads ads;
  SceneObject* root = nullptr;
  MainPanel* main = nullptr;
  WinPanel* win = nullptr;
  LosePopup* lose = nullptr;
  MainSceneUIManager* ui = nullptr;
  MainSceneManager* scene = nullptr;
};

TEST_F(PanelsFlowTest, StartingByTouchListensOnceHoweverOftenTheMenuShows) {
  size_t before = Joystick::onPointerDown().SubscriberCount();
  Scene(true);
  ASSERT_EQ(ui->currentPanel(), main);
  EXPECT_EQ(Joystick::onPointerDown().SubscriberCount(), before + 1);
  // A trip elsewhere and back: the menu shows again, the listener is not added again.
  for (int i = 0; i < 2; ++i) {
    main->ShowPanel(0, false);
    StepSeconds(1.0);
  }
  EXPECT_EQ(Joystick::onPointerDown().SubscriberCount(), before + 1);
}

TEST_F(PanelsFlowTest, UpgradesArePaidFromTheBalanceAtPurchaseOrFreeByVideo) {
  Scene();
  GameDatas& d = ApplicationManager::datas();
  struct Case {
    uint64_t balance;
    int levelAfter;
    uint64_t balanceAfter;
  } cases[] = {{30, 0, 30}, {50, 1, 0}, {149, 1, 149}, {150, 2, 0}};  // prices 50, then 150, then 250
  for (const Case& c : cases) {
    d.SetSoftCurrency(c.balance);
    main->OnUpgradeClicked(UpgradeType::Weapon, false);
    EXPECT_EQ(d.GetUpgradeLevel(UpgradeType::Weapon), c.levelAfter) << c.balance;
    EXPECT_EQ(d.softCurrency(), c.balanceAfter) << c.balance << ": never below zero, never wrapped";
  }
  // By video: nothing until the reward; a failure gives the clicks back; a reward upgrades free.
  d.SetSoftCurrency(10);
  main->OnUpgradeClicked(UpgradeType::Armour, true);
  ASSERT_FALSE(ads.shown.empty());
  EXPECT_EQ(ads.shown.back(), "RV RV_FreeUpgrade");
  EXPECT_FALSE(main->CanClick());
  main->OnUpgradeClicked(UpgradeType::Weapon, false);  // blocked while the video runs
  QZSDK::VideoFailEvent.Invoke();
  EXPECT_TRUE(main->CanClick());
  EXPECT_EQ(d.GetUpgradeLevel(UpgradeType::Armour), 0);
  main->OnUpgradeClicked(UpgradeType::Armour, true);
  QZSDK::VideoSuccessEvent.Invoke();
  EXPECT_EQ(d.GetUpgradeLevel(UpgradeType::Armour), 1);
  EXPECT_EQ(d.softCurrency(), 10u) << "the free upgrade charges nothing";
  EXPECT_EQ(d.GetUpgradeLevel(UpgradeType::Weapon), 2);
}

TEST_F(PanelsFlowTest, TheLosePopupOffersTheFreeTryOnceThenTheVideoOrOnlyNext) {
  Scene();
  GameDatas& d = ApplicationManager::datas();
  struct Case {
    bool ads, revive, onlyNext, used;
    std::vector<std::string> shown;
  } cases[] = {
      {true, false, false, false, {"RetryFree"}}, {true, false, false, true, {"RetryRV"}},
      {true, true, false, false, {"ReviveFree"}}, {true, true, false, true, {"ReviveRV"}},
      {false, false, false, false, {"Next"}},     {true, false, true, false, {"Next"}},
  };
  for (const Case& c : cases) {
    ApplicationManager::config().application.enableAds = c.ads;
    lose->m_useReviveNotRetry = c.revive;
    lose->m_showOnlyNextBtn = c.onlyNext;
    d.SetFakeRVRetryUsed(c.used);
    ui->OpenPopup<LosePopup>(0, true)->Init(false);
    EXPECT_EQ(ShownLoseButtons(), c.shown) << c.ads << c.revive << c.onlyNext << c.used;
    if (c.shown.size() == 1 && c.shown[0] != "Next") {
      StepSeconds(ApplicationManager::config().ui.noThankBtnApparitionDelay + 0.1);
      auto later = ShownLoseButtons();
      EXPECT_NE(std::find(later.begin(), later.end(), "NoThanks"), later.end()) << "no thanks after its delay";
    }
    lose->sceneObject().SetActive(false);
    Step();
  }
}

TEST_F(PanelsFlowTest, APendingVideoBlocksEveryPayoutAndALateRewardPaysNothing) {
  Scene();
  ui->OpenPanel<WinPanel>(0, true)->Init();
  StepSeconds(0.2);
  win->SetCanClick(true);
  win->OnClickRVMultiplyCollect();
  ASSERT_TRUE(win->videoPending());
  EXPECT_EQ(ads.shown.back(), "RV RV_WinPanel_GaugeMultiplyReward");
  // Collect, no thanks, the back key: nothing runs while the video is pending.
  win->OnClickCollect();
  win->OnClickNoThanks();
  BackKey();
  BackKey();
  StepSeconds(3.0);
  EXPECT_FALSE(win->paid());
  EXPECT_EQ(ui->currentPanel(), win);
  // The player is gone when the reward comes: it pays nothing more.
  win->sceneObject().SetActive(false);
  QZSDK::VideoSuccessEvent.Invoke();
  StepSeconds(1.0);
  EXPECT_FALSE(win->paid());
}

TEST_F(PanelsFlowTest, TheItemGaugeFromThreeQuartersCompletesAndStartsAgainAtZero) {
  ApplicationManager::config().meta.levelCountToUnlockBonus = 4;
  SceneObject* o = world->CreateObject("Gauge");
  o->SetActive(false);
  o->AddComponent<RectTransform>();
  auto* gauge = o->AddComponent<ItemUnlockGauge>();
  gauge->m_completionPercentTxt = world->CreateObject("Percent", &o->transform())->AddComponent<Text>();
  SceneObject* cover = world->CreateObject("Cover", &o->transform());
  gauge->m_gaugeRectTfm = cover->AddComponent<RectTransform>();
  gauge->m_gaugeRectTfm->SetSizeDelta({180, 40});
  o->SetActive(true);
  std::vector<bool> finished;
  Platform::ScopedSubscription sub = Platform::Listen(ItemUnlockGauge::onAnimationFinishAction,
                                                      [&](bool completed) { finished.push_back(completed); });
  struct Case {
    float saved;
    const char* before;
    bool completes;
    float savedAfter;
    float coverAfter;
  } cases[] = {{0.75f, "75%", true, 0.0f, 0.0f}, {0.25f, "25%", false, 0.5f, 90.0f}};
  for (const Case& c : cases) {
    finished.clear();
    ApplicationManager::datas().SetLevelGiftProgression(c.saved);
    gauge->SetInstantInitValue("car_monster");
    EXPECT_EQ(gauge->m_completionPercentTxt->text(), c.before);
    gauge->AnimateGauge();
    StepSeconds(3.0);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0], c.completes);
    EXPECT_FLOAT_EQ(ApplicationManager::datas().levelGiftProgression(), c.savedAfter);
    EXPECT_NEAR(gauge->m_gaugeRectTfm->sizeDelta().x, c.coverAfter, 0.01f);
  }
}

}  // namespace
}  // namespace Nubra::Test
