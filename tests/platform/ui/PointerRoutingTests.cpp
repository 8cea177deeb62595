#include "platform/input/Joystick.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollRect.h"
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
    sub = ClickSubscription(*button, [this] { ++clicks; });
  }
  Vector2 ButtonCentre() {
    Layout();
    return button->GetComponent<RectTransform>()->screenCenter();
  }
  Joystick* stick = nullptr;
  Button* button = nullptr;
  int clicks = 0;
  ClickSubscription sub;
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

namespace Platform::Testing {
namespace {

class InputAndScrollTest : public UITest {};

TEST_F(InputAndScrollTest, ATextFieldTakesTypedTextUpToItsLimitInCharacters) {
  RectTransform* rt = Rect("Name", {0.5f, 0.5f}, {0, 0}, {400, 80});
  rt->sceneObject().AddComponent<Image>();
  auto* label = Rect("Text", {0.5f, 0.5f}, {0, 0}, {380, 60}, &rt->transform())->sceneObject().AddComponent<Text>();
  auto* placeholder =
      Rect("Placeholder", {0.5f, 0.5f}, {0, 0}, {380, 60}, &rt->transform())->sceneObject().AddComponent<Text>();
  auto* field = rt->sceneObject().AddComponent<InputField>();
  field->m_textComponent = label;
  field->m_placeholder = placeholder;
  field->m_characterLimit = 5;
  std::string ended;
  auto sub = Listen(field->onEndEdit, [&](const std::string& t) { ended = t; });
  EXPECT_FALSE(TouchKeyboard::Type("x")) << "no field has the keyboard";
  Layout();
  Tap(rt->screenCenter());
  ASSERT_EQ(TouchKeyboard::focused(), field);
  TouchKeyboard::Type("Zoë\nWeller");  // line breaks dropped, five characters kept
  EXPECT_EQ(field->text(), "ZoëWe");
  EXPECT_EQ(label->text(), "ZoëWe");
  EXPECT_FALSE(placeholder->enabled());
  TouchKeyboard::Backspace();
  TouchKeyboard::Backspace();
  TouchKeyboard::Backspace();
  EXPECT_EQ(field->text(), "Zo") << "back over the two-byte character whole";
  TouchKeyboard::Done();
  EXPECT_EQ(ended, "Zo");
  EXPECT_EQ(TouchKeyboard::focused(), nullptr);
  field->SetInteractable(false);
  Tap(rt->screenCenter());
  EXPECT_EQ(TouchKeyboard::focused(), nullptr);
}

TEST_F(InputAndScrollTest, AScrollViewPagesWithSwipesAndKeepsButtonsFromClickingOnADrag) {
  RectTransform* viewport = Rect("Viewport", {0.5f, 0.5f}, {0, 0}, {600, 400});
  viewport->sceneObject().AddComponent<Image>()->m_color = Color::clear();
  viewport->sceneObject().AddComponent<RectMask>();
  RectTransform* content = Rect("Content", {0, 1}, {0, 0}, {1800, 400}, &viewport->transform(), {0, 1});
  Button* item = MakeButton("Item", {0, 0}, {200, 100}, &content->transform());
  item->GetComponent<RectTransform>()->m_anchorMin = item->GetComponent<RectTransform>()->m_anchorMax = {0.1667f, 0.5f};
  int clicks = 0;
  ClickSubscription sub(*item, [&] { ++clicks; });
  auto* scroll = viewport->sceneObject().AddComponent<ScrollRect>();
  scroll->m_content = content;
  scroll->m_viewport = viewport;
  scroll->m_paging = true;
  scroll->m_pageCount = 3;
  Layout();
  Vector2 at = item->GetComponent<RectTransform>()->screenCenter();
  // A swipe to the left that starts on the button: the next page, and no click.
  Press(at);
  Move(at + Vector2{-150, 0});
  Move(at + Vector2{-250, 0});
  Release(at + Vector2{-250, 0});
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(scroll->currentPage(), 1);
  Step(30);
  EXPECT_NEAR(content->anchoredPosition().x, -600, 0.5f);
  // A short drag goes back to where it was.
  Vector2 mid{360, 640};
  Press(mid);
  Move(mid + Vector2{40, 0});
  Release(mid + Vector2{40, 0});
  Step(30);
  EXPECT_EQ(scroll->currentPage(), 1);
  EXPECT_NEAR(content->anchoredPosition().x, -600, 0.5f);
  // Pages by index stay within the pages there are; the content never leaves its bounds.
  scroll->GoToPage(7, true);
  EXPECT_EQ(scroll->currentPage(), 2);
  EXPECT_NEAR(content->anchoredPosition().x, -1200, 0.5f);
  Press(mid);
  Move(mid + Vector2{-500, 0});
  EXPECT_NEAR(content->anchoredPosition().x, -1200, 0.5f);
  Release(mid + Vector2{-500, 0});
  // A tap without a drag still clicks.
  scroll->GoToPage(0, true);
  Layout();
  Tap(item->GetComponent<RectTransform>()->screenCenter());
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace Platform::Testing
