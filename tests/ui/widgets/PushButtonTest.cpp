// The push button's rules: one analytics event per click, hold-to-repeat, ad gating and
// idle loops that live only while the button can be clicked.
#include <any>

#include "platform/tween/Tweens.h"
#include "tests/ui/UITestSupport.h"

namespace Nubra::Test {
namespace {

using Mireo::VidavIzudid::QZSDK;

// Records events in the order sent, so the tests can count them by button and also notice extra
// ones.
struct Analytics : Mireo::VidavIzudid::IAnalyticsBridge {
  std::vector<std::pair<std::string, std::string>> events;  // name, button_name
  void LogEvent(const std::string& name, const std::map<std::string, std::any>& p) override {
    auto it = p.find("button_name");
    // An event without a button name is kept with an empty one. The cast needs the stored type to
    // be exactly std::string and throws std::bad_any_cast for anything else, such as a const
    // char*.
    events.push_back({name, it == p.end() ? "" : std::any_cast<std::string>(it->second)});
  }
  void SetUserProperty(const std::string&, const std::string&) override {}
};

struct Rewarded : Mireo::VidavIzudid::IRewardedMechanism {
  bool ready = false;
  std::vector<std::string> asked;
  // The comma operator notes the placement first and then returns the flag, so a refused query is
  // recorded too.
  bool IsRewardedReady(const std::string& p) override { return asked.push_back(p), ready; }
  void ShowRewarded(const std::string&) override {}
};

class PushButtonTest : public UITest {
 protected:
  PushButtonTest() {
    Boot();
    QZSDK::Instance()->analyticsBridge = &analytics;
    QZSDK::Instance()->rewardedMechanism = &rewarded;
    root = CanvasRoot();
    root->SetActive(true);
  }
  ~PushButtonTest() override {
    // The bridges point at members of this fixture, which are destroyed before the base class
    // destructor runs. Clearing them here keeps the SDK from calling dead objects during that
    // teardown; the instance may already be gone, hence the check.
    if (QZSDK* sdk = QZSDK::Instance()) {
      sdk->analyticsBridge = nullptr;
      sdk->rewardedMechanism = nullptr;
    }
  }
  PushButton* Button(const std::string& name) {
    PushButton* b = MakeButton(&root->transform(), name);
    b->m_animationTransform = b->rectTransform();
    return b;
  }
  SceneObject* Veil(PushButton* b) {
    SceneObject* v = Child("Veil", &b->transform());
    b->m_blackVeilGameObject = v;
    return v;
  }
  int Clicks(const std::string& name) const {
    int n = 0;
    // The comparison adds 1 or 0, so other events and other buttons do not count.
    for (auto& [event, button] : analytics.events) n += event == "button_clicked" && button == name;
    return n;
  }

  Analytics analytics;
  Rewarded rewarded;
  SceneObject* root;
};

TEST_F(PushButtonTest, EveryClickSendsOneEventNamedAfterTheButton) {
  PushButton* b = Button("MainPanel_Start");
  int subscribers = 0;
  auto sub = Listen(b->onClick, [&] { ++subscribers; });
  Tap(*b);
  Tap(*b);
  EXPECT_EQ(Clicks("MainPanel_Start"), 2);
  EXPECT_EQ(subscribers, 2);
  // The total is checked beside the per-button count, so an additional event under another name
  // would fail here.
  EXPECT_EQ(analytics.events.size(), 2u);
  // Not interactable: no click, no event.
  b->SetIsInteractable(false);
  Tap(*b);
  EXPECT_EQ(Clicks("MainPanel_Start"), 2);
  b->ResetOnClick();
  b->SetIsInteractable(true);
  // The event does not travel through the subscriber list: after the reset this tap raises the
  // event count to 3 while the subscribers stay at 2.
  Tap(*b);
  EXPECT_EQ(subscribers, 2) << "ResetOnClick drops the subscribers";
  EXPECT_EQ(Clicks("MainPanel_Start"), 3);
}

// Delay 0.5 s, frequency 0.1 s at 60 frames per second: the first repeat on the first
// frame at or after 0.5 s, then one each time more than 0.1 s has gathered.
TEST_F(PushButtonTest, HoldingRepeatsClicksAfterTheDelayAndReleaseClicksOnce) {
  PushButton* b = Button("Upgrade");
  b->m_repeatOnHold = true;
  b->m_holdDelay = 0.5f;
  b->m_holdFrequency = 0.1f;
  // The pointer is sent to a screen position rather than to the button, so the layout must be done
  // before the centre is read.
  UIEventSystem::LayoutAll();
  Vector2 p = b->rectTransform()->screenCenter();
  WindowInput::DispatchPointer({0, PointerPhase::Down, p});
  std::vector<int> clickFrames;
  for (int frame = 1; frame <= 60; ++frame) {
    int before = Clicks("Upgrade");
    Step();
    if (Clicks("Upgrade") > before) clickFrames.push_back(frame);
  }
  ASSERT_FALSE(clickFrames.empty());
  EXPECT_EQ(clickFrames.front(), 30) << "0.5 s of 1/60 s frames";
  // Six frames gather 0.1 s, which is not more than 0.1 s, so the seventh one clicks. In 60 frames
  // the clicks fall on 30, 37, 44, 51 and 58.
  for (size_t i = 1; i < clickFrames.size(); ++i)
    EXPECT_EQ(clickFrames[i] - clickFrames[i - 1], 7) << "more than 0.1 s: 7 frames";
  int held = Clicks("Upgrade");
  WindowInput::DispatchPointer({0, PointerPhase::Up, p});
  EXPECT_EQ(Clicks("Upgrade"), held + 1) << "the release is an ordinary click as well";
  // A hold that survived the release would click every 7 frames, so 30 frames are enough to expose
  // it.
  Step(30);
  EXPECT_EQ(Clicks("Upgrade"), held + 1);
  // Losing clickability ends the hold.
  WindowInput::DispatchPointer({0, PointerPhase::Down, p});
  EXPECT_TRUE(b->isHolding());
  // Clickability is lost while the pointer is still down. The hold must end at once, and neither
  // the 60 frames nor the later release may add a click.
  b->SetIsInteractable(false);
  EXPECT_FALSE(b->isHolding());
  Step(60);
  WindowInput::DispatchPointer({0, PointerPhase::Up, p});
  EXPECT_EQ(Clicks("Upgrade"), held + 1);
}

TEST_F(PushButtonTest, AnAdButtonIsClickableOnlyWhileARewardedVideoIsAvailable) {
  ApplicationManager::config().application.enableAds = true;
  PushButton* b = Button("WinPanel_RV");
  SceneObject* veil = Veil(b);
  b->SetAdButton(true);
  Step();
  EXPECT_FALSE(b->clickable());
  EXPECT_TRUE(veil->activeSelf());
  // The placement asked for is not the button's name: WinPanel_RV is looked up under another
  // identifier.
  EXPECT_EQ(rewarded.asked.back(), "RV_WinPanel_GaugeMultiplyReward");
  Tap(*b);
  EXPECT_EQ(Clicks("WinPanel_RV"), 0);
  // The stub announces nothing by itself, so the test changes the flag first and then raises the
  // event with the same value. No frame runs before the checks, so the button must react inside
  // the event.
  rewarded.ready = true;
  ApplicationManager::onRewardedVideoAvailabilityChange.Invoke(true);
  EXPECT_TRUE(b->clickable());
  EXPECT_FALSE(veil->activeSelf());
  Tap(*b);
  EXPECT_EQ(Clicks("WinPanel_RV"), 1);
  rewarded.ready = false;
  ApplicationManager::onRewardedVideoAvailabilityChange.Invoke(false);
  EXPECT_FALSE(b->clickable());
  EXPECT_TRUE(veil->activeSelf());
}

TEST_F(PushButtonTest, WithAdsDisabledAnAdButtonRemovesItself) {
  ApplicationManager::config().application.enableAds = false;
  PushButton* b = Button("Shop_RV");
  // The field is set directly, without SetAdButton, so the removal has to come from the frame that
  // follows. The object is deactivated, not destroyed, and can still be queried.
  b->m_adButton = true;
  Step();
  EXPECT_FALSE(b->sceneObject().activeSelf());
}

TEST_F(PushButtonTest, IdleLoopsRunOnlyWhileClickableAndDieWithDeactivation) {
  PushButton* b = Button("Play");
  b->m_isBouncing = true;
  b->m_bounceStartDelay = 0.5f;
  b->sceneObject().SetActive(false);
  b->sceneObject().SetActive(true);  // the loops are built at activation
  // 20 frames are 0.33 s, short of the 0.5 s delay; 40 frames are 0.67 s, past it.
  Step(20);
  EXPECT_FALSE(b->bounceLoopRunning()) << "waits for its start delay";
  Step(20);
  EXPECT_TRUE(b->bounceLoopRunning());
  b->SetIsInteractable(false);
  EXPECT_FALSE(b->bounceLoopRunning());
  // Stopping in the middle of a bounce must also restore the scale, or the button would stay
  // enlarged or shrunk.
  EXPECT_EQ(b->transform().localScale(), Vector3::one());
  b->SetIsInteractable(true);
  Step(40);
  EXPECT_TRUE(b->bounceLoopRunning()) << "regained clickability restarts it after the delay";
  b->sceneObject().SetActive(false);
  EXPECT_FALSE(b->bounceLoopRunning());
  EXPECT_FALSE(Tweens::IsTweening(b->transform())) << "a disabled button keeps no running animation";
}

TEST_F(PushButtonTest, HideFadesOutAndStopsTakingThePointer) {
  PushButton* b = Button("NoThanks");
  auto* group = b->sceneObject().AddComponent<CanvasGroup>();
  b->m_fadeGroup = group;
  b->Hide(0.3f);
  // Clicks and raycasts are refused from the call on, before the first frame of the fade, so a
  // button that is still visible cannot be pressed.
  EXPECT_FALSE(b->clickable());
  EXPECT_FALSE(group->blocksRaycasts());
  StepSeconds(0.35);
  EXPECT_NEAR(group->alpha(), 0.0f, 1e-4f);
  Tap(*b);
  EXPECT_EQ(Clicks("NoThanks"), 0);
  b->Show(0.3f);
  StepSeconds(0.35);
  EXPECT_NEAR(group->alpha(), 1.0f, 1e-4f);
  Tap(*b);
  EXPECT_EQ(Clicks("NoThanks"), 1);
}

}  // namespace
}  // namespace Nubra::Test
