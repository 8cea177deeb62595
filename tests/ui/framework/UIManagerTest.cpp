// Panel switches, the history and the back key.
#include "gameplay/fx/FXManager.h"
#include "platform/runtime/Console.h"
#include "tests/ui/UITestSupport.h"
#include "ui/main/MainSceneUIManager.h"

namespace Nubra::Test {
namespace {

class HomePanel : public AUIPanel {
 public:
  // Refuses an unforced back request; the other panels keep the inherited answer.
  bool OnBackAction() override { return false; }
};
class ShopPanel : public AUIPanel {};
class GamePanel : public AUIPanel {};
class UnusedPanel : public AUIPanel {};

class UIManagerTest : public UITest {
 protected:
  UIManagerTest() {
    Boot();
    root = CanvasRoot();
    home = MakePanel<HomePanel>(root, "Home");
    shop = MakePanel<ShopPanel>(root, "Shop");
    game = MakePanel<GamePanel>(root, "Game");
    ui = root->AddComponent<MainSceneUIManager>();
    ui->m_panels = {home, shop, game};
    root->SetActive(true);
  }
  // Stays true during the whole hide animation, so it tells whether a panel is on screen but not
  // whether it is fully shown; use the container's alpha for that.
  bool Active(AUIPanel* p) const { return p->sceneObject().activeSelf(); }
  // The panel's container as the player sees it: fully shown or not.
  float ContainerAlpha(AUIPanel* p) const { return p->m_containerMoveArray[0]->m_canvasGroup->alpha(); }

  SceneObject* root;
  HomePanel* home;
  ShopPanel* shop;
  GamePanel* game;
  MainSceneUIManager* ui;
};

TEST_F(UIManagerTest, PanelsStartHiddenAndTheFirstOpenedIsRoot) {
  EXPECT_FALSE(Active(home));
  EXPECT_FALSE(Active(shop));
  EXPECT_EQ(ui->currentPanel(), nullptr);
  ui->OpenPanel<HomePanel>();
  // The current panel changes within the call, long before the animation ends.
  EXPECT_EQ(ui->currentPanel(), home);
  EXPECT_EQ(ui->rootPanel(), home);
  EXPECT_FALSE(home->CanClick()) << "clicks wait for the show animation";
  StepSeconds(0.6);
  EXPECT_TRUE(home->CanClick());
  EXPECT_FLOAT_EQ(ContainerAlpha(home), 1.0f);
}

TEST_F(UIManagerTest, ASwitchWithHistoryHidesTheOldPanelWhileTheNewOneShows) {
  ui->OpenPanel<HomePanel>();
  StepSeconds(0.6);
  // The third argument records the old panel in the history, and the last lets its hide run
  // together with the new panel's show. The deferred test below differs only in that last
  // argument.
  ui->OpenPanel<ShopPanel>(0, false, true, false, false, true);
  EXPECT_EQ(ui->currentPanel(), shop);
  ASSERT_EQ(ui->previousPanels.Count(), 1);
  // The history stores panel types and not pointers, so an entry can outlive the panel it names.
  EXPECT_EQ(*ui->previousPanels.Item(0), typeid(HomePanel));
  EXPECT_TRUE(Active(home)) << "still hiding";
  EXPECT_FALSE(home->CanClick());
  StepSeconds(0.6);
  EXPECT_FALSE(Active(home));
  EXPECT_TRUE(Active(shop));
  EXPECT_EQ(ui->rootPanel(), home);
}

TEST_F(UIManagerTest, ASwitchThatNeitherClosesNorWaitsStillShowsTheNewPanel) {
  struct Case {
    bool pushHistory, additive;
    const char* what;
  } cases[] = {{false, false, "no history"}, {true, true, "additive"}, {false, true, "additive, no history"}};
  for (const Case& c : cases) {
    // Brings home back as the current panel, so that each case starts from the same screen.
    ui->OpenPanel<HomePanel>(0, true, false, false, true, true);
    StepSeconds(0.6);
    ui->previousPanels.Clear();
    // Neither instant nor simultaneous: a switch that closes the old panel would wait for it.
    ui->OpenPanel<GamePanel>(0, false, c.pushHistory, c.additive, false, false);
    EXPECT_EQ(ui->currentPanel(), game) << c.what;
    // Nothing closes here, so no end of a hide can trigger the show: the new panel has to appear
    // in the call itself.
    EXPECT_TRUE(Active(game)) << c.what;
    EXPECT_TRUE(Active(home)) << c.what << ": the old panel stays on screen";
    StepSeconds(0.6);
    EXPECT_FLOAT_EQ(ContainerAlpha(game), 1.0f) << c.what;
    EXPECT_TRUE(Active(home)) << c.what;
    // The switches never close the game panel, so it is put away by hand; otherwise the next case
    // would find it already active.
    game->sceneObject().SetActive(false);
  }
}

TEST_F(UIManagerTest, ADeferredSwitchShowsTheNewPanelWhenTheOldOneHasHidden) {
  ui->OpenPanel<HomePanel>();
  StepSeconds(0.6);
  ui->OpenPanel<ShopPanel>(0, false, true, false, false, false);
  // Current still names the old panel until its hide ends, so code that reads it during the wait
  // gets home.
  EXPECT_EQ(ui->currentPanel(), home) << "the switch waits for the hide";
  EXPECT_FALSE(Active(shop));
  StepSeconds(0.5);
  EXPECT_FALSE(Active(home));
  EXPECT_TRUE(Active(shop));
  EXPECT_EQ(ui->currentPanel(), shop);
  // A continuation left in place would open the shop again the next time that home closes.
  EXPECT_EQ(home->OnCloseAnimationFinishedAction, nullptr) << "the continuation is one-shot";
}

TEST_F(UIManagerTest, TheBackKeyReturnsThroughTheHistoryWithTheShowAnimation) {
  ui->OpenPanel<HomePanel>();
  StepSeconds(0.6);
  ui->OpenPanel<ShopPanel>();
  StepSeconds(0.6);
  ASSERT_FALSE(Active(home));
  BackKey();
  EXPECT_EQ(ui->currentPanel(), home);
  // Going back consumes the entry and does not record the shop, so a second press cannot bounce
  // between the two.
  EXPECT_EQ(ui->previousPanels.Count(), 0);
  EXPECT_TRUE(Active(home));
  StepSeconds(0.6);
  // Shown again, not left blank with its containers hidden.
  EXPECT_FLOAT_EQ(ContainerAlpha(home), 1.0f);
  EXPECT_TRUE(home->CanClick());
  EXPECT_FALSE(Active(shop));
}

TEST_F(UIManagerTest, TheBackKeyOnTheRootAsksToLeaveAndForceUsesTheHistory) {
  // Opened first so that the history holds the game panel when home, which refuses to go back, is
  // the current one.
  ui->OpenPanel<GamePanel>();
  StepSeconds(0.6);
  ui->OpenPanel<HomePanel>();
  StepSeconds(0.6);
  ui->Back(false);
  EXPECT_EQ(ui->currentPanel(), home) << "home refuses the back key";
  // Forcing skips the panel's own answer and goes straight to the history.
  ui->Back(true);
  EXPECT_EQ(ui->currentPanel(), game) << "forced: back through the history";
}

TEST_F(UIManagerTest, TheBackKeyWithNothingToGoBackToDoesNothing) {
  // No current panel at all.
  ui->Back(false);
  ui->Back(true);
  ui->ReOpenPreviousPanel();
  EXPECT_EQ(ui->currentPanel(), nullptr);
  // A history naming a panel that no longer exists.
  ui->OpenPanel<HomePanel>();
  StepSeconds(0.6);
  ui->OpenPanel<ShopPanel>();
  StepSeconds(0.6);
  // The history still names the type of home, but a lookup no longer finds a panel for it.
  Destroy(&home->sceneObject());
  Step();
  ui->Back(false);
  Step();
  EXPECT_EQ(ui->currentPanel(), shop) << "nothing to return to: the shop stays";
  EXPECT_TRUE(Active(shop));
  // The dead entry is removed although no switch took place, so later back requests do not meet it
  // again.
  EXPECT_EQ(ui->previousPanels.Count(), 0);
}

TEST_F(UIManagerTest, TheRootPanelCannotBeClosedByHand) {
  ui->OpenPanel<HomePanel>();
  StepSeconds(0.6);
  ui->ClosePanel<HomePanel>();
  // Gives a wrongly started hide time to finish; checked at once, the panel would be active either
  // way.
  StepSeconds(0.6);
  EXPECT_TRUE(Active(home));
  // The refusal is logged and not thrown, so the caller carries on.
  EXPECT_TRUE(Console::Contains("MainSceneUIManager - You attempting to close manually the root panel"));
  // With a history the current panel may be closed; its history entry goes.
  ui->OpenPanel<ShopPanel>();
  // Home is no longer current here, so this close is allowed even though home was the first panel
  // opened.
  ui->ClosePanel<HomePanel>();
  EXPECT_EQ(ui->previousPanels.Count(), 0);
  // SetCurrentPanelAsRoot forgets the history and moves the root.
  ui->OpenPanel<GamePanel>();
  ui->SetCurrentPanelAsRoot();
  // No step has run since the opening, so the game panel was already current when it was made the
  // root.
  EXPECT_EQ(ui->rootPanel(), game);
  EXPECT_EQ(ui->previousPanels.Count(), 0);
}

TEST_F(UIManagerTest, UnregisteredTypesFailWithTheirNames) {
  // The calls are wrapped because the type is a template argument and cannot be put in a table as
  // a value.
  struct Case {
    std::function<void()> call;
    const char* message;
  } cases[] = {
      {[&] { ui->OpenPanel<UnusedPanel>(); }, "MainSceneUIManager - Do not have panel [UnusedPanel]."},
      {[&] { ui->ClosePanel<UnusedPanel>(); }, "MainSceneUIManager - Do not have panel [UnusedPanel]."},
      {[&] { ui->GetPanel<UnusedPanel>(); }, "MainSceneUIManager - Do not have panel [UnusedPanel]."},
      {[&] { ui->OpenPopup<AUIPopup>(); }, "MainSceneUIManager - Do not have popup [AUIPopup]."},
      {[&] { ui->ShowTopCanvas<AUITopCanvas>(); }, "MainSceneUIManager - Do not have topCanvas [AUITopCanvas]."},
  };
  for (const Case& c : cases) {
    try {
      c.call();
      // Reached only when nothing was thrown. An exception of another type is not caught here and
      // fails the test as well.
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  // A failed request leaves the manager unchanged: the type is checked before any switch begins.
  EXPECT_EQ(ui->currentPanel(), nullptr);
}

TEST_F(UIManagerTest, TheFadeSwitchOpensThePanelBehindTheCoverAndUncoversLater) {
  ui->OpenPanel<HomePanel>();
  StepSeconds(0.6);
  // Created without an effect, so a fade has nothing to animate and its completion runs during the
  // call.
  auto* fx = world->CreateObject("FX")->AddComponent<FXManager>();
  bool covered = false;
  ShopPanel* returned = ui->OpenPanelWithFade<ShopPanel>([&] { covered = true; });
  EXPECT_EQ(returned, shop);
  // The fade of this scene completes at once (no effect installed): the switch happened.
  EXPECT_TRUE(covered);
  EXPECT_EQ(ui->currentPanel(), shop);
  // A switch behind the cover records the old panel in the history just as a plain one does.
  EXPECT_EQ(ui->previousPanels.Count(), 1);
  StepSeconds(0.7);
  EXPECT_FALSE(Active(home)) << "closed at once behind the cover";
  (void)fx;
}

}  // namespace
}  // namespace Nubra::Test
