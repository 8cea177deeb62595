/*
 * Drives the effects and fade managers in a world stepped frame by frame at 60 frames per second,
 * so a time in seconds can be checked as a number of frames. The fixture keeps one FXManager alive
 * and records the frame of each haptic; the tests send requests, step the world and compare the
 * recorded frames or the objects left behind. The haptic and shake events and the fade callbacks
 * are static and outlive a test, so whatever is hooked to them has to be released before the test
 * ends. Haptics play inside the request itself, while destruction and delayed fades show only
 * after further steps.
 */
#include <vector>

#include "gameplay/fx/FadeEffects.h"
#include "platform/runtime/Time.h"
#include "tests/gameplay/car/GameplayFixture.h"

namespace Nubra::Testing {
namespace {

class FxTest : public GameplayTest {
 protected:
  void SetUp() override {
    GameplayTest::SetUp();
    fx = world.CreateObject("FX")->AddComponent<FXManager>();
    played.clear();
    sub = Haptics::onPlayed().Subscribe([this](HapticPattern) { played.push_back(world.clock().frameCount); });
  }
  void TearDown() override {
    // The subscription captures this fixture and reads the world's clock, so it goes before the
    // base class tears down. The callbacks are cleared with it because test bodies store lambdas
    // there that refer to their own locals, which are already gone by now.
    Haptics::onPlayed().Unsubscribe(sub);
    FXManager::onFadeInFinishedAction = nullptr;
    FXManager::onFadeOutFinishedAction = nullptr;
    GameplayTest::TearDown();
  }
  // One request per frame, the way a skidding car asks.
  void Request(int frames) {
    // The request comes before the step, so a haptic is recorded with the number of the frame that
    // asked for it.
    for (int i = 0; i < frames; ++i) {
      fx->LaunchVibrationOnUpdate(HapticTypes::Selection);
      Steps(1);
    }
  }
  FXManager* fx = nullptr;
  std::vector<int64_t> played;
  SubscriptionId sub = 0;
};

// The throttle lets one haptic through each half second, which is 30 frames: 120 requests give
// four, near frames 30, 60, 90 and 120 after the start. The first waits a full tick too, and the
// tolerance of one frame absorbs rounding in the summed frame times.
TEST_F(FxTest, ContinuousHapticPlaysOncePerTickFirstAfterOneTick) {
  Steps(1);
  int64_t start = world.clock().frameCount;
  Request(120);  // two seconds at 60 frames per second
  ASSERT_EQ(played.size(), 4u);
  for (size_t i = 0; i < played.size(); ++i)
    EXPECT_NEAR(double(played[i] - start), 30.0 * double(i + 1), 1.0) << "haptic " << i;
}

TEST_F(FxTest, AfterASecondWithoutRequestsTheNextOnePlaysAtOnce) {
  // Forty requests pass the 30-frame tick once and leave about ten frames counted towards the
  // next.
  Request(40);
  ASSERT_EQ(played.size(), 1u);
  Steps(70);  // more than the reset timer
  EXPECT_FLOAT_EQ(fx->m_currentVibrationResetTimer, 0.0f);
  int64_t frame = world.clock().frameCount;
  fx->LaunchVibrationOnUpdate(HapticTypes::Selection);
  ASSERT_EQ(played.size(), 2u);
  EXPECT_EQ(played.back(), frame);
  // A short pause does not reset: the next haptic waits for the remaining tick.
  Steps(20);
  // Twenty idle frames are well under the one-second reset, and five requests add far less than
  // the 30 frames a tick needs, so the count stays at two.
  Request(5);
  EXPECT_EQ(played.size(), 2u);
}

TEST_F(FxTest, DisablingTheManagerMidBurstLeavesTheThrottleReadyToPlayAtOnce) {
  // Ten requests stay below the 30-frame tick, so nothing has played yet. Had the manager merely
  // resumed its count when switched on again, the next request would be the eleventh and still
  // silent; the single haptic below shows that it starts ready.
  Request(10);
  ASSERT_GT(fx->m_currentVibrationResetTimer, 0.0f);
  fx->sceneObject().SetActive(false);
  Steps(5);
  fx->sceneObject().SetActive(true);
  fx->LaunchVibrationOnUpdate(HapticTypes::Selection);
  EXPECT_EQ(played.size(), 1u);
  // The reset sequence runs again: after a long pause the next request plays at once too.
  Steps(70);
  fx->LaunchVibrationOnUpdate(HapticTypes::Selection);
  EXPECT_EQ(played.size(), 2u);
}

TEST_F(FxTest, VibrationSettingOffPlaysNothingAndFreezesTheThrottle) {
  services.vibration = false;
  // Ninety requests would be worth three ticks with the setting on. The accumulated time must stay
  // at zero as well, or the time spent switched off would count once vibration is allowed again.
  Request(90);
  fx->LaunchVibration(HapticTypes::HeavyImpact);
  EXPECT_TRUE(played.empty());
  EXPECT_FLOAT_EQ(fx->m_currentVibrationSpamTime, 0.0f);
  services.vibration = true;
  fx->LaunchVibration(HapticTypes::HeavyImpact);
  EXPECT_EQ(Haptics::count(HapticPattern::HeavyImpact), 1);
  fx->LaunchVibration(HapticTypes::None);
  EXPECT_EQ(Haptics::total(), 1);
}

TEST_F(FxTest, FixedStepRequestsAdvanceByThePhysicsStep) {
  // All 31 calls happen without a world step between them, so the throttle has to add time on each
  // call instead of waiting for the frame to change.
  for (int i = 0; i < 31; ++i) fx->LaunchVibrationOnFixedUpdate(HapticTypes::Selection);
  EXPECT_EQ(played.size(), 1u);
}

TEST_F(FxTest, ASecondManagerDestroysItself) {
  SceneObject* second = world.CreateObject("FX2");
  second->AddComponent<FXManager>();
  // A Ref turns false once its object is destroyed, so it can still be tested after the step, when
  // the raw pointer may no longer be used.
  Ref<SceneObject> ref = second;
  Steps(1);
  EXPECT_EQ(FXManager::Instance(), fx);
  EXPECT_FALSE(ref);
}

TEST_F(FxTest, ASecondFadeManagerDestroysItsObjectAndTheNextOneAfterTheFirstTakesOver) {
  SceneObject* first = world.CreateObject("Fades");
  auto* manager = first->AddComponent<FadeManager>();
  Ref<SceneObject> second = world.CreateObject("Fades2");
  second->AddComponent<FadeManager>();
  Steps(1);
  EXPECT_EQ(FadeManager::instance(), manager);
  EXPECT_FALSE(second);
  Destroy(first);
  // The instance is checked after a step, once the destroyed object is really gone; a stale
  // pointer left there would keep the next manager from taking over.
  Steps(1);
  EXPECT_EQ(FadeManager::instance(), nullptr);
  auto* next = world.CreateObject("Fades3")->AddComponent<FadeManager>();
  EXPECT_EQ(FadeManager::instance(), next);
}

TEST_F(FxTest, FadeCallbacksAreOneShotAndFadeInWaitsItsDelay) {
  // No fade manager: the fades complete at once and the callbacks still run.
  int outs = 0, ins = 0;
  FXManager::onFadeOutFinishedAction = [&] { ++outs; };
  fx->FadeOut();
  fx->FadeOut();
  EXPECT_EQ(outs, 1);

  // With the image effect, a fade takes its configured half second.
  SceneObject* img = world.CreateObject("Fade");
  auto* image = img->AddComponent<FadeImage>();
  SceneObject* sys = world.CreateObject("Fades");
  auto* effect = sys->AddComponent<ImageFadeEffect>();
  effect->m_image = image;
  sys->AddComponent<FadeManager>()->m_fadeEffect = effect;
  fx->m_fadeImg = image;
  int64_t doneFrame = 0;
  FXManager::onFadeInFinishedAction = [&] { ++ins, doneFrame = world.clock().frameCount; };
  int64_t startFrame = world.clock().frameCount;
  // Hidden first, so that its active flag tells exactly when the fade-in begins.
  img->SetActive(false);
  fx->FadeIn(0.3f);
  // A delay of 0.3 s is 18 frames: the image is still hidden after 17 and shown by 19. The fade
  // adds 30 more, which puts the callback near frame 48, inside the 59 frames stepped in all.
  Steps(17);
  EXPECT_FALSE(img->activeSelf()) << "not started before 0.3 s";
  Steps(2);
  EXPECT_TRUE(img->activeSelf());
  Steps(40);
  EXPECT_EQ(ins, 1);
  EXPECT_NEAR(double(doneFrame - startFrame), 48.0, 2.0) << "0.3 s of delay and 0.5 s of fade";
  EXPECT_FLOAT_EQ(image->alpha(), 1.0f);
  img->SetActive(false);
  fx->FadeIn(0);
  EXPECT_TRUE(img->activeSelf()) << "without a delay the fade starts in the same frame";
  Steps(40);
  EXPECT_EQ(ins, 1) << "cleared after it ran";

  FXManager::onFadeOutFinishedAction = [&] { ++outs; };
  fx->FadeOut();
  Steps(40);
  EXPECT_EQ(outs, 2);
  EXPECT_FALSE(img->activeSelf()) << "the image goes away after a fade-out";
}

TEST_F(FxTest, UpgradeParticlesSpawnEveryMatchingEntryOnThePlayerCar) {
  Ground();
  SphereCarController* car = Car();
  Steps(1);
  auto entry = [](const char* id, UpgradeType t) {
    UpgradeParticles e;
    e.particles = TemplateRef{id};
    e.upgradeType = t;
    return e;
  };
  const UpgradeType money = UpgradeType::MoneyEarning;
  // The same money template is listed twice and both entries spawn, so matching entries are not
  // merged; the weapon entry is passed over.
  services.upgrades = {entry("gameplay/fx/upgrade_money", money),
                       entry("gameplay/fx/upgrade_weapon", UpgradeType::Weapon), entry("", money),
                       entry("gameplay/fx/upgrade_money", money)};
  // The car model carries its own damage effects.
  std::vector<ParticleSystem*> ps;
  car->sceneObject().GetComponentsInChildren(ps, true);
  const size_t own = ps.size();
  fx->SpawnUpgradeParticles(2, car->position());
  ps.clear();
  car->sceneObject().GetComponentsInChildren(ps, true);
  EXPECT_EQ(ps.size(), own + 2u);
  services.upgrades.clear();
  // With no entries left this call adds nothing, and the two systems spawned earlier stay on the
  // car.
  fx->SpawnUpgradeParticles(2, car->position());
  ps.clear();
  car->sceneObject().GetComponentsInChildren(ps, true);
  EXPECT_EQ(ps.size(), own + 2u);
}

TEST_F(FxTest, ConfettiSpawnsUnderTheMainCameraAtItsOwnLocalPlacement) {
  SceneObject* cam = world.CreateObject("Camera");
  cam->SetTag("MainCamera");
  cam->transform().SetPosition({3, 4, 5});
  fx->m_confettiPSPrefab = TemplateRef{"gameplay/fx/confetti"};
  fx->SpawnConffetiOnCameraPos();
  ASSERT_EQ(cam->transform().children().size(), 1u);
  Transform* confetti = cam->transform().children()[0];
  EXPECT_NE(confetti->sceneObject().GetComponent<ParticleSystem>(), nullptr);
  EXPECT_EQ(confetti->localPosition(), Vector3::zero());
  EXPECT_EQ(confetti->position(), (Vector3{3, 4, 5}));
}

// Built on the plain fixture, because FxTest already owns an FXManager and a second one would
// destroy itself.
TEST_F(GameplayTest, EffectsManagerGivesTheFadeImageItsFirstColourAndHidesIt) {
  SceneObject* img = world.CreateObject("Fade");
  auto* image = img->AddComponent<FadeImage>();
  SceneObject* o = world.CreateObject("FX");
  o->SetActive(false);  // as a template builds it: fields first, then creation
  auto* fx = o->AddComponent<FXManager>();
  fx->m_fadeImg = image;
  fx->m_fadeColors = {Color(0.2f, 0.3f, 0.4f, 1.0f), Color(1, 1, 1, 1)};
  o->SetActive(true);
  EXPECT_EQ(FXManager::Instance(), fx);
  EXPECT_EQ(image->color(), Color(0.2f, 0.3f, 0.4f, 1.0f));
  EXPECT_FALSE(img->activeSelf());
}

TEST_F(FxTest, ShakeRequestsReachTheShakeSeam) {
  auto* helper = world.CreateObject("shake")->AddComponent<ScreenShakeHelper>();
  fx->m_screenShakeHelper = helper;
  CameraShake::Reset();
  int requested = -1;
  auto s = CameraShake::onRequested().Subscribe([&](const ShakeRequest& r) { requested = r.preset; });
  fx->ShakeScreen(2);
  EXPECT_EQ(requested, 2);
  EXPECT_FLOAT_EQ(CameraShake::active().back().values.amplitude, 0.6f);
  // The shake is sampled at chosen times without stepping the world: it moves the camera 10 ms in
  // and has died out completely after one second.
  EXPECT_GT(CameraShake::Offset(Time::timeAsDouble() + 0.01).magnitude(), 0.0f);
  EXPECT_EQ(CameraShake::Offset(Time::timeAsDouble() + 1.0), Vector3::zero());
  // The handler writes to a local variable, so it must be unsubscribed before the test returns.
  CameraShake::onRequested().Unsubscribe(s);
}

}  // namespace
}  // namespace Nubra::Testing
