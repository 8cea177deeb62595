// The logo-shaped screen transition and the launch cover.
#include "gameplay/flow/GameManager.h"
#include "gameplay/fx/FXManager.h"
#include "platform/ui/LayoutGroup.h"
#include "tests/ui/UITestSupport.h"
#include "ui/main/LogoFade.h"

namespace Nubra::Test {
namespace {

// Builds the cover as a column of Top, Middle and Bottom, where Middle is a row of Left, Logo and
// Right. The black fillers take whatever room the logo does not claim, so the window in the cover
// is opened and closed by sizes alone.
class LogoFadeTest : public UITest {
 protected:
  LogoFadeTest() {
    Boot();
    root = CanvasRoot();
    SceneObject* fade = Child("LogoFade", &root->transform());
    SceneObject* vertical = Child("Vertical", &fade->transform());
    auto* column = vertical->AddComponent<LayoutGroup>();
    column->m_axis = LayoutAxis::Vertical;
    column->m_childAlignment = TextAnchor::MiddleCenter;
    // A filler prefers no size and has a flexible weight of 1 along its own axis, so a pair shares
    // the rest equally: with a logo 200 wide on a 720 wide row, 520 is left and each side gets
    // 260.
    auto filler = [&](const std::string& name, Transform* parent, bool wide) {
      SceneObject* o = Child(name, parent);
      o->AddComponent<Image>()->m_color = Color::black();
      auto* e = o->AddComponent<LayoutElement>();
      (wide ? e->m_flexibleWidth : e->m_flexibleHeight) = 1;
      (wide ? e->m_preferredWidth : e->m_preferredHeight) = 0;
      return o;
    };
    filler("Top", &vertical->transform(), false);
    SceneObject* middle = Child("Middle", &vertical->transform());
    auto* rowElement = middle->AddComponent<LayoutElement>();
    // At height 0 the row takes no room, so Top and Bottom meet and cover the screen until the
    // effect enlarges this element.
    rowElement->m_preferredHeight = 0;
    auto* row = middle->AddComponent<LayoutGroup>();
    row->m_childAlignment = TextAnchor::MiddleCenter;
    filler("Left", &middle->transform(), true);
    SceneObject* logo = Child("Logo", &middle->transform());
    logo->AddComponent<Image>()->m_color = Color::clear();  // the window: the scene shows through
    // A transparent image can still be hit by a raycast; without this line the middle would count
    // as covered even with the window open.
    logo->GetComponent<Image>()->m_raycastTarget = false;
    auto* logoElement = logo->AddComponent<LayoutElement>();
    filler("Right", &middle->transform(), true);
    filler("Bottom", &vertical->transform(), false);
    effect = fade->AddComponent<LogoFade>();
    effect->m_verticalRectTransform = vertical->GetComponent<RectTransform>();
    effect->m_midHorizontalLayoutElement = rowElement;
    effect->m_logoLayoutElement = logoElement;
    root->SetActive(true);
    Step();
  }
  // Whether a press at the point lands on the cover (not on the window).
  bool Covered(Vector2 p) {
    // A size set on a layout element reaches the rectangles only through a layout pass, so the
    // raycast would otherwise test the old window.
    UIEventSystem::LayoutAll();
    return UIEventSystem::Raycast(p) != nullptr;
  }
  SceneObject* root;
  LogoFade* effect;
};

TEST_F(LogoFadeTest, TheWindowGrowsFromACoveredScreenToTheWholeScreenAndTheEffectLeaves) {
  EXPECT_FALSE(effect->sceneObject().activeSelf()) << "idle until a fade asks for it";
  ApplicationManager::config().ui.fadeScaleRatio = 8;
  Input::SetScreenSize({1080, 1920});
  // The ratio multiplies the screen height, here the longer side: 8 * 1920 = 15360, where the
  // width would give 8640.
  EXPECT_FLOAT_EQ(effect->GetTargetScale(), 15360.0f);
  // Back to the size for which the points below are the centre and a corner region.
  Input::SetScreenSize({720, 1280});
  effect->ShowBlackScreen();
  EXPECT_TRUE(Covered({360, 640}));
  EXPECT_TRUE(Covered({10, 10}));
  bool done = false;
  effect->FadeOut(
      0.5f, [&] { done = true; }, false);
  // Half of the 0.5 second fade, so the size must lie strictly between closed and full. The later
  // 0.35 brings the total to 0.6, past the end.
  StepSeconds(0.25);
  EXPECT_GT(effect->iconSize(), 0.0f);
  EXPECT_LT(effect->iconSize(), effect->GetTargetScale());
  EXPECT_FALSE(Covered({360, 640})) << "the middle shows through the window";
  StepSeconds(0.35);
  EXPECT_TRUE(done);
  EXPECT_FALSE(effect->sceneObject().activeSelf());
  // Fading in closes the window again and keeps the cover.
  done = false;
  effect->FadeIn(
      0.5f, [&] { done = true; }, true);
  StepSeconds(0.6);
  EXPECT_TRUE(done);
  // Size 0 means a closed window. The effect must also stay active, since switching it off would
  // take the cover away.
  EXPECT_FLOAT_EQ(effect->iconSize(), 0.0f);
  EXPECT_TRUE(effect->sceneObject().activeSelf());
  EXPECT_TRUE(Covered({360, 640}));
}

TEST_F(LogoFadeTest, TheLaunchCoverClearsOnTheFirstLevelLoadAndTheLogoOpens) {
  world->CreateObject("FX")->AddComponent<FXManager>();
  SceneObject* cover = Child("Cover", &root->transform());
  // Inactive while it is wired, so that the launch component finds m_img set when it wakes.
  cover->SetActive(false);
  auto* image = cover->AddComponent<Image>();
  // The alpha starts at 0.3 so that the 1.0 checked below can only come from the component itself.
  image->m_color = {0.1f, 0.1f, 0.1f, 0.3f};
  auto* launch = cover->AddComponent<LaunchGameFade>();
  launch->m_img = image;
  cover->SetActive(true);
  EXPECT_FLOAT_EQ(image->color().a, 1.0f) << "opaque from its creation";
  EXPECT_TRUE(Covered({360, 640}));
  GameManager::onLevelLoaded.Invoke();
  // No step lies between the event and this check: the cover clears inside the call.
  EXPECT_EQ(image->color(), Color::clear());
  EXPECT_FALSE(image->m_raycastTarget) << "a cleared cover takes no presses";
  GameManager::onLevelLoaded.Invoke();  // once per scene
  // The handler has unsubscribed itself, so later level loads no longer reach this cover.
  EXPECT_EQ(GameManager::onLevelLoaded.SubscriberCount(), 0u);
}

}  // namespace
}  // namespace Nubra::Test
