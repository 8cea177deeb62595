/*
 * Feeds pointer and key events straight into the static Input and checks what the joystick, the
 * player's input component and the slide area make of them. Pointer events take effect inside the
 * Feed call, so those results can be read at once, while keys and per-frame deltas need a world
 * step in between. Because Input outlives a test, the tests release the fingers and keys they
 * press and set a changed screen size back.
 */
#include "gameplay/car/HandlePlayerInput.h"
#include "gameplay/input/SlideArea.h"
#include "platform/input/Joystick.h"
#include "tests/gameplay/car/GameplayFixture.h"

namespace Nubra::Testing {
namespace {

using InputTest = GameplayTest;

TEST_F(InputTest, JoystickDirectionFollowsTheDragWithDeadZoneAndClamp) {
  SceneObject* o = world.CreateObject("Joystick");
  o->SetActive(false);  // as a template builds it: fields first, then creation
  SceneObject* bg = world.CreateObject("bg", &o->transform());
  auto* stick = o->AddComponent<Joystick>();
  // In pixels: a drag of 100 from the press point gives a direction of length 1.
  stick->m_handleRange = 100;
  stick->m_deadZone = 0.2f;
  stick->m_background = bg;
  o->SetActive(true);
  Steps(1);
  EXPECT_FALSE(bg->activeSelf()) << "hidden at start";
  int presses = 0;
  // The event is static and the handler holds a reference to a local counter, so it must be
  // unsubscribed before the test returns.
  auto sub = Joystick::onPointerDown().Subscribe([&] { ++presses; });

  struct Case {
    Vector2 finger;
    Vector2 expected;
  };
  // Each direction is the offset from the press at (500, 500) divided by 100. (510, 505) gives
  // (0.1, 0.05), of length 0.11 and so under the 0.2 dead zone; (600, 600) gives (1, 1), cut to
  // length 1.
  const Case cases[] = {
      {{550, 500}, {0.5f, 0}},  // right, half range
      {{500, 600}, {0, 1}},     // screen up is +y
      {{500, 300}, {0, -1}},    // beyond the range: clamped to length 1
      {{510, 505}, {0, 0}},     // inside the dead zone
      {{600, 600}, {0.70710677f, 0.70710677f}},
  };
  Input::FeedPointerDown({500, 500});
  EXPECT_EQ(presses, 1);
  EXPECT_FALSE(bg->activeSelf()) << "not shown outside play";
  // All the cases belong to one press. The origin has to stay at the press point even after the
  // finger has gone beyond the range.
  for (const Case& c : cases) {
    Input::FeedPointerMove(c.finger);
    EXPECT_NEAR(stick->Direction().x, c.expected.x, 1e-4f);
    EXPECT_NEAR(stick->Direction().y, c.expected.y, 1e-4f);
  }
  stick->SetBackgroundAllowed(true);  // play starts while the finger is down
  EXPECT_TRUE(bg->activeSelf());
  Input::FeedPointerUp({600, 600});
  EXPECT_EQ(stick->Direction(), Vector2::zero());
  EXPECT_FALSE(bg->activeSelf());
  Input::FeedPointerDown({200, 200});
  EXPECT_TRUE(bg->activeSelf());
  EXPECT_EQ(stick->backgroundPosition(), (Vector2{200, 200}));
  Joystick::onPointerDown().Unsubscribe(sub);
  Input::FeedPointerUp({200, 200});
}

TEST_F(InputTest, PlayerInputTakesTheTaggedJoystickAndNothingWithoutOne) {
  Ground();
  SphereCarController* car = Car();
  Steps(1);
  Input::FeedKey("Up", true);
  Steps(2);
  // The key is still held here, so the zero shows that without a joystick the keyboard is not used
  // either.
  EXPECT_EQ(car->moveInput(), Vector2::zero()) << "no joystick: no input";
  Input::FeedKey("Up", false);

  // A second world, in which the tagged joystick exists before the first step of the car and its
  // input component.
  World other;
  other.MakeCurrent();
  other.clock().fixedDeltaTime = kDt;
  SceneObject* j = other.CreateObject("Joystick");
  j->SetTag("Joystick");
  j->AddComponent<Joystick>()->m_handleRange = 100;
  SceneObject* carObj = other.CreateObject("car");
  auto* c2 = carObj->AddComponent<SphereCarController>();
  carObj->AddComponent<HandlePlayerInput>();
  other.Step(kDt);
  Input::FeedPointerDown({100, 100});
  Input::FeedPointerMove({100, 150});
  other.Step(kDt);
  // 50 pixels up over a range of 100 gives 0.5.
  EXPECT_NEAR(c2->moveInput().y, 0.5f, 1e-4f);
  Input::FeedPointerUp({100, 150});
  Input::FeedKey("Left", true);
  other.Step(kDt);
  EXPECT_EQ(c2->moveInput(), (Vector2{-1, 0})) << "keyboard steers while the stick is idle";
  Input::FeedKey("Left", false);
  // The other world ends with this scope, so the fixture's world must be the current one again
  // before that happens.
  world.MakeCurrent();
}

TEST_F(InputTest, SlideAreaReportsHorizontalSlidesAndFrameDeltas) {
  Input::SetScreenSize({1000, 2000});
  auto* area = world.CreateObject("slide")->AddComponent<SlideArea>();
  area->m_orthographicSize = 10;
  int presses = 0, slides = 0;
  area->onPointerDownAction = [&] { ++presses; };
  area->onHorizontalSlideAction = [&] { ++slides; };
  Steps(1);
  Input::FeedPointerDown({500, 1000});
  EXPECT_TRUE(area->isMoving());
  EXPECT_EQ(presses, 1);
  // The ratio is measured against half the screen: 500 / 500 and 1000 / 1000, so the middle of the
  // screen reads as (1, 1).
  EXPECT_EQ(area->touchPosRatio, (Vector2{1, 1}));
  Input::FeedPointerMove({500, 1100});  // vertical only
  EXPECT_EQ(slides, 0);
  Input::FeedPointerMove({600, 1100});
  EXPECT_EQ(slides, 1);
  // Pixels become world units through the height of the view, twice the orthographic size: 100 /
  // 2000 * 20 = 1.
  EXPECT_NEAR(area->pointerDelta.x, 100.0f / 2000.0f * 2.0f * 10.0f, 1e-5f);
  Steps(1);
  EXPECT_TRUE(area->moved());
  EXPECT_FLOAT_EQ(area->delta.y, 0.0f);  // horizontal only
  // A step without a new pointer move must clear the flag, or one slide would count again in each
  // later frame.
  Steps(1);
  EXPECT_FALSE(area->moved());
  Input::FeedPointerUp({600, 1100});
  EXPECT_FALSE(area->isMoving());
  Input::FeedKey("Right", true);
  Steps(1);
  // A held arrow key stands in for a slide, at one unit per second: one frame's time per step.
  EXPECT_NEAR(area->delta.x, kDt, 1e-6f);
  Input::FeedKey("Right", false);

  auto* first = world.CreateObject("im1")->AddComponent<InputManager>();
  SceneObject* second = world.CreateObject("im2");
  second->AddComponent<InputManager>();
  // The second manager is expected to remove its own object, so it is watched through a Ref and
  // not through a pointer that would dangle.
  Ref<SceneObject> secondRef = second;
  Steps(1);
  EXPECT_EQ(InputManager::singleton(), first);
  EXPECT_FALSE(secondRef);
  Input::SetScreenSize({1080, 1920});
}

TEST_F(InputTest, SlideAreaCountsEachFingerThatPressedInsideOnce) {
  Input::SetScreenSize({1000, 2000});
  auto* area = world.CreateObject("slide")->AddComponent<SlideArea>();
  area->m_rect = {0, 0, 1000, 1000};  // the lower half of the screen
  int slides = 0;
  area->onHorizontalSlideAction = [&] { ++slides; };
  Steps(1);
  Input::FeedPointerDown({100, 100}, 0);
  Input::FeedPointerDown({200, 200}, 1);
  Input::FeedPointerDown({300, 1500}, 2);  // outside
  // Two of the three fingers count, as y = 1500 lies above the area's upper edge at 1000.
  EXPECT_EQ(area->m_touchCount, 2);
  Input::FeedPointerMove({400, 1500}, 2);
  EXPECT_EQ(slides, 0) << "a finger that pressed outside does not slide the area";
  Input::FeedPointerUp({400, 1500}, 2);
  EXPECT_EQ(area->m_touchCount, 2) << "nor does its release count";
  Input::FeedPointerUp({100, 100}, 0);
  // One of the two counted fingers is still down. The area stops moving only when the count
  // reaches zero.
  EXPECT_TRUE(area->isMoving());
  Input::FeedPointerMove({260, 200}, 1);
  EXPECT_EQ(slides, 1) << "the finger still down keeps sliding";
  Input::FeedPointerUp({260, 200}, 1);
  EXPECT_FALSE(area->isMoving()) << "both fingers up";
  EXPECT_EQ(area->m_touchCount, 0);
  Input::SetScreenSize({1080, 1920});
}

TEST_F(InputTest, OnlyTheFingerThatPlacedTheJoystickSteersAndReleasesIt) {
  auto* stick = world.CreateObject("Joystick")->AddComponent<Joystick>();
  stick->m_handleRange = 100;
  Steps(1);
  // Finger 3 rather than 0, which shows that the stick remembers which finger pressed it.
  Input::FeedPointerDown({500, 500}, 3);
  Input::FeedPointerMove({550, 500}, 3);
  // Followed by mistake, this move would turn the direction to (0, -1), as it lies 100 pixels
  // below the press point.
  Input::FeedPointerMove({500, 400}, 0);  // some other finger moving
  EXPECT_NEAR(stick->Direction().x, 0.5f, 1e-4f);
  EXPECT_NEAR(stick->Direction().y, 0.0f, 1e-4f);
  Input::FeedPointerUp({500, 400}, 0);
  EXPECT_TRUE(stick->pressed());
  EXPECT_NEAR(stick->Direction().x, 0.5f, 1e-4f);
  Input::FeedPointerUp({550, 500}, 3);
  EXPECT_FALSE(stick->pressed());
  EXPECT_EQ(stick->Direction(), Vector2::zero());
}

}  // namespace
}  // namespace Nubra::Testing
