/*
 * Steps particle systems and trails through a world at 60 frames a second and compares what is
 * alive with counts worked out from rates and lifetimes. A separate test checks the static haptics
 * counters, which need no world.
 */
#include <gtest/gtest.h>

#include "platform/effects/ParticleSystem.h"
#include "platform/effects/TrailRenderer.h"
#include "platform/haptics/Haptics.h"
#include "platform/runtime/World.h"

namespace Platform {
namespace {

struct EffectsTest : ::testing::Test {
  void SetUp() override { world.MakeCurrent(); }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step(1.0f / 60.0f);
  }
  // The object stays inactive while the fields are filled in, so that activation, which starts
  // playing when playOnAwake is set, sees the final values. The burst of 10 is therefore already
  // there when Make(true) returns.
  ParticleSystem* Make(bool playOnAwake) {
    SceneObject* o = world.CreateObject("ps");
    o->SetActive(false);
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->m_playOnAwake = playOnAwake;
    ps->m_duration = 1.0f;
    ps->m_rateOverTime = 30;
    ps->m_burstCount = 10;
    ps->m_startLifetime = 0.5f;
    ps->m_startColor = Color(1, 0, 0, 1);
    ps->m_colorOverLifetime = {Color(1, 1, 1, 1), Color(1, 1, 1, 0)};
    o->SetActive(true);
    return ps;
  }
  World world;
};

TEST_F(EffectsTest, BurstRateLifetimeAndColourOverLifetime) {
  ParticleSystem* ps = Make(true);
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 10);
  Steps(15);  // a quarter second: the burst is alive, the rate added about 7
  // 10 from the burst plus 30 per second for 0.25 s, about 7.5, gives 17 or 18.
  EXPECT_NEAR(ps->particleCount(), 17, 1);
  EXPECT_NEAR(ps->particles().front().color.a, 0.5f, 0.05f);  // half its life gone
  // The start colour is multiplied by the colour over lifetime: red times white stays red while
  // alpha fades.
  EXPECT_FLOAT_EQ(ps->particles().front().color.r, 1.0f);
  EXPECT_FLOAT_EQ(ps->particles().front().color.g, 0.0f);
  Steps(30);  // the burst has died
  // At 0.75 s only particles from the last 0.5 s live, about 15.
  EXPECT_LT(ps->particleCount(), 17);
  // At 1.75 s, emission ended at 1.0 s and its last particles expired by 1.5 s.
  Steps(60);  // past the duration: emission stops, the last particles die, play ends
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(EffectsTest, StopPlayIfNotPlayingEmissionAndSelfDestruction) {
  ParticleSystem* ps = Make(false);
  EXPECT_FALSE(ps->isPlaying());
  ps->PlayIfNotPlaying();
  EXPECT_EQ(ps->particleCount(), 10);
  ps->PlayIfNotPlaying();  // already playing: no second burst
  EXPECT_EQ(ps->particleCount(), 10);
  ps->SetEmissionEnabled(false);
  // A sixth of a second is shorter than the 0.5 s lifetime, so the burst remains and a running
  // rate would have shown as extra particles.
  Steps(10);
  EXPECT_EQ(ps->particleCount(), 10);
  EXPECT_FALSE(ps->isEmitting());
  ps->Stop(true);
  EXPECT_EQ(ps->particleCount(), 0);
  ps->m_destroyWhenDone = true;
  // The Ref tests false once its object is destroyed, whereas ps itself must not be used after
  // these steps.
  Ref<SceneObject> obj = &ps->sceneObject();
  Steps(2);
  EXPECT_FALSE(obj);
}

TEST_F(EffectsTest, TrailLaysPointsWhileEmittingAndForgetsThemAfterItsTime) {
  SceneObject* o = world.CreateObject("trail");
  auto* trail = o->AddComponent<TrailRenderer>();
  trail->m_time = 0.5f;
  trail->m_minVertexDistance = 0.1f;
  for (int i = 0; i < 20; ++i) {
    o->transform().SetPosition({0, 0, 0.2f * float(i)});
    Steps(1);
  }
  // Each 0.2 move exceeds the 0.1 minimum distance, and 20 steps take 0.33 s, so no point has
  // reached the 0.5 s age limit.
  EXPECT_EQ(trail->points().size(), 20u);
  trail->SetEmitting(false);
  // 40 steps are 0.67 s, longer than the newest point lives.
  Steps(40);
  EXPECT_TRUE(trail->points().empty());
  trail->SetEmitting(true);
  Steps(5);  // standing still: one point, no more
  EXPECT_EQ(trail->points().size(), 1u);
  EXPECT_FLOAT_EQ(trail->ColorAt(1.0f).a, trail->m_endColor.a);
}

TEST(HapticsTest, EveryPatternIsCountedByName) {
  // The counters are static, so earlier plays would otherwise be included.
  Haptics::ResetCounts();
  Haptics::Play(HapticPattern::Selection);
  Haptics::Play(HapticPattern::Selection);
  Haptics::Play(HapticPattern::SoftImpact);
  Haptics::Play(HapticPattern::Count);  // not a pattern: ignored
  EXPECT_EQ(Haptics::count(HapticPattern::Selection), 2);
  EXPECT_EQ(Haptics::total(), 3);
  EXPECT_STREQ(Haptics::Name(HapticPattern::SoftImpact), "SoftImpact");
}

}  // namespace
}  // namespace Platform
