// The play screen's widgets on a small canvas: the kill gauge's count and its target of 0,
// the fever gauge filled by the player's kills and its fever mode, stars by threat, bills
// that reach the counter, the key banking rule and the nickname resource.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "gameplay/flow/GameFlowSeam.h"
#include "gameplay/flow/GameManager.h"
#include "gameplay/flow/Level.h"
#include "platform/io/Paths.h"
#include "platform/ui/Text.h"
#include "tests/ui/UITestSupport.h"
#include "ui/hud/CircularFeverGauge.h"
#include "ui/hud/KillGauge.h"
#include "ui/hud/MoneyBill.h"
#include "ui/hud/NicknameGenerator.h"
#include "ui/hud/StarsCounter.h"

namespace Nubra::Test {
namespace {

// The game's state as the widgets read it, without a level flow.
struct PlayingServices : GameServices {
  // Tests change this in place to move the game between states; the installed services object is
  // this same one, so widgets see the new state the next time they ask.
  GameState playing = GameState::InGame;
  GameState state() const override { return playing; }
};

// Fixture that gives each widget test an active canvas root and an installed PlayingServices.
// Widgets reach the game through static hooks (GameServices, Level's events, the fever action), so
// whatever a test leaves on them has to be undone here.
class HudWidgetTest : public UITest {
 protected:
  HudWidgetTest() {
    root = CanvasRoot();
    root->SetActive(true);
    GameServices::Install(&services);
  }
  ~HudWidgetTest() override {
    // This body runs before the services member is destroyed, so the installed pointer is
    // withdrawn while its object still exists.
    GameServices::Uninstall(&services);
    // The action is static and outlives the test, while its subscribers capture locals such as the
    // status vector by reference. Clearing it keeps a later test from calling into a dead stack
    // frame.
    CircularFeverGauge::OnFeverStatusChangeAction.Clear();
  }
  Text* Label(const std::string& name, Transform* parent) { return Child(name, parent)->AddComponent<Text>(); }
  // The gauge's layers as the template builds them (fill, backs, glows).
  CircularFeverGauge* MakeFeverGauge() {
    SceneObject* o = Child("Fever", &root->transform());
    // The object stays inactive until its images and gradient are assigned, so nothing that runs
    // on activation meets an unset field.
    o->SetActive(false);
    auto* gauge = o->AddComponent<CircularFeverGauge>();
    auto image = [&](const char* name) { return Child(name, &o->transform())->AddComponent<Image>(); };
    Image* fill = image("Fill");
    fill->m_type = ImageKind::Filled;
    fill->SetFillAmount(0);
    gauge->m_fillMaskImg = fill;
    // One image serves as both mask and back colour, so fill amount and tint land on the same
    // layer.
    gauge->m_fillBackColorImg = fill;
    gauge->m_iconBackImg = image("IconBack");
    gauge->m_iconAddImg = image("IconGlow");
    gauge->m_fillFXImg = image("FillFX");
    gauge->m_feverfillImg = image("FeverGlow");
    gauge->m_feverIconRawImg = image("FeverIcon");
    gauge->m_fillColorGradient = {Color(0.3f, 0.75f, 1, 1), Color(1, 0.35f, 0.2f, 1)};
    o->SetActive(true);
    return gauge;
  }
  PlayingServices services;
  SceneObject* root = nullptr;
};

// StepAt rounds only the displayed count: 22.5 of 300 shows 22 and misses 300 - 22 = 278, while
// the slider keeps the exact 22.5 / 300 = 0.075. Overshoot is clamped, so 320 of 300 misses 0 with
// a full slider.
TEST(KillGaugeSteps, CountsTowardTheTargetAndATargetOfZeroIsAFullGauge) {
  struct Case {
    float count;
    int needed;
    int shown, missing;
    float slider;
  } cases[] = {
      {45, 300, 45, 255, 0.15f},
      {22.5f, 300, 22, 278, 0.075f},
      {23.5f, 300, 24, 276, 23.5f / 300},
      {320, 300, 320, 0, 1.0f},
      {0, 0, 0, 0, 1.0f},
      {7, 0, 7, 0, 1.0f},
  };
  for (const Case& c : cases) {
    KillGauge::Step s = KillGauge::StepAt(c.count, c.needed);
    EXPECT_EQ(s.shown, c.shown) << c.count << "/" << c.needed << ": rounded to the nearest, ties to even";
    EXPECT_EQ(s.missing, c.missing) << c.count << "/" << c.needed;
    EXPECT_NEAR(s.slider, c.slider, 1e-5f) << c.count << "/" << c.needed;
  }
  // The duration is three seconds times count / needed, held between 0.5 and 3: 150 of 300 gives
  // 1.5 s, and 900 of 300 is cut to 3 s.
  EXPECT_FLOAT_EQ(KillGauge::CountDuration(45, 300), 0.5f) << "0.45 s clamped up";
  EXPECT_FLOAT_EQ(KillGauge::CountDuration(150, 300), 1.5f);
  EXPECT_FLOAT_EQ(KillGauge::CountDuration(900, 300), 3.0f);
  EXPECT_FLOAT_EQ(KillGauge::CountDuration(5, 0), 0.5f) << "no division by a target of 0";
}

TEST_F(HudWidgetTest, TheKillGaugeCountsUpAndTellsWhatWasMissingOrThatTheWorldIsUnlocked) {
  SceneObject* o = Child("KillGauge", &root->transform());
  auto* gauge = o->AddComponent<KillGauge>();
  SceneObject* g = Child("Gauge", &o->transform());
  gauge->m_killGauge = g->GetComponent<RectTransform>();
  auto* slider = Child("Slider", &g->transform())->AddComponent<Image>();
  slider->m_type = ImageKind::Filled;
  gauge->m_KillGaugeSlider = slider;
  Text* kills = Label("Kills", &g->transform());
  Text* required = Label("Required", &g->transform());
  Text* missingText = Label("Missing", &g->transform());
  SceneObject* counter = Child("Counter", &g->transform());
  Text* missing = Label("Amount", &counter->transform());
  gauge->m_nbrKillText = kills;
  gauge->m_requiredKillText = required;
  gauge->m_missingText = missingText;
  gauge->m_missingKillAmount = missing;
  gauge->m_missingKillSkullCounter = counter;
  SceneObject* lock = Child("Lock", &g->transform());
  SceneObject* unlock = Child("Unlock", &g->transform());
  gauge->m_lockImage = lock;
  gauge->m_unlockImage = unlock;

  struct Case {
    int killed, needed;
    bool reached;
    std::string missingAmount, text;
    float fill;
  } cases[] = {
      {45, 300, false, "255", "YOU ARE MISSING", 0.15f},
      {30, 20, true, "0", "NEW WORLD UNLOCKED!", 1.0f},
      {0, 0, true, "0", "NEW WORLD UNLOCKED!", 1.0f},
  };
  // The cases replay one gauge, so each Play must also replace what the previous case left: the
  // second has to turn "255" missing into "0".
  for (const Case& c : cases) {
    int completions = 0;
    // The callback captures a counter local to this iteration, so the waits below must outlast the
    // count before the iteration ends.
    gauge->Play(c.killed, c.needed, [&] { ++completions; });
    EXPECT_EQ(required->text(), std::to_string(c.needed));
    // The check must land while the gauge is still counting. A target of 0 counts for just 0.5 s,
    // yet counting() is expected 0.85 s after Play, so the count has to begin after a pause.
    StepSeconds(0.75 + 0.1);
    if (c.reached) {
      // Reached shows from the first counting step, not only at the end.
      EXPECT_TRUE(gauge->counting()) << c.killed << "/" << c.needed;
      EXPECT_TRUE(unlock->activeSelf()) << c.killed << "/" << c.needed;
      EXPECT_FALSE(lock->activeSelf());
      EXPECT_FALSE(counter->activeSelf());
    }
    // Waits out the whole count plus a margin; for 45 of 300 that is another 0.5 + 0.1 s.
    // Expecting exactly one completion catches both a lost and a repeated callback.
    StepSeconds(KillGauge::CountDuration(c.killed, c.needed) + 0.1);
    EXPECT_EQ(completions, 1) << c.killed << "/" << c.needed;
    EXPECT_EQ(kills->text(), std::to_string(c.killed));
    EXPECT_EQ(missing->text(), c.missingAmount);
    EXPECT_EQ(missingText->text(), c.text);
    EXPECT_NEAR(slider->fillAmount(), c.fill, 1e-4f) << c.killed << "/" << c.needed;
    EXPECT_EQ(gauge->goalReached(), c.reached);
  }
}

// Drives the gauge only through Level::onPeopleDie, then follows one cycle: four kills reach 0.8,
// the fifth crosses the 0.99 threshold, fever drains the gauge, and filling starts again.
TEST_F(HudWidgetTest, EachKillOfThePlayerFillsOneFifthAndAFullGaugeStartsFeverThatIgnoresKills) {
  CircularFeverGauge* gauge = MakeFeverGauge();
  Step();
  std::vector<bool> status;
  CircularFeverGauge::OnFeverStatusChangeAction.Subscribe([&](bool active) { status.push_back(active); });
  ASSERT_FLOAT_EQ(gauge->increment(), 0.2f);
  for (int kill = 1; kill <= 4; ++kill) {
    Level::onPeopleDie.Invoke();
    // The fill moves to its target over time, so it is read after 0.6 s, once it has settled.
    StepSeconds(0.6);
    EXPECT_NEAR(gauge->fill(), 0.2f * float(kill), 1e-4f) << "after kill " << kill;
    EXPECT_FALSE(gauge->feverModeActive());
  }
  Level::onPeopleDie.Invoke();
  StepSeconds(0.6);
  EXPECT_TRUE(gauge->feverModeActive()) << "the fifth step reached 0.99";
  EXPECT_EQ(status, std::vector<bool>{true});
  // Kills during fever are not queued for later.
  for (int i = 0; i < 3; ++i) Level::onPeopleDie.Invoke();
  // Fever began somewhere inside the last 0.6 s wait, so the level is already below full by an
  // unknown amount. The drain is therefore measured as a difference: 1 / 5 s = 0.2 in one second.
  const float before = gauge->fill();
  StepSeconds(1.0);
  EXPECT_NEAR(before - gauge->fill(), 0.2f, 0.01f) << "the fever drains linearly over 5 s";
  // Together with the second above this makes 5.1 s, just past the end of fever. Three queued
  // kills would show up here as a fill rising towards 0.6 instead of 0.
  StepSeconds(4.1);
  EXPECT_FALSE(gauge->feverModeActive());
  EXPECT_EQ(status, (std::vector<bool>{true, false}));
  EXPECT_FLOAT_EQ(gauge->fill(), 0.0f) << "the kills made during fever were dropped";
  Level::onPeopleDie.Invoke();
  StepSeconds(0.6);
  EXPECT_NEAR(gauge->fill(), 0.2f, 1e-4f) << "filling again after fever";
}

TEST_F(HudWidgetTest, AFullGaugeWaitsForPlayAndResetEmptiesIt) {
  // Set before the gauge exists, so it does not see a playing state even on its first frame.
  services.playing = GameState::EndGame;
  CircularFeverGauge* gauge = MakeFeverGauge();
  Step();
  gauge->UpdateGaugeFill(1.0f, true, false);
  Step(3);
  EXPECT_FALSE(gauge->feverModeActive()) << "no fever outside play";
  services.playing = GameState::InGame;
  // One frame is enough: the full gauge keeps its fill while waiting and starts fever as soon as
  // the state allows, without another kill.
  Step();
  EXPECT_TRUE(gauge->feverModeActive());
  gauge->ResetAll();
  EXPECT_FALSE(gauge->feverModeActive());
  EXPECT_FLOAT_EQ(gauge->fill(), 0.0f);
  // The target has to be cleared along with the fill, or the gauge would climb back to full after
  // the reset.
  EXPECT_FLOAT_EQ(gauge->targetFill(), 0.0f);
}

TEST_F(HudWidgetTest, TheWantedStarsLightFromTheRightByThreat) {
  SceneObject* o = Child("Stars", &root->transform());
  o->SetActive(false);
  auto* stars = o->AddComponent<StarsCounter>();
  SceneObject* row = Child("Row", &o->transform());
  std::vector<Image*> images;
  for (int i = 0; i < 5; ++i) {
    SceneObject* star = Child("Star " + std::to_string(i), &row->transform());
    // The image sits one level below its star, so StarsCounter has to colour the nested image
    // rather than look for one on the row's direct children.
    images.push_back(Child("Image", &star->transform())->AddComponent<Image>());
  }
  stars->m_starsContainer = row->GetComponent<RectTransform>();
  stars->m_whiteColor = Color(1, 0.8f, 0.2f, 1);
  stars->m_greyedColor = Color(0.3f, 0.3f, 0.4f, 0.8f);
  o->SetActive(true);
  for (int threat : {0, 2, 5, 7}) {
    Level::onIncreasedThreatLevel.Invoke(threat);
    EXPECT_EQ(stars->litStars(), std::min(threat, 5));
    for (int i = 0; i < 5; ++i) {
      // Threat 2 lights indexes 3 and 4. Threat 7 makes the bound -2, so all five are lit and none
      // beyond them is touched.
      bool lit = i >= 5 - threat;
      EXPECT_EQ(images[size_t(i)]->color(), lit ? stars->m_whiteColor : stars->m_greyedColor)
          << "threat " << threat << ", star " << i;
    }
  }
}

// The second curve ends at 0.6, so that bill stops short of the coin; it must still be removed on
// time, which ties removal to the length and not to arrival.
TEST_F(HudWidgetTest, ABillFliesToTheCounterAndGoesAfterItsLengthWhateverItsCurve) {
  SceneObject* layer = Child("Bills", &root->transform());
  SceneObject* icon = Child("Coin", &root->transform(), {300, 600}, {56, 56}, false);
  struct Case {
    Curve curve;
    bool reaches;
  } cases[] = {{Curve::EaseInOut(0, 0, 1, 1), true}, {Curve::Line(0, 0, 1, 0.6f), false}};
  for (const Case& c : cases) {
    SceneObject* o = Child("Bill", &layer->transform(), {}, {66, 40}, false);
    auto* bill = o->AddComponent<MoneyBill>();
    bill->m_speedCurve = c.curve;
    bill->m_animationLength = 1.0f;
    Step();
    // Screen positions come from the layout, so it is brought up to date before the coin's centre
    // is read, and again after the flight before the bill's position is compared.
    UIEventSystem::LayoutAll();
    const Vector2 target = icon->GetComponent<RectTransform>()->screenCenter();
    bill->Init({100, 200}, icon->GetComponent<RectTransform>());
    EXPECT_LE((bill->origin() - Vector2(100, 200)).magnitude(), 100.0f + 1e-3f) << "jittered within 100";
    // Stops just short of the one-second length, while the bill still exists and is nearly at the
    // end of its curve.
    Step(59);
    UIEventSystem::LayoutAll();
    // The start is jittered, so the expected point is computed from the bill's own origin and not
    // from the {100, 200} passed to Init.
    Vector2 expected = MoneyBill::PositionAt(bill->origin(), target, c.curve, bill->duration(), 1.0f);
    EXPECT_NEAR((bill->screenPosition() - expected).magnitude(), 0.0f, 2.0f);
    if (c.reaches) {
      EXPECT_LT((bill->screenPosition() - target).magnitude(), 2.0f) << "at the counter at the end";
    }
    // The raw pointer would dangle once the bill removes itself; the Ref turns false instead and
    // can be tested after the two frames that pass the one-second mark.
    Ref<SceneObject> ref = o;
    Step(2);
    EXPECT_FALSE(ref) << "gone after one second";
  }
}

// The sum is capped at three, so 2 + 2 gives 3, and a negative find counts as nothing: 1 with -4
// stays 1.
TEST(KeyBanking, KeysFoundJoinTheSavedOnesUpToTheThreeSlots) {
  struct Case {
    int saved, found, after;
  } cases[] = {{2, 2, 3}, {0, 1, 1}, {1, 1, 2}, {3, 0, 3}, {3, 2, 3}, {0, 0, 0}, {1, -4, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(GameManager::KeysAfterBanking(c.saved, c.found), c.after) << c.saved << " + " << c.found;
}

TEST(Nicknames, TheResourceHoldsHundredsOfDistinctNamesOneALine) {
  // Both line endings are accepted and the blank line yields no empty name.
  EXPECT_EQ(NicknameGenerator::Split("Ace\r\nBolt\n\nComet"), (std::vector<std::string>{"Ace", "Bolt", "Comet"}));
  EXPECT_EQ(NicknameGenerator::Split("Solo"), std::vector<std::string>{"Solo"}) << "no line feed: one name";
  std::ifstream in(std::filesystem::path(NUBRA_SOURCE_DIR) / "data" / "resources" / "nicknames.txt");
  std::stringstream text;
  text << in.rdbuf();
  auto names = NicknameGenerator::Split(text.str());
  std::set<std::string> distinct(names.begin(), names.end());
  EXPECT_GE(distinct.size(), 300u);
  // Equal sizes mean the set dropped nothing, so no name appears twice.
  EXPECT_EQ(distinct.size(), names.size());
  // size() counts bytes, so a name with non-ASCII letters reaches the limit of 20 sooner.
  for (const std::string& n : names) EXPECT_LE(n.size(), 20u) << n << " does not fit the versus label";
  NicknameGenerator::Use(names);
  EXPECT_TRUE(distinct.contains(NicknameGenerator::GetRandomNickname()));
  // Use sets a list shared through static calls; dropping it keeps these names out of later tests.
  NicknameGenerator::Forget();
}

}  // namespace
}  // namespace Nubra::Test
