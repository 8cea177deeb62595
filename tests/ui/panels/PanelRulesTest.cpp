// The rules of the screens that need no world: the needle's zones and ratio, the summary's
// count durations, the upgrade label markup, the world strip's cells, the item gauge's text
// and completion, the level number of the win panel, the item popup's button names.
#include <gtest/gtest.h>

#include "app/core/GameConfig.h"
#include "ui/main/LevelProgressionContainer.h"
#include "ui/main/UpgradeContainer.h"
#include "ui/panels/ItemUnlockGauge.h"
#include "ui/panels/ItemUnlockPopup.h"
#include "ui/panels/RewardGaugeMultiplier.h"
#include "ui/panels/WinPanel.h"
#include "ui/panels/WinSummary.h"

namespace Nubra {
namespace {

TEST(PanelRules, TheNeedlePaysTheZoneOfItsRatio) {
  const std::vector<float> thresholds{0.2f, 0.4f, 0.6f, 0.8f};
  const std::vector<int> multipliers{2, 3, 5, 3, 2};
  struct Case {
    float ratio;
    int multiplier;
  } cases[] = {{0.5f, 5}, {0.1f, 2}, {0.0f, 2}, {0.2f, 2}, {0.21f, 3}, {0.7f, 3}, {0.95f, 2}, {1.0f, 2}};
  for (const Case& c : cases)
    EXPECT_EQ(multipliers[size_t(RewardGaugeMultiplier::ZoneIndex(c.ratio, thresholds))], c.multiplier)
        << "ratio " << c.ratio;
  // With x1 = -x0 the ratio runs from 1 at the start of a sweep to 0 at its end.
  EXPECT_FLOAT_EQ(RewardGaugeMultiplier::Ratio(-236, -236), 1.0f);
  EXPECT_FLOAT_EQ(RewardGaugeMultiplier::Ratio(0, -236), 0.5f);
  EXPECT_FLOAT_EQ(RewardGaugeMultiplier::Ratio(236, -236), 0.0f);
  EXPECT_FLOAT_EQ(RewardGaugeMultiplier::Ratio(5, 0), 0.0f) << "a needle without travel never divides by zero";
}

TEST(PanelRules, SummaryCountsLastWithTheMoneyUpToACap) {
  EXPECT_FLOAT_EQ(WinSummary::CountDuration(50), 0.75f);
  EXPECT_FLOAT_EQ(WinSummary::CountDuration(100), 1.5f);
  EXPECT_FLOAT_EQ(WinSummary::CountDuration(200), 1.5f) << "the cap";
  EXPECT_FLOAT_EQ(WinSummary::CountDuration(0), 0.0f);
}

TEST(PanelRules, UpgradeValuesCarryTheirPrefixAndSuffixMarkup) {
  auto config = [](std::string prefix, float prefixSize, std::string suffix, float suffixSize, bool engineering) {
    UpgraderConfig u;
    u.displayPrefix = std::move(prefix);
    u.prefixSize = prefixSize;
    u.displaySuffix = std::move(suffix);
    u.suffixSize = suffixSize;
    u.useEngineeringNotation = engineering;
    return u;
  };
  struct Case {
    UpgraderConfig u;
    float value;
    const char* label;
  } cases[] = {
      {config("", -1, "", -1, true), 1500, "1.5K"},
      {config("x", 40, "", -1, true), 1500, "<size=40>x</size>1.5K"},
      {config("x", -1, "", -1, false), 3, "x3"},
      {config("", -1, " HP", -1, false), 125, "125 HP"},
      {config("", -1, "%", 30.5f, false), 1.5f, "1.5<size=30.5>%</size>"},
      {config("x", -1, "", -1, false), 1.1f, "x1.1"},
  };
  for (const Case& c : cases) EXPECT_EQ(UpgradeContainer::ApplyPrefixAndSuffixToString(c.value, c.u), c.label);
}

TEST(PanelRules, TheWorldStripShowsTheCurrentWorldsCells) {
  // 5 levels done, 4 a world, 4 previews: the second world (previews 1 and 2), its cell 1 current.
  auto l = LevelProgressionContainer::LayoutFor(5, 4, 4);
  EXPECT_EQ(l.previewThis, 1);
  EXPECT_EQ(l.previewNext, 2);
  EXPECT_EQ(l.current, 1);
  // The previews cycle: world 3 of 4 previews shows the last and then the first.
  l = LevelProgressionContainer::LayoutFor(15, 4, 4);
  EXPECT_EQ(l.previewThis, 3);
  EXPECT_EQ(l.previewNext, 0);
  EXPECT_EQ(l.current, 3);
  l = LevelProgressionContainer::LayoutFor(0, 4, 4);
  EXPECT_EQ(l.current, 0);
}

TEST(PanelRules, TheItemGaugeWritesItsFillAndCompletesFromItsTarget) {
  EXPECT_EQ(ItemUnlockGauge::PercentText(0.75f), "75%");
  EXPECT_EQ(ItemUnlockGauge::PercentText(0.0f), "0%");
  EXPECT_EQ(ItemUnlockGauge::PercentText(1.0f / 3.0f), "33.33333%");
  EXPECT_TRUE(ItemUnlockGauge::Completes(0.75f + 0.25f));
  EXPECT_FALSE(ItemUnlockGauge::Completes(0.75f));
  // Three levels a fill: the float sum of thirds completes though it may land a step off 1.
  float fill = 0;
  for (int i = 0; i < 3; ++i) fill += 1.0f / 3.0f;
  EXPECT_TRUE(ItemUnlockGauge::Completes(fill));
}

TEST(PanelRules, TheWinPanelNamesTheLevelJustPlayed) {
  EXPECT_EQ(WinPanel::PlayedLevelNumber(0, false), 1) << "a first level missed is level 1, not 0";
  EXPECT_EQ(WinPanel::PlayedLevelNumber(1, true), 1) << "a first level won was counted: 1";
  EXPECT_EQ(WinPanel::PlayedLevelNumber(4, false), 5);
}

TEST(PanelRules, ItemPopupButtonsAreNamedByClaimType) {
  EXPECT_EQ(ItemUnlockPopup::ButtonName(ClaimType::Shop, "Type_SimpleClaimBtn"),
            "ItemUnlockPopup_ShopType_SimpleClaimBtn");
  EXPECT_EQ(ItemUnlockPopup::ButtonName(ClaimType::WinPanel, "Type_ClaimBtn_RV"),
            "ItemUnlockPopup_WinPanelType_ClaimBtn_RV");
  EXPECT_EQ(ItemUnlockPopup::ButtonName(ClaimType::RV, "Type_NoThanksBtn"), "ItemUnlockPopup_RVType_NoThanksBtn");
}

}  // namespace
}  // namespace Nubra
