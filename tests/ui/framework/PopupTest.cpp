// Popups: one active, the queue, closing order, the back key and the processing popup.
#include "tests/ui/UITestSupport.h"
#include "ui/framework/AInfoPopup.h"
#include "ui/framework/MoveScaleFadeRectTfm.h"
#include "ui/main/MainSceneUIManager.h"

namespace Nubra::Test {
namespace {

// Empty subclasses, because the manager finds panels and popups by their C++ type: each one in a
// scene needs a type of its own.
class HomePanel : public AUIPanel {};
class RatePopup : public AClosablePopup {};
class GiftPopup : public AClosablePopup {};
class TutorialPopup : public AUIPopup {};  // not closable
class AskPopup : public AConfirmPopup {};

class PopupTest : public UITest {
 protected:
  PopupTest() {
    Boot();
    root = CanvasRoot();
    home = MakePanel<HomePanel>(root, "Home");
    rate = MakePopup<RatePopup>(root, "Rate");
    gift = MakePopup<GiftPopup>(root, "Gift");
    tutorial = MakePopup<TutorialPopup>(root, "Tutorial");
    ask = MakePopup<AskPopup>(root, "Ask");
    ask->m_acceptButton = MakeButton(&ask->transform(), "Yes", {-150, 0});
    ask->m_declineButton = MakeButton(&ask->transform(), "No", {150, 0});
    SceneObject* processing = Child("Processing", &root->transform());
    // Inactive by itself, so it stays hidden when the root is activated.
    processing->SetActive(false);
    auto* label = Child("Message", &processing->transform());
    this->processing = processing->AddComponent<ProcessingPopup>();
    this->processing->m_message = label->AddComponent<Text>();
    ui = root->AddComponent<MainSceneUIManager>();
    ui->m_panels = {home};
    ui->m_popups = {rate, gift, tutorial, ask};
    ui->m_processingPopup = this->processing;
    root->SetActive(true);
    ui->OpenPanel<HomePanel>();
    // Lets the home panel finish its show animation, so that the tests start from a settled
    // screen.
    StepSeconds(0.6);
    opened = Listen(AUIPopup::onPopupOpened, [this](AUIPopup* p) { openings.push_back(p); });
  }
  bool Active(Component* c) const { return c->sceneObject().activeSelf(); }

  SceneObject* root;
  HomePanel* home;
  RatePopup* rate;
  GiftPopup* gift;
  TutorialPopup* tutorial;
  AskPopup* ask;
  ProcessingPopup* processing;
  MainSceneUIManager* ui;
  std::vector<AUIPopup*> openings;
  // Declared after openings and therefore destroyed before it, so the listener is gone before the
  // vector it writes to.
  ScopedSubscription opened;
};

TEST_F(PopupTest, ALaterPopupWaitsInTheQueueAndShowsWhenTheActiveOneCloses) {
  ui->OpenPopup<RatePopup>();
  EXPECT_EQ(ui->activePopup(), rate);
  ui->OpenPopup<GiftPopup>();
  EXPECT_FALSE(Active(gift));
  ASSERT_EQ(ui->succesivePopups().size(), 1u);
  StepSeconds(0.5);
  EXPECT_TRUE(rate->CanClick());
  ui->ClosePopup<RatePopup>();
  // The active slot is emptied at once although the popup is still hiding; the queued one takes
  // the slot only when the hide has ended.
  EXPECT_EQ(ui->activePopup(), nullptr);
  StepSeconds(0.5);
  EXPECT_FALSE(Active(rate));
  EXPECT_TRUE(Active(gift));
  EXPECT_EQ(ui->activePopup(), gift);
  EXPECT_TRUE(ui->succesivePopups().empty());
  // It appeared with its show sequence: clickable once that has run.
  EXPECT_FALSE(gift->CanClick());
  StepSeconds(0.5);
  EXPECT_TRUE(gift->CanClick());
}

TEST_F(PopupTest, AQueuedPopupAskedForAgainShowsAtOnceAndOnlyOnce) {
  ui->OpenPopup<RatePopup>();
  ui->OpenPopup<GiftPopup>();
  ASSERT_EQ(ui->succesivePopups().size(), 1u);
  // A second request overrides the queue: the gift shows within this call and the rate popup
  // starts to close.
  ui->OpenPopup<GiftPopup>();
  EXPECT_TRUE(Active(gift));
  EXPECT_EQ(ui->activePopup(), gift);
  EXPECT_TRUE(ui->succesivePopups().empty()) << "its queue entry is dropped";
  // Long enough for the rate popup to hide and for a forgotten queue entry to open the gift again.
  StepSeconds(1.0);
  EXPECT_FALSE(Active(rate)) << "the earlier one was closed for it";
  EXPECT_TRUE(Active(gift));
  EXPECT_EQ(ui->activePopup(), gift);
  // The openings are counted because a second opening of a popup already on screen would not show
  // in the active state.
  EXPECT_EQ(std::count(openings.begin(), openings.end(), gift), 1);
}

TEST_F(PopupTest, APopupAskedForWhileHidingStaysOnScreen) {
  ui->OpenPopup<RatePopup>();
  StepSeconds(0.5);
  ui->ClosePopup<RatePopup>();
  StepSeconds(0.2);  // halfway through the hide
  // The request has to cancel the running hide, whose end would otherwise deactivate the popup.
  EXPECT_EQ(ui->OpenPopup<RatePopup>(), rate);
  // Runs past the end of both the old hide and the new show, so a hide that was not cancelled
  // would have taken effect by now.
  StepSeconds(1.0);
  EXPECT_TRUE(Active(rate));
  EXPECT_EQ(ui->activePopup(), rate);
  EXPECT_TRUE(rate->CanClick());
  // While another popup is active it is queued instead, and shows after.
  ui->ClosePopup<RatePopup>();
  StepSeconds(0.1);
  ui->OpenPopup<GiftPopup>();
  // The rate popup is still hiding here, but the gift now holds the active slot, so this request
  // goes to the queue instead of reversing the hide.
  ui->OpenPopup<RatePopup>();
  StepSeconds(0.5);
  EXPECT_EQ(ui->activePopup(), gift);
  ui->ClosePopup<GiftPopup>();
  StepSeconds(0.5);
  EXPECT_EQ(ui->activePopup(), rate);
  EXPECT_TRUE(Active(rate));
}

TEST_F(PopupTest, TheBackKeyClosesOnlyWhatMayBeClosedInOrder) {
  ui->OpenProcessingPopup("Loading ad");
  // The processing popup does not occupy the active slot, so the tutorial opens beside it instead
  // of being queued.
  ui->OpenPopup<TutorialPopup>();
  ASSERT_TRUE(ui->processingPopupShown());
  EXPECT_EQ(processing->message(), "Loading ad");
  BackKey();
  EXPECT_FALSE(ui->processingPopupShown()) << "first the processing popup";
  EXPECT_EQ(ui->activePopup(), tutorial) << "and nothing else";
  BackKey();
  EXPECT_EQ(ui->activePopup(), tutorial) << "a plain popup is not closable";
  // Closing from code works on a popup that the back key leaves alone.
  ui->CloseActivePopup(true);
  StepSeconds(0.5);
  EXPECT_FALSE(Active(tutorial));
  ui->OpenPopup<RatePopup>();
  // Pressed right after the opening, before the show has run: the back key does not wait for it.
  BackKey();
  EXPECT_EQ(ui->activePopup(), nullptr);
  StepSeconds(0.5);
  EXPECT_FALSE(Active(rate));
  // None of the presses above went through to the panel, although it was open all the time.
  EXPECT_EQ(ui->currentPanel(), home);
}

TEST_F(PopupTest, ClosingAConfirmPopupAnyWayCountsAsDecliningOnce) {
  int confirms = 0, declines = 0;
  ui->OpenPopup<AskPopup>();
  // Buttons answer only after the show has ended, so a tap before this would be lost.
  StepSeconds(0.5);
  ask->onConfirm = [&] { ++confirms; };
  ask->onDecline = [&] { ++declines; };
  Tap(*ask->confirmButton());
  EXPECT_EQ(confirms, 1);
  // The decline button still answers after a confirm: confirming does not use up the decline
  // callback.
  Tap(*ask->declineButton());
  EXPECT_EQ(declines, 1);
  // The decline callback was spent by the tap, so closing now must not run it a second time.
  ask->Close(0, false);
  StepSeconds(0.5);
  EXPECT_EQ(declines, 1) << "onDecline is one-shot";
  EXPECT_FALSE(Active(ask));
  // A popup's onClosed runs once when it goes.
  int closed = 0;
  ui->OpenPopup<RatePopup>();
  rate->onClosed = [&] { ++closed; };
  ui->CloseActivePopup(false);
  StepSeconds(0.5);
  // Opened again without setting onClosed: the count stays at 1 only if the first close also
  // dropped the callback.
  ui->OpenPopup<RatePopup>();
  ui->CloseActivePopup(false);
  StepSeconds(0.5);
  EXPECT_EQ(closed, 1);
}

// A popup whose close button is destroyed before it leaves nothing behind that points at
// the button (the sanitizer build catches a stale unsubscription).
TEST_F(PopupTest, APopupThatOutlivesItsCloseButtonGoesQuietly) {
  SceneObject* uiRoot = CanvasRoot("CloseUI");
  auto* popup = MakePopup<RatePopup>(uiRoot, "Rate2");
  PushButton* close = MakeButton(&popup->transform(), "Close");
  popup->m_closeButton = close;
  uiRoot->SetActive(true);
  // This canvas has no UI manager, so the popup is activated by hand.
  popup->sceneObject().SetActive(true);
  // The button goes first, while the popup is still wired to it; the popup's own teardown then
  // runs with its target missing.
  Destroy(&close->sceneObject());
  Step();
  Destroy(uiRoot);
  Step();
  // There is no value to compare: the test passes when both teardowns run without a fault.
  SUCCEED();
}

class GiftInfoPopup : public AInfoPopup {};

// The backdrop keeps its designer colour: it fades in to it and out to transparent, and
// the container scales in and out.
TEST_F(PopupTest, AnInfoPopupDarkensTheScreenToItsDesignerColourAndScalesItsContainerIn) {
  SceneObject* uiRoot = CanvasRoot("InfoUI");
  auto* info = MakePopup<GiftInfoPopup>(uiRoot, "Info");
  SceneObject* backdrop = Child("Backdrop", &info->transform());
  auto* modal = backdrop->AddComponent<Image>();
  modal->m_color = {0.05f, 0.05f, 0.1f, 0.7f};
  SceneObject* container = Child("Window", &info->transform(), {0, 0}, {500, 400}, false);
  info->m_modalImg = modal;
  info->m_mainContainerRectTfm = container->GetComponent<RectTransform>();
  // A second manager with its own popup list, independent of the fixture's.
  auto* infoUI = uiRoot->AddComponent<MainSceneUIManager>();
  infoUI->m_popups = {info};
  uiRoot->SetActive(true);
  infoUI->OpenPopup<GiftInfoPopup>();
  // Checked before the first step: the popup must begin at its hidden state, or it would flash at
  // full size for a frame.
  EXPECT_FLOAT_EQ(modal->color().a, 0.0f);
  EXPECT_EQ(container->transform().localScale(), Vector3::zero());
  StepSeconds(0.6);
  EXPECT_NEAR(modal->color().a, 0.7f, 1e-4f);
  EXPECT_NEAR(container->transform().localScale().x, 1.0f, 1e-4f);
  EXPECT_TRUE(info->CanClick());
  infoUI->ClosePopup<GiftInfoPopup>();
  StepSeconds(0.2);
  // Taken 0.2 seconds into the hide, so the backdrop must already be fading; 0.3 more completes
  // it.
  EXPECT_LT(modal->color().a, 0.7f);
  StepSeconds(0.3);
  EXPECT_FALSE(info->sceneObject().activeSelf());
  // The designer colour is kept apart from the image, whose alpha has faded by now, so the next
  // opening again has 0.7 to fade to.
  EXPECT_EQ(info->modalColor(), (Color{0.05f, 0.05f, 0.1f, 0.7f}));
}

TEST_F(PopupTest, ARectAnimatorMovesBetweenItsNamedStates) {
  SceneObject* o = Child("Card", &root->transform(), {0, 0}, {200, 200}, false);
  auto* group = o->AddComponent<CanvasGroup>();
  auto* anim = o->AddComponent<MoveScaleFadeRectTfm>();
  anim->m_rectTfm = o->GetComponent<RectTransform>();
  anim->m_canvasGroup = group;
  // Each state holds a name, a position, the two anchors, a scale and an alpha. Hidden sits 600
  // below its bottom anchor at half scale and alpha 0.
  anim->posesArray = {{"hidden", {0, -600}, {0.5f, 0}, {0.5f, 0}, 0.5f, 0},
                      {"shown", {0, 0}, {0.5f, 0.5f}, {0.5f, 0.5f}, 1, 1}};
  // With true the state applies within the call; with false, as below, it is reached over time.
  anim->SetNewPos(0, true);
  // Visibility follows the state index and not the alpha, so index 0 counts as visible even at
  // alpha 0.
  EXPECT_TRUE(anim->IsVisible());  // index 0
  EXPECT_FLOAT_EQ(group->alpha(), 0);
  EXPECT_EQ(anim->m_rectTfm->anchorMin(), (Vector2{0.5f, 0}));
  anim->SetNewPos(1, false);
  StepSeconds(0.6);
  EXPECT_FLOAT_EQ(group->alpha(), 1);
  EXPECT_NEAR(anim->m_rectTfm->anchoredPosition().y, 0, 1e-3f);
  EXPECT_NEAR(anim->m_rectTfm->anchorMax().y, 0.5f, 1e-4f);
  EXPECT_NEAR(o->transform().localScale().x, 1, 1e-4f);
  anim->SetNewPos(5, false);  // no such state
  // Two states exist, so index 5 is ignored and the current one stays in force.
  EXPECT_EQ(anim->currentIndex(), 1);
}

}  // namespace
}  // namespace Nubra::Test
