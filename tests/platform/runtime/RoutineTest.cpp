/*
 * Steps a World by hand and checks at which point of a frame each kind of wait resumes its
 * coroutine. The fixture's late probe writes into the same list as the routines, so the order of
 * the entries is the order of events inside the frame. StartRoutine runs a body up to its first
 * wait, which is why first entries and counts exist before any Step. The later tests check what
 * ends a routine: its owner being disabled or destroyed, its handle, or the routine itself.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Recorder.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"

namespace Platform {
namespace {

using ::testing::ElementsAre;

class RoutineTest : public ::testing::Test {
 protected:
  RoutineTest() {
    world.clock().fixedDeltaTime = 0.1f;
    owner = world.CreateObject("Owner")->AddComponent<Testing::Recorder>(nullptr, "o", Steps::Late);
    owner->sceneObject().AddComponent<LateProbe>(&marks);
  }
  void StepFrames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) world.Step(dt);
  }
  // Notes "late" in every late step, to see where end-of-frame resumes happen.
  struct LateProbe : Component {
    explicit LateProbe(std::vector<std::string>* m) : Component(Steps::Late), marks(m) {}
    void OnLateFrame() override { marks->push_back("late"); }
    std::vector<std::string>* marks;
  };
  World world;
  Testing::Recorder* owner;
  std::vector<std::string> marks;
};

TEST_F(RoutineTest, StartsSynchronouslyAndWaitsFrames) {
  // State comes in through parameters because a coroutine keeps those in its own frame, while
  // captures stay in the lambda object.
  auto r = [](std::vector<std::string>& m) -> Routine {
    m.push_back("begin");
    co_await Wait::Frames(2);
    m.push_back("after 2 frames @" + std::to_string(Time::frameCount()));
  };
  owner->StartRoutine(r(marks));
  EXPECT_THAT(marks, ElementsAre("begin"));
  marks.clear();
  StepFrames(3);
  // Frame 1 gives a "late"; the wait ends in frame 2, ahead of that frame's late step; frame 3
  // gives the last "late".
  EXPECT_THAT(marks, ElementsAre("late", "after 2 frames @2", "late", "late"));
}

TEST_F(RoutineTest, ScaledSecondsFollowTheTimeScaleAndRealSecondsDoNot) {
  world.clock().timeScale = 0.5f;
  int scaledAt = -1, realAt = -1;
  auto scaled = [](int& at) -> Routine {
    co_await Wait::Seconds(0.5);  // one game second at half speed
    at = static_cast<int>(Time::frameCount());
  };
  auto real = [](int& at) -> Routine {
    co_await Wait::RealSeconds(0.5);
    at = static_cast<int>(Time::frameCount());
  };
  owner->StartRoutine(scaled(scaledAt));
  owner->StartRoutine(real(realAt));
  // Each frame adds 0.1 s of real time but 0.05 s of game time, so 0.5 s takes 5 frames on one
  // clock and 10 on the other.
  StepFrames(12);
  EXPECT_EQ(realAt, 5);
  EXPECT_EQ(scaledAt, 10);
}

TEST_F(RoutineTest, EndOfFrameResumesAfterTheLateStepOfTheSameFrame) {
  auto r = [](std::vector<std::string>& m) -> Routine {
    co_await Wait::EndOfFrame();
    m.push_back("end of frame");
  };
  marks.clear();
  owner->StartRoutine(r(marks));
  StepFrames(1);
  EXPECT_THAT(marks, ElementsAre("late", "end of frame"));
}

TEST_F(RoutineTest, UntilIsCheckedEveryFrameAndNestedRoutinesCompleteFirst) {
  bool open = false;
  auto inner = [](std::vector<std::string>& m, bool& gate) -> Routine {
    m.push_back("inner waits");
    co_await Wait::Until([&gate] { return gate; });
    m.push_back("inner done");
  };
  // This lambda captures by reference, so it, `inner` and `open` must stay alive for as long as
  // the routine can resume.
  auto outer = [&](std::vector<std::string>& m) -> Routine {
    co_await inner(m, open);
    m.push_back("outer continues");
  };
  marks.clear();
  owner->StartRoutine(outer(marks));
  StepFrames(2);
  open = true;
  StepFrames(1);
  // The gate opens before frame 3, and both routines finish within that frame, ahead of its late
  // step.
  EXPECT_THAT(marks, ElementsAre("inner waits", "late", "late", "inner done", "outer continues", "late"));
}

TEST_F(RoutineTest, PhysicsStepWaitsResumeInsideEachPhysicsStep) {
  std::vector<bool> inStep;
  auto r = [](std::vector<bool>& seen) -> Routine {
    for (int i = 0; i < 3; ++i) {
      co_await Wait::PhysicsStep();
      // Read at the moment of resuming: a resume in the ordinary part of the frame would record
      // false.
      seen.push_back(Time::inPhysicsStep());
    }
  };
  owner->StartRoutine(r(inStep));
  world.Step(0.25f);  // two physics steps of 0.1 s in one long frame
  EXPECT_EQ(inStep, std::vector<bool>({true, true}));
  world.Step(0.1f);
  EXPECT_EQ(inStep.size(), 3u);
}

TEST_F(RoutineTest, DisablingOrDestroyingTheOwnerStopsItsRoutines) {
  int ticks = 0;
  auto forever = [](int& t) -> Routine {
    for (;;) {
      ++t;
      co_await Wait::NextFrame();
    }
  };
  owner->StartRoutine(forever(ticks));
  StepFrames(2);
  EXPECT_EQ(ticks, 3);
  owner->SetEnabled(false);
  StepFrames(2);
  EXPECT_EQ(ticks, 3);
  // Disabling drops the routine and does not merely pause it, so a new start is needed after
  // enabling.
  EXPECT_EQ(world.routineCount(), 0u);

  owner->SetEnabled(true);
  owner->StartRoutine(forever(ticks));
  world.Destroy(&owner->sceneObject());
  StepFrames(2);
  EXPECT_EQ(world.routineCount(), 0u);
}

TEST_F(RoutineTest, AHandleStopsOneRoutineAndARoutineMayStopItself) {
  int a = 0, b = 0;
  auto count = [](int& n) -> Routine {
    for (;;) {
      ++n;
      co_await Wait::NextFrame();
    }
  };
  RoutineHandle ha = owner->StartRoutine(count(a));
  owner->StartRoutine(count(b));
  owner->StopRoutine(ha);
  EXPECT_FALSE(world.IsRoutineRunning(ha));
  StepFrames(2);
  // Both bodies counted once on starting; only the second goes on, adding one in each of the two
  // frames.
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 3);

  RoutineHandle self;
  auto selfStop = [&](int& n) -> Routine {
    for (;;) {
      // `self` is assigned only after StartRoutine returns. The first pass runs before that, but
      // with n at 1 it never reads the handle.
      if (++n == 2) owner->StopRoutine(self);
      co_await Wait::NextFrame();
    }
  };
  int c = 0;
  self = owner->StartRoutine(selfStop(c));
  StepFrames(4);
  EXPECT_EQ(c, 2);
}

TEST_F(RoutineTest, AnInactiveOwnerCannotStartARoutine) {
  owner->sceneObject().SetActive(false);
  auto r = []() -> Routine { co_await Wait::NextFrame(); };
  EXPECT_FALSE(owner->StartRoutine(r()));
  EXPECT_EQ(world.routineCount(), 0u);
}

}  // namespace
}  // namespace Platform
