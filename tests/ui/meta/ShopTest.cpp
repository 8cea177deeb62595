// The shop: tabs and pages, the random unlock and its prices, video items, wearing, the
// free-money video, the preview and what the shop listens to.
#include <cmath>

#include "tests/ui/meta/MetaFixture.h"
#include "ui/shop/PagePointManager.h"
#include "ui/shop/ShopTabBtn.h"

namespace Nubra::Test {
namespace {

using C = ClaimType;
using K = UnlockableContentInstantiationType;

std::vector<ClaimType> Items(int rv, int classic) {
  std::vector<ClaimType> v{C::Shop};  // the starting item
  for (int i = 0; i < rv; ++i) v.push_back(C::RV);
  for (int i = 1; i < classic; ++i) v.push_back(C::Shop);
  return v;
}

TEST(ShopTabContentTest, PagesCountTheVideoRowAndTheGrid) {
  struct Case {
    std::vector<ClaimType> claims;
    bool ads;
    int pages;
    size_t classic, rv;
  } cases[] = {
      {Items(3, 12), true, 2, 12, 3},
      {Items(5, 4), true, 3, 4, 5},
      // Advertisements off: the hidden video items fill no page.
      {Items(5, 4), false, 1, 4, 5},
      {Items(0, 0), true, 1, 1, 0},  // a tab of one item still has its page
      // Missions then trophies after the shop items; the win-panel gauge's items not at all.
      {{C::Tournament, C::Shop, C::WinPanel, C::Mission, C::Shop}, true, 1, 4, 0},
  };
  for (const Case& c : cases) {
    UnlockableContentInfo info;
    for (ClaimType t : c.claims) info.unlockableContentArray.push_back({UnlockableContentType::CAR, t, "", {}});
    ShopTabContent tab;
    tab.InitTabContent(info, 10, c.ads);
    EXPECT_EQ(tab.pageCount, c.pages);
    EXPECT_EQ(tab.Classic_Assets().size(), c.classic);
    EXPECT_EQ(tab.RV_Assets().size(), c.rv);
  }
  UnlockableContentInfo info;
  for (ClaimType t : {C::Tournament, C::Shop, C::Mission})
    info.unlockableContentArray.push_back({UnlockableContentType::CAR, t, "", {}});
  ShopTabContent tab;
  tab.InitTabContent(info, 0, true);  // no grid size: one per page, never a division by zero
  EXPECT_EQ(tab.pageCount, 3);
  EXPECT_EQ(tab.Classic_Assets()[1]->claimType, C::Mission);
  EXPECT_EQ(tab.Classic_Assets()[2]->claimType, C::Tournament);
}

class ShopTest : public MetaTest {
 protected:
  std::vector<std::string> ButtonNames() {
    std::vector<std::string> names;
    for (auto& b : shop->skinButtons())
      if (b) names.push_back(b->sceneObject().name());
    return names;
  }
  bool Shown(const std::string& name) { return Button(name) != nullptr; }
  PushButton* Buy() { return Button("Shop_UnlockRndBtn_CAR"); }
};

TEST_F(ShopTest, PagesShowTheirRowAndGridItemsAndTheArrowsHideAtTheEndsButWrap) {
  Start(Catalogue({{K::ON_CHARACTER, Items(3, 12)}, {K::ON_CHARACTER, Items(5, 4)}}));
  OpenShop();
  EXPECT_EQ(shop->currentTabPageCount(), 2);
  std::vector<std::string> page0{"Shop_CAR0Btn_RV", "Shop_CAR1Btn_RV"};
  for (int i = 0; i < 10; ++i) page0.push_back("Shop_CAR" + std::to_string(i) + "Btn");
  EXPECT_EQ(ButtonNames(), page0);
  EXPECT_FALSE(Shown("Shop_LeftArrowBtn"));
  EXPECT_TRUE(Shown("Shop_RightArrowBtn"));
  ASSERT_TRUE(Click("Shop_RightArrowBtn"));
  EXPECT_EQ(ButtonNames(), (std::vector<std::string>{"Shop_CAR2Btn_RV", "Shop_CAR10Btn", "Shop_CAR11Btn"}));
  EXPECT_TRUE(Shown("Shop_LeftArrowBtn"));
  EXPECT_FALSE(Shown("Shop_RightArrowBtn"));
  PagePointManager* dots = shop->m_pagePointManager.get();
  EXPECT_EQ(dots->activeCount(), 2);
  EXPECT_EQ(dots->currentIndex(), 1);
  // The handlers wrap even where the arrow is hidden.
  shop->OnClickRightArrow();
  EXPECT_EQ(shop->currentPageIndex(), 0);
  shop->OnClickLeftArrow();
  EXPECT_EQ(shop->currentPageIndex(), 1);

  // 5 + 4: the later pages show only video items and hide the grid.
  shop->OnClickTabBtn(1);
  EXPECT_EQ(shop->currentTabPageCount(), 3);
  ASSERT_TRUE(shop->ShowPage(1));
  EXPECT_EQ(ButtonNames(), (std::vector<std::string>{"Shop_TYPE22Btn_RV", "Shop_TYPE23Btn_RV"}));
  EXPECT_FALSE(shop->m_gridSkinBtnParent->activeSelf());
  ASSERT_TRUE(shop->ShowPage(2));
  EXPECT_EQ(ButtonNames(), std::vector<std::string>{"Shop_TYPE24Btn_RV"});
  EXPECT_FALSE(shop->ShowPage(3));
  // The open tab is the one that cannot be pressed.
  for (auto& t : shop->tabButtons()) EXPECT_EQ(t->IsInteractable(), t->typeIndex() != 1);
}

TEST_F(ShopTest, WithAdvertisementsOffNoPageIsLeftBlank) {
  GameConfigData cfg = Config();
  cfg.application.enableAds = false;
  Start(Catalogue({{K::ON_CHARACTER, Items(5, 4)}}), cfg);
  OpenShop();
  EXPECT_EQ(shop->currentTabPageCount(), 1);
  EXPECT_EQ(ButtonNames().size(), 4u);
  EXPECT_FALSE(shop->m_bigSkinBtnLineContainer->activeSelf());
  EXPECT_FALSE(Shown("Shop_RightArrowBtn"));
}

TEST_F(ShopTest, TheRandomUnlockIsPricedFirstThenClassicAndNeedsTheWholeBalance) {
  Start(DefaultCatalogue());
  OpenShop();
  // Below the first price: the buy button cannot be pressed and the free money is offered.
  ApplicationManager::AddSoftCurrency(99);
  shop->OnClickTabBtn(0);
  EXPECT_EQ(shop->currentPrice(), 100);
  EXPECT_FALSE(Buy()->isInteractable());
  EXPECT_TRUE(Shown("Shop_FreeMoneyBtn"));
  // A balance equal to the price buys.
  ApplicationManager::AddSoftCurrency(1);
  shop->OnClickTabBtn(0);
  EXPECT_TRUE(Buy()->isInteractable());
  EXPECT_FALSE(Shown("Shop_FreeMoneyBtn"));
  // A type owning two items, however obtained, is priced at the classic price.
  datas().UnlockContent(UnlockableContentType::CAR, 2);  // the video item
  shop->OnClickTabBtn(0);
  EXPECT_EQ(shop->currentPrice(), 500);
  EXPECT_FALSE(Buy()->isInteractable());
  // A balance past 32 bits whose low 32 bits are below the price still buys, and never wraps.
  datas().SetSoftCurrency((uint64_t(1) << 32) + 10);
  shop->OnClickTabBtn(0);
  ASSERT_TRUE(Buy()->isInteractable());
  ASSERT_TRUE(Click("Shop_UnlockRndBtn_CAR"));
  EXPECT_EQ(datas().softCurrency(), (uint64_t(1) << 32) + 10 - 500);
  EXPECT_EQ(datas().GetUnlockableContentSaveArray(UnlockableContentType::CAR).size(), 3u);
}

TEST_F(ShopTest, ThePriceIsCheckedAtThePurchaseAndTheUnlockedItemIsWornAfterItsSequence) {
  Start(DefaultCatalogue());
  OpenShop();
  ApplicationManager::AddSoftCurrency(100);
  shop->OnClickTabBtn(0);
  ASSERT_TRUE(Buy()->isInteractable());
  // The money went elsewhere after the button was drawn: nothing is bought, nothing wraps.
  ApplicationManager::RemoveSoftCurrency(50);
  shop->OnClickRandomUnlock();
  EXPECT_EQ(datas().softCurrency(), 50u);
  EXPECT_EQ(datas().GetUnlockableContentSaveArray(UnlockableContentType::CAR).size(), 1u);
  EXPECT_FALSE(Buy()->isInteractable());

  ApplicationManager::AddSoftCurrency(50);
  shop->OnClickTabBtn(0);
  std::vector<int> worn;
  auto sub = Listen(GameDatas::onEquipUnlockableContent,
                    [&](const UnlockableContent& c) { worn.push_back(datas().GetContentIndex(c)); });
  ASSERT_TRUE(Click("Shop_UnlockRndBtn_CAR"));
  EXPECT_EQ(datas().softCurrency(), 0u);
  ASSERT_EQ(datas().GetUnlockableContentSaveArray(UnlockableContentType::CAR).size(), 2u);
  int bought = datas().GetUnlockableContentSaveArray(UnlockableContentType::CAR)[1];
  EXPECT_FALSE(shop->CanClick()) << "the unlock sequence holds the clicks";
  EXPECT_TRUE(worn.empty());
  StepSeconds(0.8);
  EXPECT_EQ(worn, std::vector<int>{bought});
  StepSeconds(1.0);
  EXPECT_TRUE(shop->CanClick());
  EXPECT_EQ(datas().GetCurrentUnlockableContentID(UnlockableContentType::CAR), bought);
  // The preview follows: the worn car's copy, a still model on the preview layer.
  Step();
  SceneObject* copy = rig->previewOf(0);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "TestCar");
  EXPECT_EQ(copy->layer(), 15);
  EXPECT_EQ(copy->GetComponent<CarModel>(), nullptr);
  EXPECT_EQ(copy->transform().Find("WheelFL")->sceneObject().GetComponent<Wheel>(), nullptr);
  EXPECT_EQ(copy->transform().Find("Body")->sceneObject().layer(), 15);
}

TEST_F(ShopTest, AFullyBoughtTabHidesTheBuyAndFreeMoneyButtonsEvenWithVideoItemsLeft) {
  Start(DefaultCatalogue());
  for (int i : {1, 3, 5}) datas().UnlockContent(UnlockableContentType::CAR, i);
  OpenShop();
  EXPECT_FALSE(Shown("Shop_UnlockRndBtn_CAR"));
  EXPECT_FALSE(Shown("Shop_FreeMoneyBtn"));
  EXPECT_FALSE(datas().IsContentUnlocked(UnlockableContentType::CAR, 2));
}

TEST_F(ShopTest, WearingAnOwnedItemAndClickingTheWornOne) {
  Start(DefaultCatalogue());
  datas().UnlockContent(UnlockableContentType::CAR, 1);
  OpenShop();
  int equips = 0;
  auto sub = Listen(GameDatas::onEquipUnlockableContent, [&](const UnlockableContent&) { ++equips; });
  ASSERT_TRUE(Click("Shop_CAR0Btn"));  // worn already: nothing
  EXPECT_EQ(equips, 0);
  ASSERT_TRUE(Click("Shop_CAR1Btn"));
  EXPECT_EQ(equips, 1);
  EXPECT_EQ(datas().GetCurrentUnlockableContentID(UnlockableContentType::CAR), 1);
  for (auto& b : shop->skinButtons())
    EXPECT_EQ(b->m_selector->activeSelf(), b->itemIndex() == 1) << b->sceneObject().name();
  ASSERT_TRUE(Click("Shop_CAR3Btn"));  // locked shop item: bought only by the random unlock
  EXPECT_EQ(equips, 1);
  // On an effect tab the worn item's click still spawns its effect again at once.
  shop->OnClickTabBtn(2);
  StepSeconds(0.4);
  ASSERT_TRUE(shop->fxLoopRunning());
  StepSeconds(0.2);
  EXPECT_EQ(shop->lastFxSpawn(), nullptr);
  ASSERT_TRUE(Click("Shop_TYPE30Btn"));
  Step(2);
  ASSERT_NE(shop->lastFxSpawn(), nullptr);
  EXPECT_EQ(shop->lastFxSpawn()->layer(), 15);
  EXPECT_EQ(equips, 1);
}

TEST_F(ShopTest, AVideoItemUnlocksOnlyWhenRewardedAndBlocksTheShopMeanwhile) {
  Start(DefaultCatalogue());
  OpenShop();
  ASSERT_TRUE(Click("Shop_CAR0Btn_RV"));
  EXPECT_EQ(ads.shown.back(), "RV RV_Shop_UnlockItem");
  EXPECT_FALSE(shop->CanClick());
  // The back key cannot leave the shop while the answer is pending.
  BackKey();  // closes the "Loading ad" cover only
  BackKey();
  EXPECT_EQ(ui->currentPanel(), shop);
  TestAds::Fail();
  EXPECT_TRUE(shop->CanClick());
  EXPECT_FALSE(datas().IsContentUnlocked(UnlockableContentType::CAR, 2));
  // Refused by the ad rules: nothing changes, nothing blocks.
  SkinBtn* video = shop->skinButtons()[0].get();
  ads.ready = false;
  video->OnClickRV();
  EXPECT_TRUE(shop->CanClick());
  ads.ready = true;
  video->OnClickRV();
  EXPECT_FALSE(shop->CanClick());
  TestAds::Reward();
  EXPECT_TRUE(datas().IsContentUnlocked(UnlockableContentType::CAR, 2));
  EXPECT_TRUE(video->unlockSequenceRunning());
  StepSeconds(1.8);
  EXPECT_FALSE(video->unlockSequenceRunning());
  EXPECT_TRUE(shop->CanClick());
  EXPECT_EQ(datas().GetCurrentUnlockableContentID(UnlockableContentType::CAR), 2);
}

TEST_F(ShopTest, ALateVideoAnswerForAGoneButtonStillGivesTheItemAndFreesTheShop) {
  Start(DefaultCatalogue());
  OpenShop();
  ASSERT_TRUE(Click("Shop_CAR0Btn_RV"));
  SkinBtn* button = shop->skinButtons()[0].get();
  ASSERT_EQ(button->itemIndex(), 2);
  Destroy(&button->sceneObject());
  Step();
  TestAds::Reward();
  Step();
  EXPECT_TRUE(datas().IsContentUnlocked(UnlockableContentType::CAR, 2));
  EXPECT_EQ(datas().GetCurrentUnlockableContentID(UnlockableContentType::CAR), 2);
  EXPECT_TRUE(shop->CanClick());
}

TEST_F(ShopTest, TheFreeMoneyVideoPaysOnlyWhenRewarded) {
  Start(DefaultCatalogue());
  OpenShop();
  ASSERT_TRUE(Click("Shop_FreeMoneyBtn"));
  EXPECT_EQ(ads.shown.back(), "RV RV_ItemUnlockPopup_ClaimItem");
  EXPECT_TRUE(shop->CanClick()) << "the free money does not block";
  TestAds::Fail();
  EXPECT_EQ(datas().softCurrency(), 0u);
  ASSERT_TRUE(Click("Shop_FreeMoneyBtn"));
  TestAds::Reward();
  EXPECT_EQ(datas().softCurrency(), 250u);
  EXPECT_TRUE(Buy()->isInteractable());
  EXPECT_FALSE(Shown("Shop_FreeMoneyBtn"));
}

TEST_F(ShopTest, TheShopListensOnlyWhileShownAndTheMenuComesBackWhicheverWayItIsLeft) {
  Start(DefaultCatalogue());
  for (int visit = 0; visit < 2; ++visit) {
    OpenShop();
    EXPECT_TRUE(shop->listening());
    SkinBtn::SetCanClickAction.Invoke(false);
    EXPECT_FALSE(shop->CanClick()) << "visit " << visit;
    SkinBtn::SetCanClickAction.Invoke(true);
    if (visit == 0)
      ASSERT_TRUE(Click("Shop_HomeBtn"));
    else
      BackKey();
    StepSeconds(1.0);
    EXPECT_FALSE(shop->sceneObject().activeSelf());
    EXPECT_FALSE(shop->listening());
    EXPECT_EQ(ui->currentPanel(), main);
    EXPECT_TRUE(main->sceneObject().activeSelf());
    EXPECT_TRUE(main->m_containerMoveArray[0]->IsVisible()) << "the menu is shown, not blank (visit " << visit << ")";
    EXPECT_FALSE(rig->sceneObject().activeSelf()) << "the preview films only while the shop shows";
    // A closed shop ignores the item buttons.
    SkinBtn::SetCanClickAction.Invoke(false);
    SkinBtn::SetCanClickAction.Invoke(true);
  }
}

TEST_F(ShopTest, ThePreviewCameraMovesAtOnceBetweenCharacterTabsAndOtherwiseOverItsTime) {
  Start(Catalogue({{K::ON_CHARACTER, {C::Shop}}, {K::ON_CHARACTER, {C::Shop}}, {K::FX, {C::Shop}}}));
  OpenShop();
  Transform& cam = rig->previewCameraTfm->transform();
  auto at = [&](int pose) {
    return (cam.position() - rig->camTargetTfmArray[size_t(pose)]->transform().position()).magnitude() < 0.01f;
  };
  EXPECT_TRUE(at(0));
  shop->OnClickTabBtn(1);
  EXPECT_TRUE(at(1)) << "character to character: at once";
  shop->OnClickTabBtn(2);
  EXPECT_FALSE(at(2));
  StepSeconds(0.25);
  EXPECT_FALSE(at(2));
  StepSeconds(0.35);
  EXPECT_TRUE(at(2)) << "any other switch takes camTweenDuration";
  shop->OnClickTabBtn(0);
  EXPECT_FALSE(at(0));
  StepSeconds(0.6);
  EXPECT_TRUE(at(0));
}

TEST_F(ShopTest, ThePreviewTurnsByItselfAndUnderTheFinger) {
  Start(DefaultCatalogue());
  OpenShop();
  Transform* turned = shop->currentRotTfm();
  ASSERT_EQ(turned, &rig->charaPreviewRotTfm->transform());
  auto yaw = [&] {
    float y = turned->localEulerAngles().y;
    return y > 180 ? y - 360 : y;
  };
  turned->SetLocalRotation(Quaternion::identity());
  StepSeconds(1.0);
  EXPECT_NEAR(yaw(), shop->m_previewRotationSpeed.y * 1.0f, 2.0f);
  // A finger turn: the item turns the other way round the vertical axis, the automatic turn pauses.
  turned->SetLocalRotation(Quaternion::identity());
  shop->DragPreview(0.5f);
  Step();
  float after = yaw();
  EXPECT_NEAR(after, -0.5f * shop->m_previewRotSensitivity, 0.5f);
  StepSeconds(shop->m_autoRotDelay - 0.2f);
  EXPECT_NEAR(yaw(), after, 0.01f);
  StepSeconds(0.6);
  EXPECT_GT(yaw(), after + 1.0f);
  // A wheel tab turns its own stand, with the car's turntable back at rest.
  shop->OnClickTabBtn(1);
  EXPECT_EQ(shop->currentRotTfm(), &rig->notOnCharacterItemPreviewRotTfmArray[1]->transform());
  EXPECT_NEAR(rig->charaPreviewRotTfm->transform().localEulerAngles().y, 0.0f, 0.01f);
  ASSERT_NE(shop->freeItemPreview(1), nullptr);
  EXPECT_EQ(shop->freeItemPreview(1)->name(), "TestWheel");
  EXPECT_EQ(shop->freeItemPreview(1)->layer(), 15);
}

}  // namespace
}  // namespace Nubra::Test
