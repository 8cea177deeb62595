#include "platform/input/Joystick.h"
#include "tests/platform/ui/UIFixture.h"

namespace Platform::Testing {
namespace {

class PointerRoutingTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    stick = world.CreateObject("Joystick")->AddComponent<Joystick>();
    stick->SetBackgroundAllowed(true);
    button = MakeButton("Start", {0, -400}, {400, 140});
    clicks = 0;
    sub = Listen(button->onClick, [this] { ++clicks; });
  }
  Vector2 ButtonCentre() {
    Layout();
    return button->GetComponent<RectTransform>()->screenCenter();
  }
  Joystick* stick = nullptr;
  Button* button = nullptr;
  int clicks = 0;
  ScopedSubscription sub;
};

TEST_F(PointerRoutingTest, APressOnAButtonClicksItAndNeverReachesTheJoystick) {
  Vector2 at = ButtonCentre();
  Press(at);
  EXPECT_TRUE(button->pressed());
  EXPECT_FALSE(stick->pressed());
  // Dragging off the button and around does not steer the car either.
  Move(at + Vector2{0, 300});
  EXPECT_EQ(stick->Direction(), Vector2::zero());
  Move(at);
  Release(at);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(stick->pressed());
  // A press on the empty screen is the car's.
  Press({360, 900});
  EXPECT_TRUE(stick->pressed());
  Release({360, 900});
  EXPECT_EQ(clicks, 1);
}

TEST_F(PointerRoutingTest, ReleasedOutsideTheButtonIsNoClick) {
  Vector2 at = ButtonCentre();
  Press(at);
  Release({360, 1000});
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(button->pressed());
}

TEST_F(PointerRoutingTest, TheTopmostRaycastTargetTakesThePress) {
  Vector2 at = ButtonCentre();
  // A transparent full-screen blocker drawn after the button eats every press.
  RectTransform* blocker = Rect("Blocker", {0, 0}, {0, 0}, {0, 0});
  blocker->m_anchorMax = {1, 1};
  auto* image = blocker->sceneObject().AddComponent<Image>();
  image->m_color = Color::clear();
  Tap(at);
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(stick->pressed());
  // A group that does not block raycasts lets the press through to the button.
  blocker->sceneObject().AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
  Tap(at);
  EXPECT_EQ(clicks, 1);
  // Inactive blockers take nothing.
  blocker->sceneObject().SetActive(false);
  Tap(at);
  EXPECT_EQ(clicks, 2);
}

TEST_F(PointerRoutingTest, NonInteractableButtonsTakeThePressButDoNotClick) {
  Vector2 at = ButtonCentre();
  button->SetInteractable(false);
  Tap(at);
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(stick->pressed());
  button->SetInteractable(true);
  // A group above that is not interactable stops clicks as well.
  SceneObject* parent = world.CreateObject("Group", &canvas->transform());
  parent->AddComponent<RectTransform>()->Stretch();
  parent->AddComponent<CanvasGroup>()->SetInteractable(false);
  button->transform().SetParent(&parent->transform(), false);
  Tap(ButtonCentre());
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(button->state(), SelectionState::Disabled);
}

TEST_F(PointerRoutingTest, AButtonDestroyedDuringThePressIsForgotten) {
  Vector2 at = ButtonCentre();
  Press(at);
  Destroy(&button->sceneObject());
  Step();
  Release(at);  // must not reach the destroyed button
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(stick->pressed());
}

}  // namespace
}  // namespace Platform::Testing
