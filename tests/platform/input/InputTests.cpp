/*
 * Feeds key and pointer events into the input layer by hand and checks the axes, edges and drag
 * events that come out. Input keeps its state in statics shared by the whole process, so tests
 * start with Reset() and remove their subscriptions at the end. Fed pointer events reach
 * subscribers during the Feed call, so results are checked right after it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/input/Input.h"

namespace Platform {
namespace {

TEST(InputTest, AxesFromArrowsAndLettersWithPressAndReleaseEdges) {
  Input::Reset();
  struct Case {
    std::vector<const char*> held;
    float h, v;
  };
  // Opposite keys cancel out, so Left with Right gives 0, and arrows mix with letters: Up with A
  // gives -1 across and 1 up.
  const Case cases[] = {{{}, 0, 0},           {{"Left"}, -1, 0}, {{"D"}, 1, 0}, {{"Left", "Right"}, 0, 0},
                        {{"Up", "A"}, -1, 1}, {{"S"}, 0, -1}};
  for (const Case& c : cases) {
    // Drops the keys held for the previous case, which would otherwise add to this one's axes.
    Input::Reset();
    for (const char* k : c.held) Input::FeedKey(k, true);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), c.h);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), c.v);
  }
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);
  Input::Reset();
  Input::FeedKey("Space", true);
  EXPECT_TRUE(Input::GetKeyDown("Space"));
  // Ending the frame clears the press edge but not the held state, so GetKeyDown turns false while
  // GetKey stays true.
  Input::EndFrame();
  EXPECT_FALSE(Input::GetKeyDown("Space"));
  EXPECT_TRUE(Input::GetKey("Space"));
  Input::FeedKey("Space", false);
  EXPECT_TRUE(Input::GetKeyUp("Space"));
  EXPECT_FALSE(Input::GetKey("Space"));
}

TEST(InputTest, PointerEventsCarryTheirMovement) {
  Input::Reset();
  Vector2 lastDelta;
  int moves = 0;
  auto sub = Input::onPointerMove().Subscribe([&](const PointerEvent& e) {
    lastDelta = e.delta;
    ++moves;
  });
  Input::FeedPointerMove({5, 5});  // not pressed: no drag
  EXPECT_EQ(moves, 0);
  Input::FeedPointerDown({10, 10});
  EXPECT_TRUE(Input::pointerPressed());
  Input::FeedPointerMove({13, 6});
  // The delta is new minus previous position: {13, 6} - {10, 10} = {3, -4}.
  EXPECT_EQ(lastDelta, (Vector2{3, -4}));
  Input::FeedPointerUp({13, 6});
  EXPECT_FALSE(Input::pointerPressed());
  // The handler refers to locals of this test, while the event outlives it.
  Input::onPointerMove().Unsubscribe(sub);
}

TEST(InputTest, EachFingerMovesAndLiftsOnItsOwn) {
  Input::Reset();
  std::vector<PointerEvent> moves, ups;
  auto m = Input::onPointerMove().Subscribe([&](const PointerEvent& e) { moves.push_back(e); });
  auto u = Input::onPointerUp().Subscribe([&](const PointerEvent& e) { ups.push_back(e); });
  Input::FeedPointerDown({10, 10}, 0);
  Input::FeedPointerDown({100, 100}, 1);
  Input::FeedPointerUp({100, 100}, 1);
  EXPECT_TRUE(Input::pointerPressed()) << "the first finger is still down";
  Input::FeedPointerMove({12, 15}, 0);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].pointerId, 0);
  // {12, 15} - {10, 10} = {2, 5}; measured from the other finger's point at {100, 100} it would be
  // {-88, -85}.
  EXPECT_EQ(moves[0].delta, (Vector2{2, 5})) << "measured from the same finger's last point";
  Input::FeedPointerMove({50, 50}, 1);  // a lifted finger no longer drags
  Input::FeedPointerUp({50, 50}, 1);    // nor lifts twice
  EXPECT_EQ(moves.size(), 1u);
  EXPECT_EQ(ups.size(), 1u);
  Input::FeedPointerUp({12, 15}, 0);
  ASSERT_EQ(ups.size(), 2u);
  EXPECT_EQ(ups[1].pointerId, 0);
  EXPECT_FALSE(Input::pointerPressed());
  Input::onPointerMove().Unsubscribe(m);
  Input::onPointerUp().Unsubscribe(u);
}

}  // namespace
}  // namespace Platform
