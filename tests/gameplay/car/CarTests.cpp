#include <cmath>

#include "gameplay/car/CarModel.h"
#include "platform/effects/ParticleSystem.h"
#include "tests/gameplay/car/GameplayFixture.h"

namespace Nubra::Testing {
namespace {

using CarTest = GameplayTest;

TEST_F(CarTest, ModelSetsPushMassAndReferenceTopSpeed) {
  Ground();
  SphereCarController* car = Car();
  Steps(1);
  ASSERT_NE(car->carModel(), nullptr);
  EXPECT_FLOAT_EQ(car->m_moveSpeed, 60.0f);
  EXPECT_FLOAT_EQ(car->carRB()->mass(), 100.0f);
  EXPECT_NEAR(car->maxSpeed, 60.0f / 3.0f - kDt * 60.0f, 1e-4f);
  for (auto& w : car->m_allWheels) EXPECT_FLOAT_EQ(w->stiffness, 2000.0f);
}

// The kind of car comes from the tag in one place, and with it every rule that differs
// between the player's car and the computer's.
TEST(CarKindTest, TagsNameTheKindAndTheKindDecidesTheRules) {
  struct Case {
    const char* tag;
    CarKind kind;
    bool player;
    bool computer;
    bool slowFreeTurn;
  };
  const Case cases[] = {
      {"Player", CarKind::Player, true, false, false},   {"NpcCar", CarKind::Traffic, false, true, false},
      {"PoliceCar", CarKind::Police, false, true, true}, {"Untagged", CarKind::Other, false, false, false},
      {"player", CarKind::Other, false, false, false},
  };
  for (const Case& c : cases) {
    CarKind kind = CarKindOfTag(c.tag);
    EXPECT_EQ(kind, c.kind) << c.tag;
    EXPECT_EQ(IsComputerCar(kind), c.computer) << c.tag;
    CarRules r = RulesOf(kind);
    for (bool rule : {r.wearsEquippedModel, r.waitsForLevelStart, r.feelsSkidHaptics, r.collectsPickups,
                      r.sparksOnCarHits, r.respawnsOnRevive})
      EXPECT_EQ(rule, c.player) << c.tag;
    EXPECT_EQ(r.slowFreeTurn, c.slowFreeTurn) << c.tag;
  }
}

// Any driver fills the one move input; the controller drives the same whoever it is.
struct ScriptedDriver : Component {
  ScriptedDriver() : Component(Steps::Physics) {}
  Vector2 input;
  void OnPhysicsStep() override { GetComponent<SphereCarController>()->SetMoveInput(input); }
};

TEST_F(CarTest, ACarDrivesTheSameWhateverDriverFillsItsInput) {
  Ground();
  SphereCarController* byPlayer = Car({0, 0.3f, 0});
  SphereCarController* byScript = Car({20, 0.3f, 0});
  byScript->sceneObject().AddComponent<ScriptedDriver>()->input = {0.5f, 1};
  byPlayer->Init();
  byScript->Init();
  for (int i = 0; i < 90; ++i) {
    Steps(1);  // the scripted driver runs after the controller: its input counts from the next step
    byPlayer->SetMoveInput({0.5f, 1});
  }
  EXPECT_EQ(byScript->moveInput(), (Vector2{0.5f, 1}));
  EXPECT_NEAR(byScript->position().x - 20, byPlayer->position().x, 0.05f);
  EXPECT_NEAR(byScript->position().z, byPlayer->position().z, 0.05f);
  EXPECT_GT(byPlayer->position().z, 2.0f);
}

// The top speed divides the push by the ground drag: a car template whose drags would
// make it infinite or negative stops the start, naming the field.
TEST_F(CarTest, AGroundDragOfZeroOrANegativeDragIsRefusedAtLoad) {
  const std::pair<const char*, const char*> cases[] = {
      {R"("m_groundDrag": 0)", "m_groundDrag must be above 0"},
      {R"("m_groundDrag": -2)", "m_groundDrag must be above 0"},
      {R"("m_airDrag": -0.5)", "m_airDrag must be 0 or more"},
  };
  for (auto [fields, expected] : cases) {
    TemplateLibrary library(types);
    library.Add("bad_car",
                nlohmann::json::parse(std::string(R"({"name": "Car", "components": [
        {"type": "SphereCarController", )") +
                                      fields + "}]}"),
                "bad_car.json");
    try {
      library.Validate();
      ADD_FAILURE() << fields << " was accepted";
    } catch (const TemplateError& e) {
      EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("bad_car.json"), std::string::npos) << e.what();
    }
  }
}

TEST_F(CarTest, SpringsHoldTheBodyAtTheirRestCompressionAndGroundIt) {
  Ground();
  SphereCarController* car = Car();
  car->Init();
  Steps(180);
  EXPECT_TRUE(car->IsGrounded());
  for (auto& w : car->m_allWheels) EXPECT_TRUE(w->isGrounded);
  // Four springs carry m g: each compressed by m g / (4 k) from a 0.5 m travel whose top
  // sits 0.3 m above the car's origin.
  float rest = 0.5f - 100.0f * 9.81f / (4.0f * 2000.0f) - 0.3f;
  EXPECT_NEAR(car->position().y, rest, 0.03f);
  // The first grounded wheel takes the model's air pull; in the air every wheel lets go.
  EXPECT_FLOAT_EQ(car->m_allWheels[0]->gravity, 500.0f);
  car->carRB()->SetPosition({0, 30, 0});
  Steps(2);
  EXPECT_FALSE(car->IsGrounded());
  for (auto& w : car->m_allWheels) EXPECT_FLOAT_EQ(w->gravity, 0.0f);
}

TEST_F(CarTest, WheelsPushOnlyInPlay) {
  Ground();
  services.gameState = GameState::InMenu;
  SphereCarController* car = Car();
  Steps(120);
  for (auto& w : car->m_allWheels) {
    EXPECT_FALSE(w->isGrounded);
    // Out of play the wheel collider rests at the bottom of the travel and carries the car.
    EXPECT_NEAR(w->wheelCollider->transform().position().y, w->bottomPoint->transform().position().y, 1e-4f);
  }
  EXPECT_NEAR(car->position().y, 0.5f, 0.03f);
  // In play it moves to the top of the travel, and back to the bottom when play ends.
  for (GameState state : {GameState::InGame, GameState::InMenu, GameState::InGame}) {
    services.gameState = state;
    Steps(2);
    for (auto& w : car->m_allWheels) {
      const SceneObject* point = state == GameState::InGame ? w->topPoint.get() : w->bottomPoint.get();
      EXPECT_NEAR(Vector3::Distance(w->wheelCollider->transform().position(), point->transform().position()), 0, 1e-4f);
    }
  }
}

TEST_F(CarTest, ReverseNeedsAClearPullDownAndHoldsUntilTheInputComesBack) {
  Ground();
  SphereCarController* car = Car();
  car->Init();
  Steps(60);
  struct Case {
    Vector2 input;
    int expected;
  };
  const Case cases[] = {
      {{0.0f, -0.3f}, 1},                        // not far enough down
      {{0.3f, -0.9f}, 1},                        // too much sideways
      {{0.1f, -0.5f}, -1},                       // reverse
      {{0.5f, -0.2f}, -1},                       // held while y stays at or below -0.1
      {{0.0f, -0.1f}, -1}, {{0.0f, -0.05f}, 1},  // back above -0.1: forward
  };
  for (const Case& c : cases) {
    car->SetMoveInput(c.input);
    Steps(1);
    EXPECT_EQ(car->moveForward, c.expected) << c.input.x << "," << c.input.y;
  }
}

TEST_F(CarTest, DrivesForwardAndTurnsWithTheInput) {
  Ground();
  SphereCarController* car = Car();
  car->Init();
  car->SetMoveInput({0, 1});
  Steps(120);
  EXPECT_GT(car->position().z, 10.0f);
  EXPECT_GT(car->currentSpeed, 10.0f);
  car->SetMoveInput({1, 1});
  Steps(60);
  EXPECT_GT(car->transform().eulerAngles().y, 20.0f);
}

TEST_F(CarTest, RoofTestRightsACarOnItsRoofWithinASecondAndLeavesAnUprightCarAlone) {
  Ground();
  SphereCarController* upright = Car({-10, 0.3f, 0});
  SphereCarController* flipped = Car({10, 1.0f, 0});
  flipped->carRB()->SetRotation(Quaternion::Euler(0, 0, 180));
  Steps(20);
  EXPECT_FALSE(upright->isRighting());
  EXPECT_TRUE(flipped->isRighting());
  Steps(60);
  EXPECT_GT(Vector3::Dot(flipped->transform().up(), Vector3::up()), 0.95f);
  EXPECT_FALSE(upright->isRighting());
  EXPECT_GT(Vector3::Dot(upright->transform().up(), Vector3::up()), 0.99f);
}

// Under a bridge (a Ground slab just above the roof) an upright car is left as it is,
// heading kept; an overturned car under the same bridge is still righted.
TEST_F(CarTest, UnderAnOverhangOnlyAnOverturnedCarIsRighted) {
  Ground();
  SceneObject* bridge = world.CreateObject("Bridge");
  bridge->SetLayer(1);
  bridge->transform().SetPosition({0, 1.15f, 0});
  bridge->AddComponent<BoxCollider>()->m_size = {60, 0.4f, 8};
  SphereCarController* upright = Car({-10, 0.3f, 0});
  upright->carRB()->SetRotation(Quaternion::Euler(0, 30, 0));
  SphereCarController* flipped = Car({10, 0.6f, 0});
  flipped->carRB()->SetRotation(Quaternion::Euler(0, 0, 180));
  for (int i = 0; i < 80; ++i) {
    if (i == 5) {
      ASSERT_TRUE(Physics::Raycast(upright->position(), upright->transform().up(), 1.0f, upright->m_groundLayer))
          << "the bridge is within the roof test's reach";
    }
    Steps(1);
    ASSERT_FALSE(upright->isRighting()) << "step " << i;
  }
  EXPECT_NEAR(upright->transform().eulerAngles().y, 30.0f, 1.0f);
  EXPECT_GT(Vector3::Dot(upright->transform().up(), Vector3::up()), 0.99f);
  EXPECT_GT(Vector3::Dot(flipped->transform().up(), Vector3::up()), 0.95f);
}

struct PickupCase {
  const char* tag;
  int level;
  int expected;
};

TEST_F(CarTest, PickupsPayByTheMoneyUpgradeOnceEachEvenWhenSeveralCarCollidersEnter) {
  const PickupCase cases[] = {{"Money", 0, 2}, {"Money", 3, 8}, {"MoneySuitCase", 0, 5}, {"MoneySuitCase", 3, 20},
                              {"Gold", 0, 3},  {"Gold", 3, 12}, {"Diamond", 0, 4},       {"Diamond", 3, 16}};
  Ground();
  SphereCarController* car = Car();
  car->Init();
  Steps(30);
  for (const PickupCase& c : cases) {
    services.money = services.grabs = 0;
    services.moneyEarningLevel = c.level;
    // Big enough to swallow the body and all four wheel colliders in the same step.
    Ref<SceneObject> pickup = Trigger(c.tag, car->position() + Vector3{0, 0.4f, 0}, {4, 3, 6});
    Steps(2);
    EXPECT_EQ(services.money, c.expected) << c.tag << " at level " << c.level;
    EXPECT_EQ(services.grabs, 1) << c.tag;
    EXPECT_FALSE(pickup) << "the pickup is removed";
  }
}

// The shipped pickups carry a burst: taking one plays it where the pickup was, and the
// burst outlives the pickup until its particles are gone.
TEST_F(CarTest, ATakenPickupPlaysItsBurstWhichOutlivesIt) {
  Layers::Define(9, "Pickups");
  for (const char* id :
       {"gameplay/pickups/money", "gameplay/pickups/suitcase", "gameplay/pickups/gold", "gameplay/pickups/diamond"})
    lib.Add(id, Strip(Load(id)), id);
  lib.Validate();
  Ground();
  SphereCarController* car = Car();
  car->Init();
  Steps(30);
  int paid = 0;
  for (const char* id :
       {"gameplay/pickups/money", "gameplay/pickups/suitcase", "gameplay/pickups/gold", "gameplay/pickups/diamond"}) {
    SceneObject* o = lib.Instantiate(id, nullptr, car->position() - Vector3{0, 0.3f, 0}, Quaternion::identity());
    ASSERT_TRUE(o) << id;
    Ref<SceneObject> pickup = o;
    Ref<ParticleSystem> burst = o->GetComponentInChildren<ParticleSystem>(true);
    ASSERT_TRUE(burst) << id;
    EXPECT_FALSE(burst->isPlaying()) << id << ": waits for the car";
    Steps(2);
    EXPECT_FALSE(pickup) << id << " is taken";
    EXPECT_GT(services.money, paid) << id << " pays";
    paid = services.money;
    ASSERT_TRUE(burst) << id << ": the burst outlives the pickup";
    EXPECT_GT(burst->particleCount(), 0) << id;
    Steps(120);
    EXPECT_FALSE(burst) << id << ": gone once its particles are";
  }
}

TEST_F(CarTest, PickupsAndWaterCountOnlyInPlay) {
  Ground();
  SphereCarController* car = Car();
  Steps(30);
  services.gameState = GameState::InMenu;
  Ref<SceneObject> coin = Trigger("Money", car->position(), {4, 3, 6});
  Trigger("Water", car->position(), {4, 3, 6});
  Steps(3);
  EXPECT_EQ(services.money, 0);
  EXPECT_EQ(services.failed, 0);
  EXPECT_TRUE(car->canMove);
  EXPECT_TRUE(coin);

  // Back in play, the next contact counts: leave the zones and come back.
  services.gameState = GameState::InGame;
  car->carRB()->SetPosition({0, 0.3f, 40});
  Steps(3);
  car->carRB()->SetPosition({0, 0.3f, 0});
  Steps(3);
  EXPECT_EQ(services.failed, 1);
  EXPECT_FALSE(car->canMove);
  car->carRB()->SetPosition({0, 0.3f, 40});
  Steps(3);
  car->carRB()->SetPosition({0, 0.3f, 0});
  Steps(3);
  EXPECT_EQ(services.failed, 1) << "the level fails once";
}

TEST_F(CarTest, APlayerCarThatFellOutOfTheCityEndsTheLevelOnceAndOnlyInPlay) {
  Ground();
  SphereCarController* car = Car();
  Steps(10);
  services.gameState = GameState::InMenu;
  car->carRB()->SetPosition({0, SphereCarController::kFallenOutHeight - 5, 0});
  Steps(2);
  EXPECT_EQ(services.failed, 0);
  EXPECT_TRUE(car->canMove);
  services.gameState = GameState::InGame;
  car->carRB()->SetPosition({0, SphereCarController::kFallenOutHeight - 5, 0});
  Steps(2);
  EXPECT_EQ(services.failed, 1);
  EXPECT_FALSE(car->canMove);
  Steps(10);
  EXPECT_EQ(services.failed, 1) << "the level fails once";
}

TEST_F(CarTest, ReviveRampsThePushFromZeroAndASecondReviveStillEndsAtFullSpeed) {
  Ground();
  services.accelDuration = 1.0f;
  services.chunk = {5, 0, 5};
  SphereCarController* car = Car();
  car->Init();
  Steps(10);
  GameManager::onLevelEnd.Invoke(false);
  EXPECT_FALSE(car->canMove);
  GameManager::onRevive.Invoke();
  EXPECT_TRUE(car->canMove);
  Steps(1);
  EXPECT_NEAR(car->position().x, 5.0f, 0.1f);  // the chunk position plus the revive offset
  Steps(29);
  EXPECT_NEAR(car->m_moveSpeed, 60.0f * 0.5f, 60.0f * 0.05f);
  // A second revive while the push is still low: a new ramp that reaches the full push.
  GameManager::onRevive.Invoke();
  Steps(30);
  EXPECT_NEAR(car->m_moveSpeed, 30.0f, 3.0f);
  Steps(40);
  EXPECT_FLOAT_EQ(car->m_moveSpeed, 60.0f);
}

TEST_F(CarTest, SkidTrailsAndTheirHapticOnlyForThePlayersCar) {
  Ground();
  SceneObject* fxObj = world.CreateObject("FX");
  FXManager* fx = fxObj->AddComponent<FXManager>();
  SphereCarController* player = Car({-20, 0.3f, 0});
  SphereCarController* npc = Car({20, 0.3f, 0}, false);
  player->Init();
  npc->Init();
  Steps(60);
  float before = fx->m_currentVibrationSpamTime;
  // A fast slide sideways: both cars skid.
  npc->carRB()->SetVelocity({15, 0, 0});
  Steps(2);
  EXPECT_TRUE(npc->m_turnVibration);
  EXPECT_TRUE(npc->m_wheelTrails[0]->emitting());
  EXPECT_FLOAT_EQ(fx->m_currentVibrationSpamTime, before) << "computer cars ask for no haptic";
  player->carRB()->SetVelocity({15, 0, 0});
  Steps(2);
  EXPECT_TRUE(player->m_turnVibration);
  EXPECT_GT(fx->m_currentVibrationSpamTime, before);
  Steps(120);
  EXPECT_FALSE(player->m_wheelTrails[0]->emitting());
}

TEST_F(CarTest, CollisionWithATrafficCarSpawnsSparksOnThePlayer) {
  Ground();
  services.sparksRef = {"gameplay/fx/sparks"};
  world.CreateObject("FX")->AddComponent<FXManager>();
  SphereCarController* car = Car();
  car->Init();
  SceneObject* npc = world.CreateObject("npc");
  npc->SetTag("NpcCar");
  npc->transform().SetPosition({0, 0.8f, 8});
  npc->AddComponent<BoxCollider>()->m_size = {2, 1.5f, 4};
  npc->AddComponent<RigidBody>()->SetMass(300);
  car->SetMoveInput({0, 1});
  bool sparked = false;
  for (int i = 0; i < 120 && !sparked; ++i) {
    Steps(1);
    std::vector<ParticleSystem*> sparks;
    car->sceneObject().GetComponentsInChildren(sparks);
    sparked = !sparks.empty();
  }
  EXPECT_TRUE(sparked);
}

}  // namespace
}  // namespace Nubra::Testing

namespace Nubra::Testing {
namespace {

TEST_F(GameplayTest, FreeDirectionCarsTurnTowardTheInputPoliceAtATenthOfTheirTurnSpeed) {
  Ground();
  SphereCarController* police = Car({-10, 0.3f, 0}, false);
  police->sceneObject().SetTag("PoliceCar");
  SphereCarController* other = Car({10, 0.3f, 0}, false);
  for (SphereCarController* c : {police, other}) {
    c->m_autoForward = false;
    c->Init();
  }
  Steps(30);
  for (SphereCarController* c : {police, other}) c->SetMoveInput({1, 0});  // toward +x: a yaw of 90°
  Steps(1);
  // One step eases by step × f of the way: f = turn speed (4) × 0.1 for police, 4 for others.
  EXPECT_NEAR(other->transform().eulerAngles().y, 90.0f * kDt * 4.0f, 1.0f);
  EXPECT_NEAR(police->transform().eulerAngles().y, 90.0f * kDt * 0.4f, 0.2f);
  Steps(120);
  EXPECT_NEAR(other->transform().eulerAngles().y, 90.0f, 2.0f);
  EXPECT_GT(other->position().x, 15.0f) << "pushes along its facing while grounded";
}

}  // namespace
}  // namespace Nubra::Testing
