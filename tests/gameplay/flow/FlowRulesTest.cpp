// The game flow's rules on their own: which level to play, the numbered event names and
// when the threat rises.
#include <gtest/gtest.h>

#include "app/core/ApplicationManager.h"
#include "app/core/GameConfig.h"
#include "gameplay/flow/GameManager.h"
#include "gameplay/flow/Level.h"
#include "gameplay/flow/LevelGaugeProgression.h"
#include "platform/runtime/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Nubra {
namespace {

TEST(TargetLevel, ProgressionFirstThenALoopPastTheOnboardingLevels) {
  struct Case {
    int levels, progression, skip, postGame, index;
  } cases[] = {
      {10, 0, 3, 0, 0},   {10, 9, 3, 4, 9},    {10, 10, 3, 9, 5},  {10, 10, 3, 0, 3}, {10, 10, 3, 7, 3},
      {10, 12, 0, 11, 1}, {10, 10, 10, 13, 3}, {10, 10, 15, 4, 4}, {1, 5, 0, 7, 0},   {3, 3, 2, 5, 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GameManager::TargetLevelIndex(c.levels, c.progression, c.skip, c.postGame), c.index)
        << c.levels << " levels, progression " << c.progression << ", skip " << c.skip << ", post " << c.postGame;
}

TEST(LevelEvents, CountsAreWrittenWithAtLeastTwoDigits) {
  EXPECT_EQ(GameManager::TwoDigits(0), "00");
  EXPECT_EQ(GameManager::TwoDigits(7), "07");
  EXPECT_EQ(GameManager::TwoDigits(98), "98");
  EXPECT_EQ(GameManager::TwoDigits(123), "123");
}

TEST(ThreatRule, TheFirstRiseComesAfterTheFirstThresholdThenOneEveryStep) {
  auto rises = [](int threat, int first, int every, int kills) {
    std::vector<int> at;
    for (int k = 1; k <= kills; ++k)
      if (Level::ThreatRisesAt(k, threat, first, every)) {
        at.push_back(k);
        ++threat;
      }
    return at;
  };
  EXPECT_EQ(rises(0, 10, 10, 35), (std::vector<int>{10, 20, 30}));
  // An initial threat of 2 skips the first-threshold rule: 1, 4, 7, ... with F = 10, E = 3.
  EXPECT_EQ(rises(2, 10, 3, 13), (std::vector<int>{1, 4, 7, 10, 13}));
  // A step of zero or less never divides: the threat stops after its first rise.
  EXPECT_EQ(rises(0, 5, 0, 30), (std::vector<int>{5}));
  EXPECT_EQ(rises(1, 5, -2, 30), (std::vector<int>{}));
}

TEST(LevelRules, NoDebugOffsetsLeaveTheCameraAloneAndAZeroThreatStepNeverDivides) {
  Platform::World world;
  world.MakeCurrent();
  GameSettings& game = ApplicationManager::config().game;
  const GameSettings saved = game;
  game.camOffsetFromTargetDebug.clear();
  game.nbOfKillToUpgradeThreatFirst = 2;
  game.nbOfKillToUpgradeThreat = 0;
  Level* level = world.CreateObject("Level")->AddComponent<Level>();
  level->NextCam();
  EXPECT_EQ(level->debugCamIndex, 0);
  EXPECT_FALSE(level->fpsCam());
  for (int i = 0; i < 6; ++i) Level::onPeopleDie.Invoke();
  EXPECT_EQ(level->peopleKilled, 6);
  EXPECT_EQ(level->threatLevel, 1) << "the first rise, then none";
  // An index the designer left past the offsets starts over instead of reading past them.
  game.camOffsetFromTargetDebug = {{0, 1, 0}, {0, 2, 0}};
  level->debugCamIndex = 7;
  level->NextCam();
  EXPECT_EQ(level->debugCamIndex, 1);
  game = saved;
}

TEST(LevelGauge, WritesItsTwoTextsAndClampsItsFill) {
  Platform::World world;
  world.MakeCurrent();
  auto* gauge = world.CreateObject("Gauge")->AddComponent<LevelGaugeProgression>();
  Platform::Text* a = world.CreateObject("A")->AddComponent<Platform::Text>();
  Platform::Text* b = world.CreateObject("B")->AddComponent<Platform::Text>();
  Platform::Image* img = world.CreateObject("Fill")->AddComponent<Platform::Image>();
  gauge->SetTexts("4", "5");  // no texts yet: nothing to write, nothing breaks
  gauge->m_levelTextArray = {a, b};
  gauge->m_gaugeImg = img;
  gauge->SetTexts("4", "5");
  EXPECT_EQ(a->text(), "4");
  EXPECT_EQ(b->text(), "5");
  gauge->UpdateGauge(0.25f);
  EXPECT_FLOAT_EQ(img->fillAmount(), 0.25f);
  gauge->UpdateGauge(1.5f);
  EXPECT_FLOAT_EQ(img->fillAmount(), 1.0f);
}

}  // namespace
}  // namespace Nubra
