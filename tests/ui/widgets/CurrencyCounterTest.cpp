// Counters count over time; the compact notation truncates and follows the culture.
#include <limits>

#include "app/utility/Culture.h"
#include "tests/ui/UITestSupport.h"
#include "ui/widgets/CurrencyCounter.h"
#include "ui/widgets/MathHelper.h"

namespace Nubra::Test {
namespace {

// Each row allows 3 significant digits and 3 decimals. Digits past the limit are dropped, so 99999
// (99.999K) reads 99.9K, and 999999 stays 999K where rounding would carry it into 1M.
TEST(EngineeringNotationTest, ThousandsToTheLargestAmountTruncatedNeverRounded) {
  struct Case {
    uint64_t value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {7, "7"},
      {999, "999"},
      {1000, "1K"},
      {1050, "1.05K"},
      {1234, "1.23K"},
      {1999, "1.99K"},  // truncated: not 2K
      {12345, "12.3K"},
      {99999, "99.9K"},
      {123456, "123K"},
      {999999, "999K"},
      {1000000, "1M"},
      {2500000, "2.5M"},
      {45600000, "45.6M"},
      {4560000000, "4.56B"},
      {1000000000000, "1T"},
      {1000000000000000, "1Qa"},
      {1000000000000000000, "1Qi"},
      {std::numeric_limits<uint64_t>::max(), "18.4Qi"},  // 18,446,744,073,709,551,615
  };
  Culture point{"en-US", "English (United States)", ".", ","};
  for (const Case& c : cases)
    EXPECT_EQ(MathHelper::ConvertToEngineeringNotation(c.value, 3, 3, &point), c.text) << c.value;
}

TEST(EngineeringNotationTest, EveryCultureWritesItsOwnDecimalSeparator) {
  for (const Culture& culture : Cultures::All()) {
    const std::string& sep = culture.decimalSeparator;
    EXPECT_EQ(MathHelper::ConvertToEngineeringNotation(1234, 3, 3, &culture), "1" + sep + "23K") << culture.name;
    EXPECT_EQ(MathHelper::ConvertToEngineeringNotation(2500000, 3, 3, &culture), "2" + sep + "5M") << culture.name;
    // Three digits already stand before the separator, so the limit is used up and no separator
    // may appear.
    EXPECT_EQ(MathHelper::ConvertToEngineeringNotation(123456, 3, 3, &culture), "123K") << culture.name;
  }
  // The loop takes its expected separator from the culture itself, so it cannot notice a wrong
  // one; the literal comma here pins one entry down.
  const Culture& french = Cultures::ForLanguage("French");
  EXPECT_EQ(MathHelper::ConvertToEngineeringNotation(1234, 3, 3, &french), "1,23K");
  // Fewer significant digits or decimals allowed.
  EXPECT_EQ(MathHelper::ConvertToEngineeringNotation(1234, 2, 3, nullptr), "1.2K");
  // Both limits apply and the tighter one wins: three digits would keep 1.23, but one decimal cuts
  // it to 1.2.
  EXPECT_EQ(MathHelper::ConvertToEngineeringNotation(1234, 3, 1, nullptr), "1.2K");
}

class CurrencyCounterTest : public UITest {
 protected:
  CurrencyCounterTest() {
    Boot();
    // Both durations are pinned because the tests compute their expected midpoints from 1.5 s for
    // a gain and 1 s for a loss.
    ApplicationManager::config().ui.defaultCounterGainTimer = 1.5f;
    ApplicationManager::config().ui.defaultCounterLooseTimer = 1.0f;
    root = CanvasRoot();
    root->SetActive(true);
    SceneObject* o = Child("Money", &root->transform(), {0, 0}, {200, 80}, false);
    text = Child("Amount", &o->transform())->AddComponent<Text>();
    counter = o->AddComponent<CurrencyCounter>();
    counter->m_counterTextArray = {text};
    // The text list is filled in after the component is added, so the object is switched off and
    // on to get an activation that finds the list set.
    o->SetActive(false);
    o->SetActive(true);
  }
  SceneObject* root;
  Text* text;
  CurrencyCounter* counter;
};

TEST_F(CurrencyCounterTest, SmallChangesShowAtOnceLargerOnesCountOverTheDefaultTime) {
  counter->SetCurrencyInstant(100);
  EXPECT_EQ(text->text(), "100");
  // Gains of 3 and 4 fix the threshold from both sides: 100 to 103 jumps, 103 to 107 counts.
  counter->UpdateDisplay(103);
  EXPECT_EQ(text->text(), "103") << "a gain of 3 is shown at once";
  EXPECT_FALSE(counter->counting());
  counter->UpdateDisplay(107);
  EXPECT_TRUE(counter->counting());
  // Half of the 1.5 s covers half of the gain, 103 + 2 = 105. The further 0.8 s makes 1.55 s, just
  // past the end.
  StepSeconds(0.75);
  EXPECT_NEAR(counter->currentCurrency(), 105, 0.2);
  EXPECT_EQ(text->transform().localScale().y == 1.0f, false) << "it pulses while counting up";
  StepSeconds(0.8);
  EXPECT_EQ(text->text(), "107");
  EXPECT_FALSE(counter->counting());
  EXPECT_EQ(text->transform().localScale(), Vector3::one());
  // A loss counts down over the loss time.
  counter->UpdateDisplay(7);
  // Halfway through the 1 s loss time: 107 - 100 * 0.5 = 57.
  StepSeconds(0.5);
  EXPECT_NEAR(counter->currentCurrency(), 57, 1.5);
  StepSeconds(0.55);
  EXPECT_EQ(text->text(), "7");
}

TEST_F(CurrencyCounterTest, DisablingMidCountKeepsTheValueShownAndTheNextCountStartsThere) {
  counter->SetCurrencyInstant(0);
  counter->UpdateDisplay(1000);
  StepSeconds(0.75);
  counter->sceneObject().SetActive(false);
  double shown = counter->currentCurrency();
  EXPECT_NEAR(shown, 500, 15);
  counter->sceneObject().SetActive(true);
  counter->UpdateDisplay(2000, 1.0f);
  // One 1/60 s frame of a 1 s count moves about 1500 / 60 = 25. Restarting from 0 would land below
  // the shown value, and a jump to the old target of 1000 would break the upper bound.
  Step();
  EXPECT_GT(counter->currentCurrency(), shown);
  EXPECT_LT(counter->currentCurrency(), shown + 100);
  StepSeconds(1.1);
  EXPECT_EQ(text->text(), "2K");
}

TEST_F(CurrencyCounterTest, PrefixAndSuffixMayCarryTheirOwnSize) {
  counter->prefix = "x";
  counter->suffix = "$";
  counter->suffixSize = 30;
  EXPECT_EQ(counter->Format(12345, "0"), "x12.3K<size=30>$</size>");
  counter->useEngineeringNotation = false;
  // Plain formatting truncates as well: rounding would give 12346 here.
  EXPECT_EQ(counter->Format(12345.7, "0"), "x12345<size=30>$</size>");
  EXPECT_EQ(counter->Format(2.25, "0.0"), "x2.2<size=30>$</size>");
}

TEST_F(CurrencyCounterTest, ARefusedPurchaseShakesRedAndReturnsToRest) {
  counter->m_shakeParent = counter->GetComponent<RectTransform>();
  Color initial = text->color();
  counter->ShakeFx();
  // No frame has run yet, so the red must be set inside the call itself, while the offset is
  // checked after some frames.
  EXPECT_EQ(text->color(), Color::red());
  StepSeconds(0.3);
  EXPECT_NE(counter->m_shakeParent->anchoredPosition().x, 0.0f);
  StepSeconds(0.8);
  EXPECT_NEAR(counter->m_shakeParent->anchoredPosition().x, 0.0f, 1e-3f);
  EXPECT_EQ(text->color(), initial);
}

}  // namespace
}  // namespace Nubra::Test
