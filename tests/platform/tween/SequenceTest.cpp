/*
 * Plays sequences of tweens in a stepped world and compares a box's position and a journal of
 * callbacks with the timeline worked out by hand. A part reads its start value when its turn
 * comes, so chained moves continue from where the previous one left the box. The parts are linear,
 * which turns elapsed time directly into an expected position. The later tests cover looping,
 * control of a sequence and its parts, parts whose target dies, nesting, and refusal to build once
 * playback has begun.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TweenFixture.h"
#include "platform/runtime/Console.h"
#include "platform/runtime/SceneObject.h"

namespace Platform {
namespace {

using ::testing::ElementsAre;

class SequenceTest : public Testing::TweenFixture {
 protected:
  SceneObject* o = world.CreateObject("Box");
  Transform& box = o->transform();

  // The linear ease keeps expected positions simple: moving from 0 to 4 in 1 s puts the box at 2
  // after 0.5 s. The two notes show when the part began and ended relative to its neighbours.
  Tween MoveX(float x, float duration, const std::string& name) {
    return Tweens::MoveX(box, x, duration)
        .SetEase(Ease::Linear)
        .OnStart(Note(name + ":start"))
        .OnComplete(Note(name + ":complete"));
  }
};

TEST_F(SequenceTest, AppendedTweensPlayOneAfterAnotherFromWhereThePreviousEnded) {
  TweenSequence seq = Tweens::Sequence().Append(MoveX(4, 1.0f, "a")).Append(MoveX(0, 0.5f, "b"));
  EXPECT_FLOAT_EQ(seq.Duration(), 1.5f);
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(box.position().x, 2.0f);
  Seconds(0.75f);  // b started at 1.0 from 4, where a left the box
  // The same 2.0 as before, but on the way back: b is halfway from 4 to 0.
  EXPECT_FLOAT_EQ(box.position().x, 2.0f);
  Seconds(0.25f);
  EXPECT_EQ(box.position().x, 0.0f);
  EXPECT_FALSE(seq.IsActive());
  EXPECT_THAT(journal, ElementsAre("a:start", "a:complete", "b:start", "b:complete"));
}

TEST_F(SequenceTest, JoinInsertAndIntervalsPlaceTweensOnTheTimeline) {
  float y = 0.0f, z = 0.0f;
  // Before the prepend, x runs from 0.5 to 1.5. The joined y starts with x, and its delay moves it
  // to 0.75-1.25, while z sits at 0. The prepended interval then pushes everything back by 0.25,
  // the inserted z included.
  TweenSequence seq =
      Tweens::Sequence()
          .AppendInterval(0.5f)
          .Append(MoveX(2, 1.0f, "x"))
          .Join(Tweens::To<float>([&] { return y; }, [&](float v) { y = v; }, 1.0f, 0.5f)
                    .SetEase(Ease::Linear)
                    .SetDelay(0.25f))  // its delay shifts it within the sequence
          .Insert(0.0f,
                  Tweens::To<float>([&] { return z; }, [&](float v) { z = v; }, 1.0f, 0.25f).SetEase(Ease::Linear))
          .PrependInterval(0.25f);
  // z: 0.25-0.5; x: 0.75-1.75; y: 1.0-1.5
  EXPECT_FLOAT_EQ(seq.Duration(), 1.75f);
  Seconds(0.375f);
  EXPECT_FLOAT_EQ(z, 0.5f);
  Seconds(0.625f);  // 1.0
  EXPECT_FLOAT_EQ(box.position().x, 0.5f);
  // y is due to start at exactly 1.0, so it still holds its start value here.
  EXPECT_EQ(y, 0.0f);
  Seconds(0.25f);  // 1.25
  EXPECT_FLOAT_EQ(y, 0.5f);
  EXPECT_FLOAT_EQ(box.position().x, 1.0f);
  Seconds(0.5f);
  EXPECT_EQ(y, 1.0f);
  EXPECT_EQ(z, 1.0f);
  EXPECT_EQ(box.position().x, 2.0f);
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, CallbacksFireOnceInTimeOrderEvenWhenOneFrameCoversSeveral) {
  // On the timeline a covers 0 to 0.25, b covers 0.25 to 0.5, and the inserted callback sits at
  // 0.375. The steps end at 0.3 and 0.6, so a single step crosses several events and must still
  // fire them by timeline position, not by the order they were added.
  TweenSequence seq = Tweens::Sequence()
                          .InsertCallback(0.0f, Note("at 0"))
                          .Append(MoveX(1, 0.25f, "a"))
                          .AppendCallback(Note("after a"))
                          .Append(MoveX(2, 0.25f, "b"))
                          .InsertCallback(0.375f, Note("inside b"))
                          .AppendCallback(Note("end"))
                          .OnComplete(Note("seq:complete"));
  world.Step(0.3f);  // one long frame: through a and into b
  EXPECT_THAT(journal, ElementsAre("at 0", "a:start", "a:complete", "after a", "b:start"));
  world.Step(0.3f);  // past the callback inside b, b's end and the last callback
  EXPECT_THAT(journal, ElementsAre("at 0", "a:start", "a:complete", "after a", "b:start", "inside b", "b:complete",
                                   "end", "seq:complete"));
}

TEST_F(SequenceTest, RestartLoopsReplayTheTimelineAndItsCallbacks) {
  int loops = 0;
  TweenSequence seq = Tweens::Sequence()
                          .Append(MoveX(4, 0.5f, "a"))
                          .AppendCallback(Note("cb"))
                          .Append(MoveX(8, 0.5f, "b"))
                          .SetLoops(2)
                          .OnLoopComplete([&] { ++loops; });
  // One pass lasts 1 s, so this is 0.25 s into the second. The box is at 2 because a replays from
  // its recorded start of 0; starting from 8, where b ended, would give 6.
  Seconds(1.25f);  // second pass, a halfway again from its start
  EXPECT_FLOAT_EQ(box.position().x, 2.0f);
  EXPECT_THAT(journal, ElementsAre("a:start", "a:complete", "cb", "b:start", "b:complete", "a:start"));
  Seconds(0.75f);
  EXPECT_EQ(box.position().x, 8.0f);
  // The final pass counts as a loop too.
  EXPECT_EQ(loops, 2);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "cb"), 2);
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, YoyoLoopsPlayTheTimelineBackwards) {
  // The returned handle is dropped; the sequence plays on without it.
  Tweens::Sequence().Append(MoveX(4, 0.5f, "a")).Append(MoveX(8, 0.5f, "b")).SetLoops(2, LoopType::Yoyo);
  Seconds(1.25f);  // backwards through b
  // The forward pass ends at 1.0 with the box at 8, and 0.25 s back through b is halfway to 4,
  // hence 6.
  EXPECT_FLOAT_EQ(box.position().x, 6.0f);
  Seconds(0.5f);  // backwards through a
  EXPECT_FLOAT_EQ(box.position().x, 2.0f);
  Seconds(0.25f);
  EXPECT_EQ(box.position().x, 0.0f);

  // Jumping back over both parts at once leaves the earlier part's start, not the later's.
  TweenSequence seq =
      Tweens::Sequence().Append(MoveX(4, 0.5f, "a")).Append(MoveX(8, 0.5f, "b")).SetLoops(2, LoopType::Yoyo);
  // This is 0.125 s into the backward pass, still within b, so Complete has to rewind both b and
  // a. Stopping at b's start would leave the box at 4.
  Seconds(1.125f);
  seq.Complete();
  EXPECT_EQ(box.position().x, 0.0f);
}

TEST_F(SequenceTest, EndlessSequencesRunUntilKilledAndKillStopsEveryPart) {
  TweenSequence seq =
      Tweens::Sequence().Append(MoveX(4, 0.5f, "a")).Append(MoveX(0, 0.5f, "b")).SetLoops(-1).OnKill(Note("seq:kill"));
  // Ten whole passes of 1 s and a quarter second more, which puts a halfway from 0 to 4.
  Seconds(10.25f);
  EXPECT_TRUE(seq.IsPlaying());
  EXPECT_FLOAT_EQ(box.position().x, 2.0f);
  // The ten passes filled the journal with the parts' notes; clearing it leaves what Kill itself
  // fires.
  journal.clear();
  seq.Kill();
  EXPECT_THAT(journal, ElementsAre("seq:kill"));
  Seconds(1.0f);
  EXPECT_FLOAT_EQ(box.position().x, 2.0f);
  EXPECT_FALSE(Tweens::IsTweening(box));
}

TEST_F(SequenceTest, CompleteJumpsToTheEndFiringWhatWasLeft) {
  TweenSequence seq = Tweens::Sequence()
                          .Append(MoveX(4, 1.0f, "a"))
                          .AppendCallback(Note("cb"))
                          .Append(Tweens::Scale(box, 2.0f, 1.0f))
                          .OnComplete(Note("seq:complete"));
  Seconds(0.5f);
  // The jump finishes a, fires the callback between the parts, and runs the scale from start to
  // end although it had not begun.
  seq.Complete();
  EXPECT_EQ(box.position().x, 4.0f);
  EXPECT_EQ(box.localScale(), Vector3(2, 2, 2));
  EXPECT_THAT(journal, ElementsAre("a:start", "a:complete", "cb", "seq:complete"));
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, PauseAndDelayApplyToTheWholeSequence) {
  TweenSequence seq = Tweens::Sequence().Append(MoveX(4, 1.0f, "a")).SetDelay(0.5f);
  // The delay takes 0.5 s, leaving 0.25 s of movement: a quarter of the way to 4.
  Seconds(0.75f);
  EXPECT_FLOAT_EQ(box.position().x, 1.0f);
  seq.Pause();
  Seconds(1.0f);
  EXPECT_FLOAT_EQ(box.position().x, 1.0f);
  seq.Play();
  Seconds(0.75f);
  EXPECT_EQ(box.position().x, 4.0f);
}

TEST_F(SequenceTest, APartWhoseTargetDiesIsDroppedAndTheRestPlaysOn) {
  SceneObject* doomed = world.CreateObject("Doomed");
  Tweens::Sequence()
      .Append(Tweens::Scale(doomed->transform(), 3.0f, 1.0f).OnComplete(Note("doomed:complete")))
      .Join(MoveX(4, 1.0f, "a"))
      .OnComplete(Note("seq:complete"));
  Seconds(0.25f);
  world.Destroy(doomed);
  // The dead part was as long as a, so the sequence still ends at 1.0 s and completes, without a
  // completion note from the dropped part.
  Seconds(1.0f);
  EXPECT_EQ(box.position().x, 4.0f);
  EXPECT_THAT(journal, ElementsAre("a:start", "a:complete", "seq:complete"));
}

TEST_F(SequenceTest, SequencesNest) {
  TweenSequence inner = Tweens::Sequence().Append(MoveX(2, 0.5f, "a")).Append(MoveX(4, 0.5f, "b"));
  TweenSequence outer = Tweens::Sequence().AppendInterval(0.25f).Append(inner).Append(MoveX(0, 0.25f, "c"));
  EXPECT_FLOAT_EQ(outer.Duration(), 1.5f);
  // The interval uses 0.25 s, so the inner sequence is at 0.75 s: b is halfway from 2 to 4.
  Seconds(1.0f);
  EXPECT_FLOAT_EQ(box.position().x, 3.0f);
  Seconds(0.5f);
  EXPECT_EQ(box.position().x, 0.0f);
  EXPECT_THAT(journal, ElementsAre("a:start", "a:complete", "b:start", "b:complete", "c:start", "c:complete"));
}

TEST_F(SequenceTest, PartsAreControlledThroughTheirSequence) {
  Tween part = MoveX(4, 1.0f, "a").OnKill(Note("a:kill"));
  Tweens::Sequence().Append(part).Append(MoveX(0, 1.0f, "b"));
  Console::ClearHistory();
  // Both calls are refused with a console message, and the box moves on as if they had not been
  // made.
  part.Pause().Complete();
  EXPECT_TRUE(Console::Contains("inside a sequence"));
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(box.position().x, 2.0f);
  // Killing a part silences it; the timeline keeps its length.
  part.Kill();
  EXPECT_FALSE(part.IsActive());
  Seconds(1.0f);
  EXPECT_FLOAT_EQ(box.position().x, 1.0f);  // b halfway, from where a was left
  EXPECT_THAT(journal, ElementsAre("a:start", "a:kill", "b:start"));
}

TEST_F(SequenceTest, BuildingIsRefusedOnceItStarted) {
  Tween started = MoveX(1, 1.0f, "started");
  TweenSequence seq = Tweens::Sequence().Append(MoveX(4, 1.0f, "a"));
  Frames(1);
  // Clearing the history before each attempt ties the message found to that attempt: first adding
  // to a running sequence, then adding a running tween to a new one.
  Console::ClearHistory();
  seq.Append(MoveX(9, 1.0f, "late"));
  EXPECT_TRUE(Console::Contains("before it starts"));
  Console::ClearHistory();
  Tweens::Sequence().Append(started);
  EXPECT_TRUE(Console::Contains("before it starts"));
  // The length is unchanged, so the late part was not added.
  EXPECT_FLOAT_EQ(seq.Duration(), 1.0f);
}

}  // namespace
}  // namespace Platform
