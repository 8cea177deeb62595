/*
 * Drives the car controller through world steps and compares its driving flag, body drag, wheel
 * and body angles, speed and worn model with fixed numbers. The tests share one pattern: put down
 * ground, make a car, run steps so it settles, start driving with Init() or the level start event,
 * change one thing and step again before reading. Level events and the equip event are global
 * notifications, so a test raises them directly instead of running a level. Each expected value
 * therefore depends on how many 1/60 s steps came before it.
 */
#include <cmath>

#include "app/core/GameDatas.h"
#include "gameplay/car/CarModel.h"
#include "tests/gameplay/car/GameplayFixture.h"

namespace Nubra::Testing {
namespace {

using DrivingStateTest = GameplayTest;

TEST_F(DrivingStateTest, CarsStartDrivingAtLevelStartOrAtOnceWhenMadeDuringPlay) {
  struct Case {
    const char* what;
    bool player;
    GameState state;
    bool initAtOnce;
  };
  const Case cases[] = {
      {"player in the menu", true, GameState::InMenu, false},
      {"player made during play", true, GameState::InGame, false},  // always waits for the start
      {"computer car in the menu", false, GameState::InMenu, false},
      {"computer car made during play", false, GameState::InGame, true},
  };
  Ground();
  for (const Case& c : cases) {
    // Set before the car is made, because the game state at creation decides whether a computer
    // car starts at once.
    services.gameState = c.state;
    SphereCarController* car = Car({0, 0.3f, 0}, c.player);
    // A Ref turns empty once its object is destroyed, which a plain pointer could not show. The
    // ASSERT_FALSE below relies on that.
    Ref<SceneObject> obj = &car->sceneObject();
    Steps(1);
    EXPECT_EQ(car->m_isInit, c.initAtOnce) << c.what;
    GameManager::onLevelStart.Invoke();
    EXPECT_TRUE(car->m_isInit) << c.what;
    obj->SetActive(false);
    EXPECT_FALSE(car->m_isInit) << c.what << ": disabling stops the driving";
    Destroy(obj.get());
    Steps(1);
    ASSERT_FALSE(obj);
    // A destroyed controller has left every notification.
    GameManager::onLevelStart.Invoke();
    // None of these calls checks a value. A handler that a destroyed controller had left behind
    // would run here on an object that no longer exists.
    GameManager::onLevelEnd.Invoke(true);
    GameManager::onRevive.Invoke();
    GameDatas::onEquipUnlockableContent.Invoke(UnlockableContent{});
  }
}

TEST_F(DrivingStateTest, DragIsOneWhileStoppedGroundDragOnTheGroundAirDragInTheAir) {
  Ground();
  SphereCarController* car = Car();
  car->SetMoveInput({0, 1});
  // The input is already full forward during these steps, so the drag of 1 shows that input alone
  // does not begin driving; Init() does.
  Steps(30);
  EXPECT_FLOAT_EQ(car->carRB()->drag(), 1.0f) << "before the level starts";
  car->Init();
  Steps(30);
  ASSERT_TRUE(car->IsGrounded());
  EXPECT_FLOAT_EQ(car->carRB()->drag(), 3.0f);
  // From 30 m up, two steps (1/30 s) are far too short to fall back, so the car is surely airborne
  // when the drag is read.
  car->carRB()->SetPosition({0, 30, 0});
  Steps(2);
  ASSERT_FALSE(car->IsGrounded());
  EXPECT_FLOAT_EQ(car->carRB()->drag(), 0.01f);
  GameManager::onLevelEnd.Invoke(true);
  Steps(1);
  EXPECT_FLOAT_EQ(car->carRB()->drag(), 1.0f) << "after the level end";
}

TEST_F(DrivingStateTest, SteeringTurnsTheFrontWheelsLeansTheBodyAndSpinsTheWheels) {
  Ground();
  SphereCarController* car = Car();
  car->Init();
  Steps(30);
  car->SetMoveInput({1, 0});
  Steps(120);  // the easings (5 and 4 per second) have all but arrived
  for (auto& w : car->m_directiveWheels)
    EXPECT_NEAR(w->transform().localEulerAngles().y, 40.0f, 0.5f) << "steered by input x times 40 degrees";
  // The last wheel in the list stands for the unsteered ones: its own transform must keep the
  // identity rotation while the front wheels turn.
  Wheel* rear = car->m_allWheels.back().get();
  EXPECT_NEAR(Quaternion::Angle(rear->transform().localRotation(), Quaternion::identity()), 0.0f, 1e-3f);
  // The body leans by the model's 5 degrees per unit of sideways input (plus tiny
  // quaternion components of its own orientation).
  float roll = car->m_carBody->transform().localEulerAngles().z;
  EXPECT_NEAR(roll, 5.0f, 0.3f);
  car->SetMoveInput({-1, 0});
  Steps(120);
  // Euler angles read back in the range 0 to 360, so a lean of -5 degrees appears as 355.
  EXPECT_NEAR(car->m_carBody->transform().localEulerAngles().z, 355.0f, 0.3f);

  // Each frame every wheel model turns about its own x axis by ten times the forward speed.
  // Slowed down so that one frame's turn reads unambiguously.
  car->SetMoveInput({0, 0});
  car->carRB()->SetVelocity(car->forward() * 0.5f);
  // Clears the spin left over from two seconds of steering each way, so that the wheel's turn is
  // measured on a car moving straight.
  car->carRB()->SetAngularVelocity({});
  SceneObject* model = rear->wheelModel.get();
  Quaternion before = model->transform().localRotation();
  Steps(1);
  ASSERT_GT(car->currentSpeed, 0.5f);
  // An angle between two rotations cannot exceed 180 degrees. Below a speed of 10 the turn stays
  // under 100 degrees (a speed of 4 gives 40), so the comparison below cannot wrap round.
  ASSERT_LT(car->currentSpeed, 10.0f);
  EXPECT_NEAR(Quaternion::Angle(before, model->transform().localRotation()), car->currentSpeed * 10.0f, 0.5f);
}

TEST_F(DrivingStateTest, PushAndSteeringTorqueDoNotDependOnTheMass) {
  Ground();
  // The two cars stand 20 m apart, so neither pushes the other while they are compared.
  SphereCarController* light = Car({-10, 0.3f, 0});
  SphereCarController* heavy = Car({10, 0.3f, 0});
  Steps(1);
  // Twice the default model's 100. It is set after the first step, since a model brings its own
  // mass and would replace a value set before it.
  heavy->carRB()->SetMass(200.0f);
  for (SphereCarController* c : {light, heavy}) c->Init();
  Steps(60);
  for (SphereCarController* c : {light, heavy}) c->SetMoveInput({0.5f, 1});
  Steps(60);
  EXPECT_NEAR(heavy->currentSpeed, light->currentSpeed, 0.05f * light->currentSpeed);
  EXPECT_NEAR(heavy->transform().eulerAngles().y, light->transform().eulerAngles().y, 2.0f);
  // Without this check two cars that did not turn at all would also agree on their heading.
  EXPECT_GT(light->transform().eulerAngles().y, 5.0f);
}

TEST_F(DrivingStateTest, ACarDisabledDuringItsAccelerationRampComesBackAtFullPush) {
  Ground();
  SphereCarController* car = Car();
  car->Init();
  Steps(10);
  GameManager::onRevive.Invoke();
  // 30 steps are 0.5 s of the 4 s that smoothAccelDuration() returns, an eighth of the ramp, so
  // the push must still be under half of its full 60.
  Steps(30);
  ASSERT_LT(car->m_moveSpeed, 30.0f);
  // Disabling cuts the ramp short. Enabling must set the full push itself, or the car would keep
  // the partial value.
  car->sceneObject().SetActive(false);
  car->sceneObject().SetActive(true);
  EXPECT_FLOAT_EQ(car->m_moveSpeed, 60.0f);
}

TEST_F(DrivingStateTest, EquippingACarRebuildsThePlayersModelOtherContentDoesNot) {
  nlohmann::json heavy = Strip(Load("gameplay/car_model_default"));
  // Index 0 is the first component left after Strip(), so this relies on the car model's own
  // component coming first in the template.
  heavy["components"][0]["mass"] = 250;
  heavy["components"][0]["m_maxSpeed"] = 30;
  lib.Add("test/heavy_model", heavy, "test/heavy_model");
  lib.Validate();
  Ground();
  SphereCarController* car = Car();
  Steps(1);
  ASSERT_FLOAT_EQ(car->carRB()->mass(), 100.0f);
  // Only changes what currentCarModel() will answer. The car keeps its old model until the equip
  // event arrives.
  services.wornCarModel = TemplateRef{"test/heavy_model"};

  UnlockableContent other;
  other.unlockableContentType = UnlockableContentType::TYPE2;
  GameDatas::onEquipUnlockableContent.Invoke(other);
  Steps(1);
  EXPECT_FLOAT_EQ(car->carRB()->mass(), 100.0f) << "only a car changes the model";

  GameDatas::onEquipUnlockableContent.Invoke(UnlockableContent{});
  Steps(1);
  EXPECT_FLOAT_EQ(car->carRB()->mass(), 250.0f);
  EXPECT_FLOAT_EQ(car->m_moveSpeed, 30.0f);
  // Top speed is push over ground drag, less one step of push: 30 / 3 - 30 / 60 = 9.5.
  EXPECT_NEAR(car->maxSpeed, 30.0f / 3.0f - kDt * 30.0f, 1e-4f);
  auto shown = [&] {
    int n = 0;
    // Counts by the child's own active flag, so a replaced model that is kept but hidden is not
    // counted.
    for (Transform* t : car->m_carModelParent->transform().children()) n += t->sceneObject().activeSelf() ? 1 : 0;
    return n;
  };
  EXPECT_EQ(shown(), 1) << "the old model is hidden";
  for (auto& w : car->m_allWheels) EXPECT_EQ(w->bodyRB.get(), car->carRB());

  // Back to the first car: its hidden model shows again, nothing new is built.
  services.wornCarModel = TemplateRef{};
  GameDatas::onEquipUnlockableContent.Invoke(UnlockableContent{});
  Steps(1);
  EXPECT_FLOAT_EQ(car->carRB()->mass(), 100.0f);
  // Two children are the first model and the heavy one. A third would mean that switching back had
  // built a copy.
  EXPECT_EQ(car->m_carModelParent->transform().children().size(), 2u);
  EXPECT_EQ(shown(), 1);
  for (auto& w : car->m_allWheels) {
    EXPECT_EQ(w->bodyRB.get(), car->carRB());
    EXPECT_TRUE(w->sceneObject().activeInHierarchy());
  }
}

}  // namespace
}  // namespace Nubra::Testing
