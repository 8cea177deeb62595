// The screens in a world of their own, over the main scene's manager and an ad mechanism
// the test answers: the start listener made once however often the menu shows, upgrades
// paid from the balance checked at purchase or for free by video, the lose popup's offers,
// a win panel blocking every payout while its video is pending and paying nothing for a
// reward that comes after it left, and the item gauge completing from its target.
#include "platform/input/Joystick.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Text.h"
#include "tests/ui/TestAds.h"
#include "tests/ui/UITestSupport.h"
#include "ui/main/LevelProgressionContainer.h"
#include "ui/main/MainPanel.h"
#include "ui/main/MainSceneManager.h"
#include "ui/main/MainSceneUIManager.h"
#include "ui/main/UpgradeContainer.h"
#include "ui/panels/ItemUnlockGauge.h"
#include "ui/panels/ItemUnlockPopup.h"
#include "ui/panels/LosePopup.h"
#include "ui/panels/RewardGaugeMultiplier.h"
#include "ui/panels/WinPanel.h"
#include "ui/panels/WinSummary.h"

namespace Nubra::Test {
namespace {

using Mireo::VidavIzudid::QZSDK;

class PanelsFlowTest : public UITest {
 protected:
  PanelsFlowTest() {
    ApplicationManager::SetDesignerData(GameConfigData{}, SmallCatalogue());
    Boot();
    ads.Install();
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
  ~PanelsFlowTest() override { TestAds::Uninstall(); }
  // The main scene's UI with a main panel, a win panel and a lose popup.
  void Scene(bool startBySlide = false) {
    root = CanvasRoot();
    main = MakePanel<MainPanel>(root, "Main");
    main->m_useSlideAreaToStart = startBySlide;
    win = MakePanel<WinPanel>(root, "Win");
    win->sceneObject().SetActive(false);
    item = MakePopup<ItemUnlockPopup>(root, "Item");
    item->sceneObject().SetActive(false);
    item->m_simpleClaimBtn = MakeButton(&item->transform(), "Claim");
    item->m_claimRVBtn = MakeButton(&item->transform(), "ClaimRV");
    item->m_loseItBtn = MakeButton(&item->transform(), "Decline");
    item->m_loseItContainer = Child("DeclineBlock", &item->transform());
    for (auto [field, name] : std::initializer_list<std::pair<Ref<PushButton>*, const char*>>{
             {&win->m_normalCollectBtn, "Collect"},
             {&win->m_RVMultiplyCollectBtn, "MultiplyRV"},
             {&win->m_FakeRVMultiplyCollectBtn, "MultiplyFree"},
             {&win->m_noThanksBtn, "WinNoThanks"}})
      *field = MakeButton(&win->transform(), name);
    {
      // The gauge is there but waits: the test raises its completion.
      SceneObject* g = Child("Gauge", &win->transform());
      win->m_itemUnlockManager = g->AddComponent<ItemUnlockGauge>();
      win->m_itemGaugeShowDelay = win->m_itemGaugeUpdateDelay = 1000;
      SceneObject* s = Child("Summary", &win->transform());
      win->m_summary = s->AddComponent<MoveAndFadeRectTransform>();
      win->m_summary->m_canvasGroup = s->AddComponent<CanvasGroup>();
    }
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
    ui->m_popups = {lose, item};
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

  TestAds ads;
  // These pointers stay null until Scene has run; a test that builds its own objects must not use
  // them.
  SceneObject* root = nullptr;
  MainPanel* main = nullptr;
  WinPanel* win = nullptr;
  LosePopup* lose = nullptr;
  ItemUnlockPopup* item = nullptr;
  MainSceneUIManager* ui = nullptr;
  MainSceneManager* scene = nullptr;
};

TEST_F(PanelsFlowTest, StartingByTouchListensOnceHoweverOftenTheMenuShows) {
  // The joystick event is shared and may already have listeners, so the test compares against a
  // count taken before the scene exists.
  size_t before = Joystick::onPointerDown().SubscriberCount();
  Scene(true);
  ASSERT_EQ(ui->currentPanel(), main);
  EXPECT_EQ(Joystick::onPointerDown().SubscriberCount(), before + 1);
  // A trip elsewhere and back: the menu shows again, the listener is not added again.
  for (int i = 0; i < 2; ++i) {
    // Shows the menu again without tearing it down, which is the case where a listener added on
    // every show would pile up.
    main->ShowPanel(0, false);
    StepSeconds(1.0);
  }
  EXPECT_EQ(Joystick::onPointerDown().SubscriberCount(), before + 1);
}

TEST_F(PanelsFlowTest, UpgradesArePaidFromTheBalanceAtPurchaseOrFreeByVideo) {
  Scene();
  GameDatas& d = ApplicationManager::datas();
  // The rows build on each other because the level carries over. 30 is short of 50; exactly 50
  // buys level 1; 149 is one short of 150; exactly 150 buys level 2 and leaves nothing.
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
  // A second request after the failure must go through as if the first had never been made.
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
    // The saved flag picks between the free button and the video one. With ads off, or with only
    // Next wanted, Next is shown whatever the other settings say.
    d.SetFakeRVRetryUsed(c.used);
    // Init chooses the buttons, so the configuration, the popup's options and the saved flag all
    // have to be set before it.
    ui->OpenPopup<LosePopup>(0, true)->Init(false);
    EXPECT_EQ(ShownLoseButtons(), c.shown) << c.ads << c.revive << c.onlyNext << c.used;
    // An offer starts without a way to decline it, and that button joins after the configured
    // delay; the extra 0.1 carries the clock past it. Next needs no such button, as it already
    // leads on.
    if (c.shown.size() == 1 && c.shown[0] != "Next") {
      StepSeconds(ApplicationManager::config().ui.noThankBtnApparitionDelay + 0.1);
      auto later = ShownLoseButtons();
      EXPECT_NE(std::find(later.begin(), later.end(), "NoThanks"), later.end()) << "no thanks after its delay";
    }
    lose->sceneObject().SetActive(false);
    Step();
  }
}

// What the win panel and the item popup offer with ads on and off, and the free multiplier
// once per player.
TEST_F(PanelsFlowTest, WithAdsOffOnlyThePlainPathsAreOffered) {
  Scene();
  GameDatas& d = ApplicationManager::datas();
  auto shown = [](std::initializer_list<PushButton*> buttons) {
    std::vector<std::string> out;
    for (PushButton* b : buttons)
      if (b->sceneObject().activeSelf()) out.push_back(b->sceneObject().name());
    return out;
  };
  struct Case {
    bool ads, freeUsed;
    std::vector<std::string> win;
  } cases[] = {{false, false, {"Collect"}}, {true, false, {"MultiplyFree"}}, {true, true, {"MultiplyRV"}}};
  for (const Case& c : cases) {
    ApplicationManager::config().application.enableAds = c.ads;
    // Used or not, the free multiplier matters only with ads on; with ads off the plain collect is
    // offered alone.
    d.SetFakeRVclaimMultiplierUsed(c.freeUsed);
    ui->OpenPanel<WinPanel>(0, true)->Init();
    EXPECT_EQ(shown({win->m_normalCollectBtn.get(), win->m_RVMultiplyCollectBtn.get(),
                     win->m_FakeRVMultiplyCollectBtn.get(), win->m_noThanksBtn.get()}),
              c.win)
        << c.ads << c.freeUsed;
    // The gauge's popup asks for a video only with ads on; the decline block goes with it.
    ui->OpenPopup<ItemUnlockPopup>(0, true)->Init(ClaimType::Shop, d.SelectRandomUnlockableContent(), ui, false, true,
                                                  true, true);
    // The objects were created as "Claim" and "ClaimRV". Init renames them after the claim type,
    // so these names also prove that it ran for this type.
    EXPECT_EQ(shown({item->m_simpleClaimBtn.get(), item->m_claimRVBtn.get()}),
              std::vector<std::string>{c.ads ? "ItemUnlockPopup_ShopType_ClaimBtn_RV"
                                             : "ItemUnlockPopup_ShopType_SimpleClaimBtn"});
    // Without ads the item is simply claimed, so there is nothing to decline and the whole block
    // is hidden.
    EXPECT_EQ(item->m_loseItContainer->activeSelf(), c.ads);
    item->sceneObject().SetActive(false);
    Step();
  }
}

// An upgrade card: the price button when affordable; too poor, the video button with ads on,
// or the price button that cannot be pressed with ads off; maxed, neither.
TEST_F(PanelsFlowTest, AnUpgradeCardOffersWhatTheBalanceAndTheAdsAllow) {
  Scene();
  SceneObject* o = Child("Card", &root->transform());
  // The card stays off until its type and buttons are set, so it does not come alive with empty
  // references.
  o->SetActive(false);
  auto* card = o->AddComponent<UpgradeContainer>();
  card->m_upgradeType = UpgradeType::Weapon;
  card->m_classicBtn = MakeButton(&o->transform(), "Buy");
  card->m_rvBtn = MakeButton(&o->transform(), "Video");
  card->m_maxReachedGO = Child("Max", &o->transform());
  o->SetActive(true);
  GameDatas& d = ApplicationManager::datas();
  struct Case {
    bool ads;
    uint64_t balance;
    // At level 0 the price is 50, so 100 can pay and 10 cannot. At level 29 the weapon value is 1
    // + 29 = 30, its maximum, and even a full purse brings up neither button.
    int level;
    bool buy, buyClickable, video, max;
  } cases[] = {{true, 100, 0, true, true, false, false},
               {true, 10, 0, false, true, true, false},
               {false, 10, 0, true, false, false, false},
               {false, 100, 0, true, true, false, false},
               {true, 100, 29, false, true, false, true}};  // weapon: 1 + level, max 30
  for (const Case& c : cases) {
    ApplicationManager::config().application.enableAds = c.ads;
    d.SetSoftCurrency(c.balance);
    d.SetUpgradeLevel(UpgradeType::Weapon, c.level);
    card->UpdateBtnStatus();
    EXPECT_EQ(card->m_classicBtn->sceneObject().activeSelf(), c.buy) << c.ads << " " << c.balance << " " << c.level;
    // buyClickable counts only in rows where the price button is shown; in the others its value is
    // ignored.
    if (c.buy) {
      EXPECT_EQ(card->m_classicBtn->isInteractable(), c.buyClickable) << c.ads << " " << c.balance;
    }
    EXPECT_EQ(card->m_rvBtn->sceneObject().activeSelf(), c.video) << c.ads << " " << c.balance;
    EXPECT_EQ(card->m_maxReachedGO->activeSelf(), c.max) << c.level;
  }
}

// A refused video (none ready) leaves the panel clickable and pays nothing.
TEST_F(PanelsFlowTest, ARefusedVideoLeavesTheWinPanelClickable) {
  Scene();
  ads.ready = false;
  // With the free multiplier already used, the video is the way left to multiply the reward.
  ApplicationManager::datas().SetFakeRVclaimMultiplierUsed(true);
  ui->OpenPanel<WinPanel>(0, true)->Init();
  // Clicks are opened by hand, so the check does not depend on when the panel would open them
  // after its own appearance.
  win->SetCanClick(true);
  win->OnClickRVMultiplyCollect();
  EXPECT_FALSE(win->videoPending());
  EXPECT_TRUE(win->CanClick());
  EXPECT_FALSE(win->paid());
  // A refusal must not use up the payout: the same panel can still be collected the plain way.
  win->OnClickCollect();
  StepSeconds(0.5);
  EXPECT_TRUE(win->paid()) << "the plain collect still pays";
}

TEST_F(PanelsFlowTest, APendingVideoBlocksEveryPayoutAndALateRewardPaysNothing) {
  Scene();
  ui->OpenPanel<WinPanel>(0, true)->Init();
  StepSeconds(0.2);
  win->SetCanClick(true);
  // From here until an answer arrives the video counts as pending, and no event is raised before
  // the checks below are done.
  win->OnClickRVMultiplyCollect();
  ASSERT_TRUE(win->videoPending());
  EXPECT_EQ(ads.shown.back(), "RV RV_WinPanel_GaugeMultiplyReward");
  // Collect, no thanks, the back key: nothing runs while the video is pending.
  win->OnClickCollect();
  win->OnClickNoThanks();
  // Pressed twice because the first press may only close the loading cover; the second then
  // reaches the panel itself.
  BackKey();
  BackKey();
  // Long enough for a payout started by one of these clicks to show itself.
  StepSeconds(3.0);
  EXPECT_FALSE(win->paid());
  EXPECT_EQ(ui->currentPanel(), win);
  // The player is gone when the reward comes: it pays nothing more.
  win->sceneObject().SetActive(false);
  QZSDK::VideoSuccessEvent.Invoke();
  StepSeconds(1.0);
  EXPECT_FALSE(win->paid());
}

// The summary follows the close of the item popup the win panel opened, not an earlier
// close of the same popup opened by the daily offer.
TEST_F(PanelsFlowTest, TheWinSummaryWaitsForTheItemPopupTheWinPanelOpened) {
  Scene();
  GameDatas& d = ApplicationManager::datas();
  // The daily offer opens the popup and the player declines it.
  ui->OpenPopup<ItemUnlockPopup>(0, true)->Init(ClaimType::Shop, d.SelectRandomUnlockableContent(), ui, true, false,
                                                true, true);
  StepSeconds(0.5);
  // This close belongs to the daily offer. If it were remembered, the summary would appear at once
  // when the win panel opens the same popup below.
  item->Close(0, false);
  StepSeconds(1.0);
  ASSERT_FALSE(item->sceneObject().activeSelf());
  // A won level's gauge completes: the win panel opens the popup with the gauge's item.
  ui->OpenPanel<WinPanel>(0, true)->Init();
  // The reward is dereferenced further down, so the test stops here when no item is left to win.
  ASSERT_NE(win->currentGaugeReward(), nullptr);
  // Called directly in place of the gauge, whose delay keeps it from finishing by itself.
  win->OnUnlockGaugeFinished(true);
  StepSeconds(0.5);
  EXPECT_FALSE(win->m_summary->IsVisible()) << "not while the popup shows";
  ASSERT_TRUE(item->sceneObject().activeSelf());
  // The gauge's item is claimed by video.
  ASSERT_TRUE(item->m_claimRVBtn->sceneObject().activeInHierarchy());
  EXPECT_FALSE(item->m_simpleClaimBtn->sceneObject().activeInHierarchy());
  item->OnClickClaimBtn();
  EXPECT_EQ(ads.shown.back(), "RV RV_ItemUnlockPopup_ClaimItem");
  QZSDK::VideoSuccessEvent.Invoke();
  // The item is owned as soon as the video succeeds, before the popup has closed, so leaving early
  // cannot lose it.
  EXPECT_TRUE(d.IsContentUnlocked(*win->currentGaugeReward())) << "the gauge's item is granted";
  StepSeconds(2.0);
  EXPECT_FALSE(item->sceneObject().activeSelf());
  EXPECT_TRUE(win->m_summary->IsVisible()) << "the summary once that popup closed";
}

// A row ends on its exact figures, and money paid with no count behind it (a rescue pays
// as a car, with no car destroyed) still shows: otherwise the rows fall short of the total.
TEST_F(PanelsFlowTest, ASummaryRowEndsOnItsMoneyEvenWithNoCount) {
  Scene();
  SceneObject* o = Child("Rows", &root->transform());
  auto* summary = o->AddComponent<WinSummary>();
  summary->m_carText = Child("Count", &o->transform())->AddComponent<Text>();
  summary->m_carMoneyText = Child("Money", &o->transform())->AddComponent<Text>();
  struct Row {
    int count, money;
    const char *countShown, *moneyShown;
  };
  for (Row r : {Row{0, 7, "0", "$7"}, Row{3, 7, "3", "$7"}, Row{1, 0, "1", "$0"}}) {
    bool done = false;
    summary->SetValues(summary->m_carText.get(), summary->m_carMoneyText.get(), r.count, r.money, [&] { done = true; });
    StepSeconds(2.0);
    EXPECT_TRUE(done);
    EXPECT_EQ(summary->m_carText->text(), r.countShown);
    EXPECT_EQ(summary->m_carMoneyText->text(), r.moneyShown) << r.count << " cars";
  }
}

TEST_F(PanelsFlowTest, TheItemGaugeFromThreeQuartersCompletesAndStartsAgainAtZero) {
  // With four levels to a bonus, each animation adds a quarter.
  ApplicationManager::config().meta.levelCountToUnlockBonus = 4;
  SceneObject* o = world->CreateObject("Gauge");
  o->SetActive(false);
  o->AddComponent<RectTransform>();
  auto* gauge = o->AddComponent<ItemUnlockGauge>();
  gauge->m_completionPercentTxt = world->CreateObject("Percent", &o->transform())->AddComponent<Text>();
  SceneObject* cover = world->CreateObject("Cover", &o->transform());
  gauge->m_gaugeRectTfm = cover->AddComponent<RectTransform>();
  // The cover hides the part still to fill, out of a width of 180. Going from 0.25 to 0.5 leaves
  // half, 90; going from 0.75 to 1 leaves 0.
  gauge->m_gaugeRectTfm->SetSizeDelta({180, 40});
  o->SetActive(true);
  std::vector<bool> finished;
  // Declared after the vector it writes to, so it is released first and no late call can reach a
  // destroyed list.
  Platform::ScopedSubscription sub = Platform::Listen(ItemUnlockGauge::onAnimationFinishAction,
                                                      [&](bool completed) { finished.push_back(completed); });
  struct Case {
    float saved;
    const char* before;
    bool completes;
    // A completed gauge is saved as 0 for the next item, while its cover stays at width 0 and the
    // bar still looks full.
    float savedAfter;
    float coverAfter;
  } cases[] = {{0.75f, "75%", true, 0.0f, 0.0f}, {0.25f, "25%", false, 0.5f, 90.0f}};
  for (const Case& c : cases) {
    finished.clear();
    // The saved progress must be in place before the initial value is set, because the first text
    // is drawn from it.
    ApplicationManager::datas().SetLevelGiftProgression(c.saved);
    gauge->SetInstantInitValue("car_monster");
    EXPECT_EQ(gauge->m_completionPercentTxt->text(), c.before);
    gauge->AnimateGauge();
    StepSeconds(3.0);
    // The finish event must come exactly once; the list is cleared for each case, so an event left
    // from the first one cannot pass for the second.
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0], c.completes);
    EXPECT_FLOAT_EQ(ApplicationManager::datas().levelGiftProgression(), c.savedAfter);
    EXPECT_NEAR(gauge->m_gaugeRectTfm->sizeDelta().x, c.coverAfter, 0.01f);
  }
}

TEST_F(PanelsFlowTest, TheWorldStripAfterFiveLevelsShowsTheSecondWorldsBonusCellCurrent) {
  // Five levels at four to a world: 5 / 4 = 1 picks the second preview, and 5 % 4 = 1 makes the
  // second cell current.
  ApplicationManager::datas().SetTotalLevelDoneCount(5);
  SceneObject* o = world->CreateObject("Strip");
  auto* strip = o->AddComponent<LevelProgressionContainer>();
  strip->m_fillColors = {Color::green(), Color::yellow(), Color::white(), Color(0.3f, 0.3f, 0.4f, 1)};
  strip->m_worldPreviewSpriteArray = {"world_city", "world_desert", "world_snow", "world_night"};
  strip->m_strokeSpriteArray = {"cell_stroke", "cell_stroke_bonus"};
  for (int i = 0; i < 2; ++i)
    strip->m_worldPreviewImgArray.push_back(world->CreateObject("Preview", &o->transform())->AddComponent<Image>());
  for (int i = 0; i < 4; ++i) {
    SceneObject* cell = world->CreateObject("Cell", &o->transform());
    strip->m_levelLayoutElementArray.push_back(cell->AddComponent<LayoutElement>());
    strip->m_fillImgArray.push_back(world->CreateObject("Fill", &cell->transform())->AddComponent<Image>());
    strip->m_strokeImgArray.push_back(world->CreateObject("Stroke", &cell->transform())->AddComponent<Image>());
    strip->m_bonusIconGOArray.push_back(world->CreateObject("Bonus", &cell->transform()));
  }
  strip->UpdateProgress();
  EXPECT_EQ(strip->m_worldPreviewImgArray[0]->sprite(), "world_desert");
  EXPECT_EQ(strip->m_worldPreviewImgArray[1]->sprite(), "world_snow");
  // The current cell is also the bonus cell here, so the wide 50, the bonus icon and the bonus
  // stroke all fall on index 1.
  const float widths[] = {30, 50, 30, 30};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(strip->m_levelLayoutElementArray[i]->m_preferredWidth, widths[i]) << i;
    EXPECT_EQ(strip->m_bonusIconGOArray[i]->activeSelf(), i == 1) << i;
    EXPECT_EQ(strip->m_strokeImgArray[i]->sprite(), i == 1 ? "cell_stroke_bonus" : "cell_stroke") << i;
  }
  EXPECT_EQ(strip->m_fillImgArray[0]->color(), Color::green()) << "done";
  EXPECT_EQ(strip->m_fillImgArray[2]->color(), Color(0.3f, 0.3f, 0.4f, 1)) << "to come";
  EXPECT_EQ(strip->m_fillImgArray[3]->color(), Color(0.3f, 0.3f, 0.4f, 1)) << "to come";
  // The current cell blinks from its colour toward the blink colour and back.
  EXPECT_EQ(strip->m_fillImgArray[1]->color(), Color::yellow());
  StepSeconds(0.35);
  Color mid = strip->m_fillImgArray[1]->color();
  // Yellow has next to no blue, so a middling blue value shows the blink caught partway between
  // its two colours.
  EXPECT_GT(mid.b, 0.3f);
  EXPECT_LT(mid.b, 0.7f);
}

TEST_F(PanelsFlowTest, TheNeedleSweepsTheBarIn0_9SecondsAndBack) {
  SceneObject* o = world->CreateObject("Needle");
  o->SetActive(false);
  o->AddComponent<RectTransform>();
  auto* needle = o->AddComponent<RewardGaugeMultiplier>();
  needle->m_cursorRectTfm = world->CreateObject("Cursor", &o->transform())->AddComponent<RectTransform>();
  needle->m_xLocalPoses = {-236, 236};
  needle->m_startRot = {0, 0, 18};
  needle->m_ratioStepValuesArray = {0.2f, 0.4f, 0.6f, 0.8f};
  needle->m_multiplierValueArray = {2, 3, 5, 3, 2};
  o->SetActive(true);
  ASSERT_FLOAT_EQ(needle->animationDuration(), 0.9f);
  needle->StartCursorLoop();  // the free multiplier is there: the loop starts at once
  Step();
  struct Sample {
    // Times count from the start of the loop. The ratio falls from 1 to 0 over the first 0.9
    // seconds and climbs back by 1.8, passing the middle zone, worth 5, at 0.45 and again at 1.35.
    double at;
    float ratio;
    int multiplier;
  } samples[] = {{0.45, 0.5f, 5}, {0.9, 0.0f, 2}, {1.35, 0.5f, 5}, {1.8, 1.0f, 2}};
  // One frame has already gone by in the Step above. Each pass then advances only by the
  // difference to the next sample, so the times do not add up twice.
  double t = 1.0 / 60.0;
  for (const Sample& s : samples) {
    StepSeconds(s.at - t);
    t = s.at;
    // At an even speed one frame moves the ratio by about 0.0185, a fifty-fourth of the sweep, so
    // the tolerance forgives one frame but not two.
    EXPECT_NEAR(needle->currentRatio(), s.ratio, 0.03f) << s.at;
    EXPECT_EQ(needle->currentMultiplier, s.multiplier) << s.at;
  }
  // The ratio is read right after the stop and again half a second later; a loop still running
  // would have moved it by more than half the bar.
  needle->StopLoopOnClick();
  float stopped = needle->currentRatio();
  StepSeconds(0.5);
  EXPECT_FLOAT_EQ(needle->currentRatio(), stopped) << "a press stops the needle where it is";
}

}  // namespace
}  // namespace Nubra::Test
