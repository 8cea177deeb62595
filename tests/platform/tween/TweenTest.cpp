/*
 * Runs the tween system inside a real world and checks what it writes and which callbacks it
 * fires. The tests create tweens, advance the fixture's world in frames of 0.125 s, then compare
 * the numbers left by the setters and the texts left in the journal. Many tests share the
 * fixture's single float, which the getter reads as the start value, so a test that makes several
 * tweens in turn resets it before creating the next one. Where a test keeps the returned handle,
 * it uses it to pause, complete, kill or restart the tween and to ask whether it is still active.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "TweenFixture.h"
#include "platform/runtime/Console.h"
#include "platform/runtime/SceneObject.h"

namespace Platform {
namespace {

using ::testing::ElementsAre;

// Adds no state of its own. GoogleTest builds a new fixture object for each test, so the world,
// journal and value start fresh every time.
class TweenTest : public Testing::TweenFixture {};

// Going from 0 to 8 in one second takes eight frames of 0.125 s, so a linear ease adds exactly 1
// per frame.
TEST_F(TweenTest, AFloatTweenEasesToItsEndAndIsKilledWhenDone) {
  Tween t = Tweens::To<float>(get, set, 8.0f, 1.0f)
                .SetEase(Ease::Linear)
                .OnStart(Note("start"))
                .OnComplete(Note("complete"))
                .OnKill(Note("kill"));
  EXPECT_TRUE(t.IsActive());
  EXPECT_EQ(value, 0.0f);  // nothing moves before the first frame
  Frames(1);
  EXPECT_FLOAT_EQ(value, 1.0f);
  Frames(3);
  EXPECT_FLOAT_EQ(value, 4.0f);
  EXPECT_TRUE(t.IsPlaying());
  Frames(4);
  // The end is compared exactly: the last frame has to land on the end value itself, not near it.
  EXPECT_EQ(value, 8.0f);
  EXPECT_FALSE(t.IsActive());
  EXPECT_THAT(journal, ElementsAre("start", "complete", "kill"));
  // More frames after the kill show that the setter and the callbacks have gone quiet for good.
  Frames(4);
  EXPECT_EQ(value, 8.0f);
  EXPECT_EQ(journal.size(), 3u);
}

// Halfway through, an out-quad ease gives 1 - (1 - 0.5)^2 = 0.75, where a linear one would give
// 0.5. The returned handle is dropped at once, which does not stop the tween.
TEST_F(TweenTest, TheDefaultEaseIsOutQuad) {
  Tweens::To([this] { return value; }, [this](float v) { value = v; }, 1.0f, 1.0f);  // the type from the end value
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(value, 0.75f);
}

TEST_F(TweenTest, VectorColourAndRotationValuesInterpolate) {
  Vector2 v2;
  Color colour = Color::black();
  Tweens::To<Vector2>([&] { return v2; }, [&](Vector2 v) { v2 = v; }, Vector2(4, -2), 1.0f).SetEase(Ease::Linear);
  Tweens::Colour([&] { return colour; }, [&](Color c) { colour = c; }, Color(1, 0.5f, 0, 0), 1.0f)
      .SetEase(Ease::Linear);
  SceneObject* o = world.CreateObject("Spinner");
  Tweens::RotateLocal(o->transform(), Quaternion::Euler(0, 90, 0), 1.0f).SetEase(Ease::Linear);
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(v2.x, 2.0f);
  EXPECT_FLOAT_EQ(v2.y, -1.0f);
  EXPECT_FLOAT_EQ(colour.r, 0.5f);
  EXPECT_FLOAT_EQ(colour.g, 0.25f);
  EXPECT_FLOAT_EQ(colour.a, 0.5f);
  EXPECT_NEAR(o->transform().localEulerAngles().y, 45.0f, 1e-3f);
  Seconds(0.5f);
  EXPECT_EQ(v2, Vector2(4, -2));
  EXPECT_EQ(colour, Color(1, 0.5f, 0, 0));
  EXPECT_NEAR(Quaternion::Angle(o->transform().localRotation(), Quaternion::Euler(0, 90, 0)), 0.0f, 1e-2f);
}

// The parent sits at x = 10 so that world and local positions differ: the world target (12, 4, 0)
// is (2, 4, 0) locally. Each later move starts from where the one before it left the child.
TEST_F(TweenTest, TransformShortcutsWriteTheirChannel) {
  SceneObject* parent = world.CreateObject("Parent");
  parent->transform().SetPosition({10, 0, 0});
  SceneObject* o = world.CreateObject("Child", &parent->transform());
  Transform& t = o->transform();
  Tweens::Move(t, {12, 4, 0}, 1.0f);
  Tweens::Scale(t, 3.0f, 1.0f);
  Seconds(1.0f);
  EXPECT_EQ(t.position(), Vector3(12, 4, 0));
  EXPECT_EQ(t.localPosition(), Vector3(2, 4, 0));
  EXPECT_EQ(t.localScale(), Vector3(3, 3, 3));

  Tweens::MoveLocal(t, {0, 0, 5}, 1.0f);
  Seconds(1.0f);
  EXPECT_EQ(t.localPosition(), Vector3(0, 0, 5));

  // A one-axis move leaves the other axes to whoever else moves them.
  Tweens::MoveY(t, 20.0f, 1.0f).SetEase(Ease::Linear);
  // Halfway through, x is moved to -3 by hand while y is kept. With the parent at x = 10 the world
  // x must end at 7; a tween that wrote all three axes would pull it back to 10.
  Seconds(0.5f);
  t.SetLocalPosition({-3, t.localPosition().y, 5});
  Seconds(0.5f);
  EXPECT_EQ(t.position(), Vector3(7, 20, 5));
}

// By default 350 degrees is reached as -10, so the midpoint is -5, read back as 355. FastBeyond360
// takes the angle literally: 360 passes through 180, although its end is the same rotation as its
// start.
TEST_F(TweenTest, EulerRotationsGoTheShortWayUnlessToldOtherwise) {
  SceneObject* a = world.CreateObject("A");
  SceneObject* b = world.CreateObject("B");
  Tweens::RotateLocal(a->transform(), {0, 0, 350}, 1.0f).SetEase(Ease::Linear);
  Tweens::RotateLocal(b->transform(), {0, 0, 360}, 1.0f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
  Seconds(0.5f);
  EXPECT_NEAR(a->transform().localEulerAngles().z, 355.0f, 1e-3f);  // -5: half of the 10 degrees
  EXPECT_NEAR(b->transform().localEulerAngles().z, 180.0f, 1e-3f);  // half a full turn
  Seconds(0.5f);
  EXPECT_NEAR(Quaternion::Angle(b->transform().localRotation(), Quaternion::identity()), 0.0f, 1e-2f);

  // A relative spin about z keeps turning by a full turn per loop.
  SceneObject* c = world.CreateObject("C");
  Tweens::RotateLocal(c->transform(), {0, 0, 360}, 1.0f, RotateMode::FastBeyond360)
      .SetRelative()
      .SetEase(Ease::Linear)
      .SetLoops(-1, LoopType::Restart);
  // Two whole turns and a quarter of the third: 0.25 * 360 = 90.
  Seconds(2.25f);
  EXPECT_NEAR(c->transform().localEulerAngles().z, 90.0f, 1e-3f);
}

// The delay of 0.5 s is four frames. The value is changed after two of them, so a start read at
// creation would give 0 instead of 6.
TEST_F(TweenTest, DelayWaitsAndTheStartIsReadWhenTheTweenStarts) {
  Tween t = Tweens::To<float>(get, set, 10.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f).OnStart(Note("start"));
  Seconds(0.25f);
  value = 6.0f;  // changed during the delay: the tween starts from here
  Frames(1);
  EXPECT_TRUE(journal.empty());
  // A tween that is waiting out its delay already counts as playing.
  EXPECT_TRUE(t.IsPlaying());
  Frames(1);  // the delay is used up: the tween starts, still at its start value
  EXPECT_THAT(journal, ElementsAre("start"));
  EXPECT_EQ(value, 6.0f);
  // One frame covers an eighth of the way from 6 to 10: 6 + 4 * 0.125 = 6.5. The seven frames
  // after it complete the second.
  Frames(1);
  EXPECT_FLOAT_EQ(value, 6.5f);
  Seconds(0.875f);
  EXPECT_EQ(value, 10.0f);
  EXPECT_FALSE(t.IsActive());
}

// Covers both ways of reading the given value: as an offset from the start with SetRelative, and
// as the starting point with From. The relative tween must end at 5 + 2 = 7; taking the value at
// creation would give 5.
TEST_F(TweenTest, RelativeAndFromTweens) {
  value = 3.0f;
  Tweens::To<float>(get, set, 2.0f, 1.0f).SetRelative().SetDelay(0.25f);
  value = 5.0f;  // relative to the value at the start, not at creation
  Seconds(1.25f);
  EXPECT_EQ(value, 7.0f);

  SceneObject* o = world.CreateObject("O");
  o->transform().SetPosition({1, 1, 1});
  // From swaps the roles: the given point is the start and the current position (1, 1, 1) becomes
  // the end, so y runs 9, 5, 1.
  Tweens::Move(o->transform(), {1, 9, 1}, 1.0f).From().SetEase(Ease::Linear);
  EXPECT_EQ(o->transform().position(), Vector3(1, 9, 1));  // jumps to the start at once
  Seconds(0.5f);
  EXPECT_EQ(o->transform().position(), Vector3(1, 5, 1));
  Seconds(0.5f);
  EXPECT_EQ(o->transform().position(), Vector3(1, 1, 1));

  // With true the given point is an offset from the current position, so the start is (1, 1, 1) +
  // (0, 2, 0).
  Tweens::Move(o->transform(), {0, 2, 0}, 1.0f).From(true);
  EXPECT_EQ(o->transform().position(), Vector3(1, 3, 1));
}

// One row of the loop table. The tween under test goes from 0 to 1 in one second per loop.
struct LoopCase {
  LoopType type;
  int loops;
  // value at 0.5 s, 1.25 s, 1.5 s and after the end
  float at05, at125, at15, final;
  // Expected OnLoopComplete calls. The last loop counts too, so this equals the number of loops.
  int loopCallbacks;
};

TEST_F(TweenTest, LoopsRestartYoyoAndIncrement) {
  const LoopCase table[] = {
      {LoopType::Restart, 2, 0.5f, 0.25f, 0.5f, 1.0f, 2},
      {LoopType::Yoyo, 2, 0.5f, 0.75f, 0.5f, 0.0f, 2},
      {LoopType::Yoyo, 3, 0.5f, 0.75f, 0.5f, 1.0f, 3},
      {LoopType::Incremental, 3, 0.5f, 1.25f, 1.5f, 3.0f, 3},
  };
  for (const LoopCase& c : table) {
    SCOPED_TRACE(testing::Message() << "type " << int(c.type) << " loops " << c.loops);
    // The getter supplies the start value, so whatever the previous row left has to be cleared
    // before the tween is made.
    value = 0.0f;
    int loopsDone = 0, completes = 0;
    Tween t = Tweens::To<float>(get, set, 1.0f, 1.0f)
                  .SetEase(Ease::Linear)
                  .SetLoops(c.loops, c.type)
                  .OnLoopComplete([&] { ++loopsDone; })
                  .OnComplete([&] { ++completes; });
    // The duration covers all loops, not just one.
    EXPECT_FLOAT_EQ(t.Duration(), static_cast<float>(c.loops));
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(value, c.at05);
    Seconds(0.75f);
    EXPECT_FLOAT_EQ(value, c.at125);
    Seconds(0.25f);
    EXPECT_FLOAT_EQ(value, c.at15);
    // 1.5 s have gone by already, so this runs past the end of every row and gives a second
    // completion the chance to show up.
    Seconds(static_cast<float>(c.loops));
    EXPECT_FLOAT_EQ(value, c.final);
    EXPECT_EQ(loopsDone, c.loopCallbacks);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t.IsActive());
  }
}

// Every loop of an incremental tween starts exactly where the one before it ended, however
// long it has run, after a restart, and for a later tween with another change.
TEST_F(TweenTest, IncrementalLoopsStartWhereTheLastEndedAfterRestartsAndForTheNextTween) {
  // Loop starts over `loops` loops of 0.5 s, each checked against the one before.
  auto expectSteps = [&](float change, int loops) {
    // A loop of 0.5 s is four frames. The comparison is exact on purpose: each start must be the
    // previous one plus the change in float arithmetic, because a start computed as loop index
    // times change may round differently.
    float last = value;
    for (int k = 0; k < loops; ++k) {
      Frames(4);
      EXPECT_EQ(value, last + change) << "loop " << k;
      last = value;
    }
  };
  Tween t = Tweens::To<float>(get, set, 0.1f, 0.5f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Incremental);
  Frames(1);
  Frames(3);  // the second loop starts
  EXPECT_EQ(value, 0.1f);
  expectSteps(0.1f, 40);
  // By now 41 loops have added up to about 4.1. The restart has to drop that sum, so the next loop
  // ends at 0.1 again and not near 4.2.
  t.Restart();
  value = 0.0f;
  Frames(4);
  EXPECT_EQ(value, 0.1f);
  expectSteps(0.1f, 3);
  t.Kill();
  value = 0.0f;
  // A second tween with another change must build on its own 0.3, with nothing carried over from
  // the killed one.
  Tween u = Tweens::To<float>(get, set, 0.3f, 0.5f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Incremental);
  Frames(4);
  EXPECT_EQ(value, 0.3f);
  expectSteps(0.3f, 8);
  u.Kill();
}

// 30.25 s at 0.5 s per loop is 60.5 loops: 60 are complete and the next, a forward one, is halfway
// at 0.5. An endless tween never completes, so the journal holds the kill alone.
TEST_F(TweenTest, AnEndlessLoopRunsUntilKilled) {
  Tween t = Tweens::To<float>(get, set, 1.0f, 0.5f)
                .SetEase(Ease::Linear)
                .SetLoops(-1, LoopType::Yoyo)
                .OnComplete(Note("complete"))
                .OnKill(Note("kill"));
  Seconds(30.25f);
  EXPECT_TRUE(t.IsPlaying());
  EXPECT_EQ(t.CompletedLoops(), 60);
  EXPECT_FLOAT_EQ(value, 0.5f);
  t.Kill();
  EXPECT_FALSE(t.IsActive());
  Seconds(1.0f);
  EXPECT_FLOAT_EQ(value, 0.5f);
  EXPECT_THAT(journal, ElementsAre("kill"));
}

// A plain kill leaves the value where it is and reports only the kill. Kill(true) and Complete
// behave alike: they jump to the end value, then report update, complete and kill in that order.
TEST_F(TweenTest, KillCompleteAndCompletingKillFireTheirCallbacks) {
  struct Case {
    const char* name;
    std::function<void(Tween&)> act;
    float value;
    // The expected entries; the fixture's member of the same name holds the real ones.
    std::vector<std::string> journal;
  };
  const Case table[] = {
      {"kill", [](Tween& t) { t.Kill(); }, 0.5f, {"kill"}},
      {"kill completing", [](Tween& t) { t.Kill(true); }, 1.0f, {"update", "complete", "kill"}},
      {"complete", [](Tween& t) { t.Complete(); }, 1.0f, {"update", "complete", "kill"}},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.name);
    value = 0.0f;
    Tween t = Tweens::To<float>(get, set, 1.0f, 1.0f).SetEase(Ease::Linear);
    Seconds(0.5f);
    // The callbacks are attached halfway, so the updates of the first four frames are not
    // recorded. Clearing the journal removes the entries of the previous case.
    t.OnUpdate(Note("update")).OnComplete(Note("complete")).OnKill(Note("kill"));
    journal.clear();
    c.act(t);
    EXPECT_FLOAT_EQ(value, c.value);
    EXPECT_EQ(journal, c.journal);
    EXPECT_FALSE(t.IsActive());
    Seconds(1.0f);
    EXPECT_EQ(journal, c.journal);  // nothing more after death
  }
}

// At 1.5 s the yoyo is heading back from 1 to 0. With no last loop to jump to, Complete finishes
// the running one, whose end is 0.
TEST_F(TweenTest, CompletingAnEndlessLoopEndsItsCurrentLoop) {
  Tween t = Tweens::To<float>(get, set, 1.0f, 1.0f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
  Seconds(1.5f);  // halfway back in the second loop
  t.Complete();
  EXPECT_EQ(value, 0.0f);
  EXPECT_FALSE(t.IsActive());
}

// Complete is called before any frame has run. It skips the delay, still reports the start before
// the completion, and writes the end value at once.
TEST_F(TweenTest, CompletingBeforeTheStartRunsTheWholeStory) {
  Tweens::To<float>(get, set, 4.0f, 1.0f).SetDelay(1.0f).OnStart(Note("start")).OnComplete(Note("complete")).Complete();
  EXPECT_EQ(value, 4.0f);
  EXPECT_THAT(journal, ElementsAre("start", "complete"));
}

// The pause of 5 s is far longer than the tween. None of it may count, so after resuming, 0.25 +
// 0.5 gives 0.75. A paused tween is still active, only not playing.
TEST_F(TweenTest, PausedTweensHoldAndResumeWhereTheyWere) {
  Tween t = Tweens::To<float>(get, set, 1.0f, 1.0f).SetEase(Ease::Linear);
  Seconds(0.25f);
  t.Pause();
  EXPECT_FALSE(t.IsPlaying());
  EXPECT_TRUE(t.IsActive());
  Seconds(5.0f);
  EXPECT_FLOAT_EQ(value, 0.25f);
  t.Play();
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(value, 0.75f);
  Seconds(0.25f);
  EXPECT_EQ(value, 1.0f);
}

// After 0.75 s the delay has used 0.25 s and the tween is halfway. Restart writes the start value
// at once, waits out the delay again and reports a second start.
TEST_F(TweenTest, RestartGoesBackToTheStartAndStartsAgain) {
  Tween t = Tweens::To<float>(get, set, 1.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.25f).OnStart(Note("start"));
  Seconds(0.75f);
  EXPECT_FLOAT_EQ(value, 0.5f);
  t.Restart();
  EXPECT_EQ(value, 0.0f);
  Seconds(0.25f);  // the delay again
  EXPECT_EQ(value, 0.0f);
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(value, 0.5f);
  EXPECT_THAT(journal, ElementsAre("start", "start"));

  // With auto-kill off a finished tween stays and can be replayed.
  t.Kill();
  value = 0.0f;
  Tween kept = Tweens::To<float>(get, set, 2.0f, 0.5f).SetAutoKill(false);
  // Twice the duration, so the tween is finished; it stays complete and keeps its handle usable
  // because auto-kill is off.
  Seconds(1.0f);
  EXPECT_TRUE(kept.IsComplete());
  EXPECT_FALSE(kept.IsPlaying());
  kept.Restart();
  EXPECT_EQ(value, 0.0f);
  Seconds(0.5f);
  EXPECT_EQ(value, 2.0f);
}

// At time scale 0 only the unscaled tween moves. At 0.5 the next half second counts as 0.25 s for
// the scaled one, while the unscaled one reaches its end.
TEST_F(TweenTest, ScaledTweensStopAtTimeScaleZeroWhileUnscaledOnesRun) {
  float scaled = 0.0f, unscaled = 0.0f;
  Tweens::To<float>([&] { return scaled; }, [&](float v) { scaled = v; }, 1.0f, 1.0f).SetEase(Ease::Linear);
  Tweens::To<float>([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1.0f, 1.0f)
      .SetEase(Ease::Linear)
      .SetUnscaledTime();
  Time::SetTimeScale(0.0f);
  Seconds(0.5f);
  EXPECT_EQ(scaled, 0.0f);
  EXPECT_FLOAT_EQ(unscaled, 0.5f);
  Time::SetTimeScale(0.5f);
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(scaled, 0.25f);
  EXPECT_EQ(unscaled, 1.0f);
}

// The setter writes straight into the component: after its destruction any call would
// be a use after free, which the sanitizer build reports.
class Gauge final : public Component {
 public:
  float fill = 0.0f;
};

// The gauge tween is tied to a component by SetLink, while Tweens::Move needs no such call to end
// with its transform. Neither may fire its kill callback when the target goes.
TEST_F(TweenTest, ATweenDiesSilentlyWithItsTarget) {
  SceneObject* holder = world.CreateObject("Gauge");
  Gauge* gauge = holder->AddComponent<Gauge>();
  Tween linked = Tweens::To<float>([gauge] { return gauge->fill; }, [gauge](float v) { gauge->fill = v; }, 1.0f, 1.0f)
                     .SetLink(*gauge)
                     .OnUpdate(Note("gauge:update"))
                     .OnComplete(Note("gauge:complete"))
                     .OnKill(Note("gauge:kill"));
  SceneObject* mover = world.CreateObject("Mover");
  Tween move = Tweens::Move(mover->transform(), {0, 5, 0}, 1.0f).OnKill(Note("move:kill"));
  Seconds(0.25f);
  journal.clear();

  // Only the component is destroyed here, its object lives on; the mover goes as a whole object.
  // Both ways must end the tween.
  world.Destroy(gauge);
  world.Destroy(mover);
  EXPECT_TRUE(linked.IsActive());  // destruction completes at the end of the frame
  Seconds(2.0f);
  EXPECT_FALSE(linked.IsActive());
  EXPECT_FALSE(move.IsActive());
  // The frame of the request still updated; after that nothing reached the dead targets.
  EXPECT_THAT(journal, ElementsAre("gauge:update"));
  EXPECT_EQ(Tweens::ActiveCount(), 0u);

  // Controls on a tween whose target is gone do not call back either.
  SceneObject* other = world.CreateObject("Other");
  Tween t = Tweens::Scale(other->transform(), 2.0f, 1.0f).OnComplete(Note("other:complete"));
  world.Destroy(other);
  // The destruction only completes at the end of a frame, so one has to pass before the target is
  // really gone.
  Frames(1);
  t.Complete();
  EXPECT_EQ(journal.size(), 1u);
}

// Kill returns how many tweens it ended. Both tweens on A's transform go in one call, and the true
// completes them first, which is why the scale has reached 2.
TEST_F(TweenTest, KillByTargetAndById) {
  SceneObject* a = world.CreateObject("A");
  SceneObject* b = world.CreateObject("B");
  Gauge* g = b->AddComponent<Gauge>();
  Tween moveA = Tweens::Move(a->transform(), {1, 0, 0}, 1.0f).OnKill(Note("a:move"));
  Tween scaleA = Tweens::Scale(a->transform(), 2.0f, 1.0f).OnComplete(Note("a:scale:complete"));
  Tween gauge = Tweens::To<float>(get, set, 1.0f, 1.0f).SetLink(*g).OnKill(Note("gauge"));
  Tween named = Tweens::To<float>(get, set, 1.0f, 1.0f).SetId("pulse").OnKill(Note("pulse"));
  Seconds(0.25f);

  EXPECT_TRUE(Tweens::IsTweening(a->transform()));
  EXPECT_EQ(Tweens::Kill(a->transform(), true), 2);
  EXPECT_EQ(a->transform().localScale(), Vector3(2, 2, 2));  // completed on the way out
  EXPECT_FALSE(moveA.IsActive());
  EXPECT_FALSE(scaleA.IsActive());
  EXPECT_FALSE(Tweens::IsTweening(*a));

  EXPECT_EQ(Tweens::Kill(*b), 0);  // linked to the component, not the object
  EXPECT_EQ(Tweens::Kill(*g), 1);
  EXPECT_EQ(Tweens::Kill("nothing"), 0);
  EXPECT_EQ(Tweens::Kill("pulse"), 1);
  EXPECT_FALSE(gauge.IsActive());
  EXPECT_FALSE(named.IsActive());
  EXPECT_THAT(journal, ElementsAre("a:move", "a:scale:complete", "gauge", "pulse"));
}

// The handle is declared before the tween is made so that the callback can capture it by
// reference; by the time a frame runs it has been assigned. Killed in its second update, the tween
// stops at 2 * 0.125 = 0.25.
TEST_F(TweenTest, CallbacksMayKillCompleteOrRestartTheirOwnTween) {
  Tween t;
  int updates = 0;
  t = Tweens::To<float>(get, set, 1.0f, 1.0f).SetEase(Ease::Linear).OnUpdate([&] {
    if (++updates == 2) t.Kill();
  });
  Seconds(1.0f);
  EXPECT_EQ(updates, 2);
  EXPECT_FLOAT_EQ(value, 0.25f);

  // Restarting from the completion callback keeps a tween alive (auto-kill off).
  value = 0.0f;
  int completes = 0;
  Tween again;
  // The first two completions restart the tween and the third leaves it complete. That is three
  // runs of 0.5 s, well within the 3 s stepped below.
  again = Tweens::To<float>(get, set, 1.0f, 0.5f).SetAutoKill(false).OnComplete([&] {
    if (++completes < 3) again.Restart();
  });
  Seconds(3.0f);
  EXPECT_EQ(completes, 3);
  EXPECT_TRUE(again.IsComplete());
  // With auto-kill off the finished tween would stay, holding a callback that refers to locals of
  // this test.
  again.Kill();
}

// A handle may outlive its tween and even the world the tween ran in. Calls on it must then do
// nothing, and it must not compare equal to a newer tween's handle.
TEST_F(TweenTest, HandlesStayHarmlessAfterDeathAndAfterTheirWorld) {
  Tween t = Tweens::To<float>(get, set, 1.0f, 0.25f);
  Frames(2);
  ASSERT_FALSE(t.IsActive());
  // A new tween may reuse the slot; the old handle must not reach it.
  Tween fresh = Tweens::To<float>(get, set, 5.0f, 1.0f);
  t.Kill().Pause().Complete().SetEase(Ease::InBack);
  EXPECT_TRUE(fresh.IsPlaying());
  EXPECT_FALSE(t == fresh);

  Tween orphan;
  {
    auto other = std::make_unique<World>();
    float v = 0.0f;
    orphan = Tweens::To<float>([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f);
    other->Step(0.1f);
    EXPECT_TRUE(orphan.IsActive());
  }
  // The inner world is gone, so the fixture's world is made current again before the stale handle
  // is used.
  world.MakeCurrent();
  EXPECT_FALSE(orphan.IsActive());
  orphan.Kill(true).Restart().OnComplete([] { FAIL(); });
  Tween empty;
  EXPECT_FALSE(empty.IsActive());
  empty.Kill();
}

// The colour is changed halfway to show that the fade keeps the other channels as it finds them;
// one that blended the whole colour would put red back to 0.2.
TEST_F(TweenTest, FadesTouchOnlyTheAlpha) {
  Color c{0.2f, 0.4f, 0.6f, 1.0f};
  Tweens::Fade([&] { return c; }, [&](Color x) { c = x; }, 0.0f, 1.0f).SetEase(Ease::Linear);
  float alpha = 0.0f;
  Tweens::Fade([&] { return alpha; }, [&](float a) { alpha = a; }, 1.0f, 1.0f).SetEase(Ease::Linear);
  Seconds(0.5f);
  c.r = 0.9f;  // someone else recolours meanwhile
  Seconds(0.5f);
  EXPECT_EQ(c, Color(0.9f, 0.4f, 0.6f, 0.0f));
  EXPECT_EQ(alpha, 1.0f);
}

// Half a second is four frames, each adding 0.25, and the starting 0 is not reported. The fifth
// frame adds nothing, and the delayed call is due on the sixth, at 0.75 s.
TEST_F(TweenTest, ValueTweensAndDelayedCalls) {
  std::vector<float> blend;
  Tweens::Value(0.0f, 1.0f, 0.5f, [&](float v) { blend.push_back(v); }).SetEase(Ease::Linear);
  Tween call = Tweens::DelayedCall(0.75f, Note("called"));
  Seconds(0.625f);
  EXPECT_THAT(blend, ElementsAre(0.25f, 0.5f, 0.75f, 1.0f));
  EXPECT_TRUE(journal.empty());
  Frames(1);
  EXPECT_THAT(journal, ElementsAre("called"));
  EXPECT_FALSE(call.IsActive());
}

// Each round's 50 tweens are dead before the next round starts, so the 150 created in all must fit
// in 50 slots.
TEST_F(TweenTest, SteadyFramesReuseSlots) {
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 50; ++i) Tweens::To<float>(get, set, 1.0f, 0.25f);
    Seconds(0.5f);
  }
  EXPECT_EQ(Tweens::ActiveCount(), 0u);
  EXPECT_EQ(Tweens::Manager().slotCount(), 50u);
}

}  // namespace
}  // namespace Platform
