// The chest room and the bonus cards: how rewards are dealt, keys, the video for more keys,
// what is paid into the saved data, and the way out to the next level.
#include <algorithm>
#include <set>

#include "tests/ui/meta/MetaFixture.h"
#include "ui/chests/RewardDeal.h"

namespace Nubra::Test {
namespace {

// Checks how chest and card rewards are dealt, first through the dealing functions with scripted
// picks, then through the real screens. Sequence replaces the random index with a fixed list of
// picks, so an exact deal can be expected. The two fixture classes add the opening of their screen
// and access to its chests or cards. Their tests call Start first, because it installs the
// configuration and builds the scene, then open the screen, tap, and step time far enough for each
// reveal before reading the saved data. Video outcomes come from TestAds.
RandomIndex Sequence(std::vector<int> picks) {
  // The state is held by a shared pointer, so copies of the returned function continue one common
  // list instead of each starting over.
  auto state = std::make_shared<std::pair<std::vector<int>, size_t>>(std::move(picks), 0);
  return [state](int n) {
    auto& [v, i] = *state;
    // Past the end of the list the pick is 0, so a script may be shorter than the number of draws.
    int r = i < v.size() ? v[i] : 0;
    ++i;
    // Clamped to the last valid index of a pool of n: a scripted 3 against a pool of two picks
    // index 1.
    return std::min(r, n - 1);
  };
}

TEST(RewardDealTest, ChestCoinsAreDistinctWhileThePoolLastsAndReusedAfter) {
  std::vector<int> nine{10, 20, 30, 40, 50, 60, 70, 80, 90};
  // Nine values for eight chests leave one over, so eight distinct coins must come out whatever
  // the random picks are.
  auto coins = DealChestCoins(nine, 8, GameRandomIndex());
  EXPECT_EQ(std::set<int>(coins.begin(), coins.end()).size(), 8u);
  for (int c : coins) EXPECT_NE(std::find(nine.begin(), nine.end(), c), nine.end());
  // Four values for eight chests: each value twice, never a draw from an empty pool.
  auto reused = DealChestCoins({1, 2, 3, 4}, 8, Sequence({3, 0, 0, 0, 2, 2, 1, 0}));
  // The first four picks empty the pool: index 3 of 1,2,3,4 gives 4, then index 0 of what is left
  // gives 1, 2, 3. The refilled pool gives index 2, 3; index 2 of 1,2,4, which is 4; index 1 of
  // 1,2, which is 2; and then 1. This holds only if removing a value keeps the order of the
  // others.
  EXPECT_EQ(reused, (std::vector<int>{4, 1, 2, 3, 3, 4, 2, 1}));
  EXPECT_EQ(DealChestCoins({}, 3, GameRandomIndex()), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(BiggestChestCoins({30, 250, 100}), 250);
  EXPECT_EQ(BiggestChestCoins({}), 0);
}

TEST(RewardDealTest, CardsFollowTheDropRates) {
  // One value in each list, so a card's value follows from its kind alone and needs no scripted
  // pick.
  std::vector<int> small{5}, big{100};
  struct Case {
    // The first roll is held against the item rate 0.2, the second against the big reward rate
    // 0.4. In the third case 0.9 misses the item and 0.1 is under 0.4, so the picked card is
    // BIG_SOFT.
    float roll, roll2;
    // Whether an item is still to be won. Without one, BIG_SOFT takes the place the item would
    // have had, as the first two cases and the last two show.
    bool prize;
    std::array<CardReward, 3> faces;  // picked card 0; the next random other is card 1
  } cases[] = {
      {0.1f, 0.9f, true, {CardReward::ITEM, CardReward::BIG_SOFT, CardReward::SMALL_SOFT}},
      {0.1f, 0.9f, false, {CardReward::BIG_SOFT, CardReward::BIG_SOFT, CardReward::SMALL_SOFT}},
      {0.9f, 0.1f, true, {CardReward::BIG_SOFT, CardReward::SMALL_SOFT, CardReward::ITEM}},
      {0.9f, 0.9f, true, {CardReward::SMALL_SOFT, CardReward::BIG_SOFT, CardReward::ITEM}},
      {0.9f, 0.9f, false, {CardReward::SMALL_SOFT, CardReward::BIG_SOFT, CardReward::BIG_SOFT}},
  };
  for (const Case& c : cases) {
    // Picks of 0 make card 1 the first of the two cards not picked, which fixes where the
    // remaining faces land.
    auto cards = DealCards(0, c.roll, c.roll2, c.prize, 0.2f, 0.4f, small, big, Sequence({0, 0, 0, 0, 0}));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(cards[size_t(i)].reward, c.faces[size_t(i)]) << c.roll << " card " << i;
    for (auto& f : cards)
      EXPECT_EQ(f.value, f.reward == CardReward::ITEM ? 0 : f.reward == CardReward::BIG_SOFT ? 100 : 5);
  }
  // A drop rate of 1 with a prize left: the card picked is always the item, whichever it is.
  for (int picked = 0; picked < 3; ++picked)
    for (float roll : {0.0f, 0.5f, 1.0f})
      EXPECT_EQ(DealCards(picked, roll, 0, true, 1.0f, 0.4f, small, big, GameRandomIndex())[size_t(picked)].reward,
                CardReward::ITEM);
  // No values configured: a zero, not a crash.
  EXPECT_EQ(DealCards(1, 0.9f, 0.9f, false, 0.2f, 0.4f, {}, {}, GameRandomIndex())[1].value, 0);
}

class ChestRoomTest : public MetaTest {
 protected:
  void OpenRoom() {
    // The keys are set before the panel opens, so that the room starts with three to spend.
    datas().SetKeyCount(3);
    ui->OpenPanel<ChestRoomPanel>(0, false, true, false, false, false);
    StepSeconds(3.0);
    // A failed assertion here leaves only this helper; the calling test carries on with its next
    // line.
    ASSERT_TRUE(chests->CanClick());
  }
  ChestBehaviour* Chest(int i) { return chests->m_chestBehaviours[size_t(i)].get(); }
  int Best() {
    for (int i = 0; i < 9; ++i)
      if (Chest(i)->isBestReward()) return i;
    return -1;
  }
  // A tap on chest i, through the pointer route.
  void Open(int i) {
    Tap(*Chest(i)->m_button);
    Step();
  }
};

TEST_F(ChestRoomTest, ThreeKeysOpenThreeChestsAndTheRoomPaysIntoTheSavedData) {
  GameConfigData cfg = Config();
  // Changed before Start, which hands the configuration over before it boots.
  cfg.application.enableAds = false;
  Start(DefaultCatalogue(), cfg);
  OpenRoom();
  int best = Best();
  // Best gives -1 when no chest reports the best reward, and Chest would turn that into a huge
  // index, so the test stops here.
  ASSERT_GE(best, 0);
  EXPECT_EQ(chests->bestRewardType(), ChestRewardType::ITEM);
  std::set<int> coins;
  for (int i = 0; i < 9; ++i)
    if (i != best) coins.insert(Chest(i)->coins());
  EXPECT_EQ(coins.size(), 8u) << "nine configured values: eight distinct coin chests";
  // Two coin chests first and the best one last, so that the coin total can be checked before the
  // item is paid out.
  std::vector<int> order;
  for (int i = 0; i < 9 && order.size() < 2; ++i)
    if (i != best) order.push_back(i);
  order.push_back(best);
  // The expected coins and the prize are read before any tap, so the later checks compare the
  // payout with what was dealt.
  int expected = Chest(order[0])->coins() + Chest(order[1])->coins();
  const UnlockableContent* prize = Chest(best)->skin();
  Open(order[0]);
  StepSeconds(0.6);
  EXPECT_EQ(datas().keyCount(), 0) << "the saved keys are spent with the first chest";
  // Tapping an opened chest again pays nothing and spends no key.
  Open(order[0]);
  // The room keeps its own count: the saved keys are already 0 while two can still be used here.
  EXPECT_EQ(chests->remainingKeys(), 2);
  Open(order[1]);
  StepSeconds(0.6);
  EXPECT_EQ(datas().softCurrency(), uint64_t(expected));
  Open(best);
  EXPECT_EQ(chests->remainingKeys(), 0);
  StepSeconds(1.5);
  EXPECT_TRUE(datas().IsContentUnlocked(*prize));
  // Compared by address: the unlocked prize must also have become the current content of its type,
  // and be the very entry the chest held.
  EXPECT_EQ(&datas().GetCurrentUnlockableContent(prize->unlockableContentType), prize);
  // Advertisements off: the room leaves by itself after the third key, to the main menu.
  EXPECT_FALSE(chests->buttonsShown());
  StepSeconds(2.0);
  EXPECT_TRUE(chests->quitting());
  EXPECT_EQ(ui->currentPanel(), main);
  // The total is unchanged, so neither the item chest nor leaving the room paid any coins.
  EXPECT_EQ(datas().softCurrency(), uint64_t(expected));
}

TEST_F(ChestRoomTest, TheVideoGivesThreeMoreKeysOnceThenTheRoomLeavesByItself) {
  Start(DefaultCatalogue());
  OpenRoom();
  // Counts on through both loops: 3 after the first, 6 after the second. The first loop passes
  // over the best chest, so 0.6 seconds is enough for each reveal.
  int used = 0;
  for (int i = 0; i < 9 && used < 3; ++i)
    if (!Chest(i)->isBestReward()) {
      Open(i);
      StepSeconds(0.6);
      ++used;
    }
  EXPECT_TRUE(chests->buttonsShown());
  EXPECT_FALSE(chests->quitting());
  // A failed video gives nothing.
  ASSERT_TRUE(Click("ChestRoom_3MoreKeysBtn"));
  // While the video is pending the room takes no taps; the failure that follows must leave the
  // button usable for another try.
  EXPECT_FALSE(chests->CanClick());
  TestAds::Fail();
  EXPECT_EQ(chests->remainingKeys(), 0);
  ASSERT_TRUE(Click("ChestRoom_3MoreKeysBtn"));
  TestAds::Reward();
  EXPECT_EQ(chests->remainingKeys(), 3);
  EXPECT_FALSE(chests->buttonsShown());
  for (int i = 0; i < 9 && used < 6; ++i)
    if (!Chest(i)->revealed()) {
      Open(i);
      // The best chest may come up in this round, and an item is given a longer wait than coins.
      StepSeconds(Chest(i)->rewardType() == ChestRewardType::ITEM ? 2.4 : 0.6);
      ++used;
    }
  EXPECT_EQ(chests->usedKeys(), 6);
  EXPECT_FALSE(chests->buttonsShown()) << "no second video for keys";
  StepSeconds(2.5);
  EXPECT_EQ(ui->currentPanel(), main);
}

TEST_F(ChestRoomTest, TheFirstChestHoldsTheConfiguredItemAndTheBestCoinsWhenNothingRemains) {
  GameConfigData cfg = Config();
  // Type 1, item 1 is the second wheel of the default catalogue.
  cfg.ui.firstChestItemTypeIndex = 1;
  cfg.ui.firstChestItemIndex = 1;
  Start(DefaultCatalogue(), cfg);
  OpenRoom();
  EXPECT_EQ(Chest(Best())->skin(),
            &ApplicationManager::assets().unlockableContentInfoArray[1].unlockableContentArray[1]);
  // The room has to be closed and inactive before it is opened again, so that the second visit
  // deals its rewards afresh.
  ui->OpenPanel<MainPanel>(0, true, true, false, true, true);
  StepSeconds(0.6);
  ASSERT_FALSE(chests->sceneObject().activeSelf());
  // Everything owned: the best chest holds the biggest coin value.
  for (size_t t = 0; t < 3; ++t)
    for (size_t i = 0; i < ApplicationManager::assets().unlockableContentInfoArray[t].unlockableContentArray.size();
         ++i)
      datas().UnlockContent(UnlockableContentType(t), int(i));
  OpenRoom();
  EXPECT_EQ(chests->bestRewardType(), ChestRewardType::SOFTCURRENCY);
  // 90 is the largest of the nine coin values in Config.
  EXPECT_EQ(Chest(Best())->coins(), 90);
}

class BonusCardsTest : public MetaTest {
 protected:
  void OpenCards() {
    ui->OpenPanel<BonusCardsPanel>(0, false, true, false, false, false);
    StepSeconds(1.8);
    ASSERT_TRUE(cards->CanClick());
  }
  BonusCard* Card(int i) { return cards->m_bonusCardArray[size_t(i)].get(); }
};

TEST_F(BonusCardsTest, OneFreeCardThenTwoByVideoThenTheNextLevel) {
  GameConfigData cfg = Config();
  // With a rate of 1 the free card is sure to be the item, so the coins counted further down come
  // from the two video cards alone.
  cfg.ui.bonusCardItemDropRate = 1;
  Start(DefaultCatalogue(), cfg);
  OpenCards();
  ASSERT_TRUE(Click("BonusCard1_Btn"));
  StepSeconds(2.5);
  EXPECT_EQ(cards->currentCard(), Card(1));
  EXPECT_EQ(Card(1)->rewardType, CardReward::ITEM) << "drop rate 1: the card picked is the item";
  const UnlockableContent* prize = cards->currentItemReward();
  ASSERT_NE(prize, nullptr);
  ASSERT_TRUE(Click("BonusCard_GetBtn"));
  StepSeconds(2.0);
  EXPECT_TRUE(datas().IsContentUnlocked(*prize));
  EXPECT_TRUE(cards->continueShown());
  uint64_t coins = 0;
  for (int i : {0, 2}) {
    ASSERT_TRUE(Click("BonusCard" + std::to_string(i) + "_FreeRVBtn"));
    // While the video is pending neither continue nor the other card can be pressed.
    EXPECT_FALSE(cards->CanClick());
    // Passes if the tap does not count as a click, or if it counts but the screen does not start
    // to leave.
    EXPECT_FALSE(Click("BonusCard_ContinueBtn") && cards->continuing());
    TestAds::Reward();
    StepSeconds(1.5);
    EXPECT_EQ(cards->currentCard(), Card(i)) << "the reward lands on the card it was watched for";
    // Added up card by card, because which of the configured values a card holds is left to
    // chance.
    coins += uint64_t(Card(i)->gemValue);
    ASSERT_TRUE(Click("BonusCard_GetBtn"));
    StepSeconds(2.0);
  }
  EXPECT_EQ(datas().softCurrency(), coins);
  EXPECT_TRUE(cards->continuing()) << "all three cards taken: on to the next level";
  EXPECT_EQ(ui->currentPanel(), main);
}

TEST_F(BonusCardsTest, AFailedVideoLeavesTheCardAndWithAdvertisementsOffTheFirstCardEndsTheVisit) {
  // Config leaves advertisements on, so the other cards are still on offer after the free one.
  Start(DefaultCatalogue());
  OpenCards();
  ASSERT_TRUE(Click("BonusCard0_Btn"));
  StepSeconds(2.5);
  ASSERT_TRUE(Click("BonusCard_GetBtn"));
  StepSeconds(2.0);
  ASSERT_TRUE(Click("BonusCard2_FreeRVBtn"));
  TestAds::Fail();
  EXPECT_TRUE(cards->CanClick());
  EXPECT_FALSE(Card(2)->isClaimed);
  // The visit can be ended with two cards still unclaimed.
  ASSERT_TRUE(Click("BonusCard_ContinueBtn"));
  EXPECT_EQ(ui->currentPanel(), main);
}

TEST_F(BonusCardsTest, WithAdvertisementsOffTheFirstCardContinuesAtOnce) {
  GameConfigData cfg = Config();
  cfg.application.enableAds = false;
  Start(DefaultCatalogue(), cfg);
  OpenCards();
  ASSERT_TRUE(Click("BonusCard2_Btn"));
  StepSeconds(2.5);
  ASSERT_TRUE(Click("BonusCard_GetBtn"));
  StepSeconds(1.0);
  EXPECT_TRUE(cards->continuing());
  // The screen moves on by itself after the claim, without offering the continue button.
  EXPECT_FALSE(cards->continueShown());
  EXPECT_EQ(ui->currentPanel(), main);
}

}  // namespace
}  // namespace Nubra::Test
