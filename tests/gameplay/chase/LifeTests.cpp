// Lives of cars: damage stages, collision damage by speed, invulnerability, the death paths
// and the armour upgrade.
#include "ChaseFixture.h"
#include "app/core/GameDatas.h"
#include "gameplay/flow/GameManager.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/RigidBody.h"

namespace Nubra::Testing {
namespace {

class Life : public ChaseTest {
 protected:
  LifeHandler* LifeOf(SphereCarController* car) { return car->GetComponent<LifeHandler>(); }
  // A contact as the life handler of `self` sees it, from `other`'s body.
  void Hit(SphereCarController* self, SphereCarController* other) {
    Collision c;
    c.rigidBody = other->carRB();
    c.collider = other->GetComponentInChildren<BoxCollider>();
    ASSERT_NE(c.collider, nullptr);
    LifeOf(self)->OnCollisionEnter(c);
  }
};

TEST_F(Life, DamageStagesFollowTheLifeSegments) {
  struct Case {
    float life, max;
    int effects, stage;
  } cases[] = {{10, 10, 3, -1}, {7, 10, 3, 0}, {4, 10, 3, 1},         {1, 10, 3, 2},
               {0, 10, 3, -1},  {5, 0, 3, -1}, {INFINITY, 10, 3, -1}, {5, 10, 0, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(LifeHandler::DamageStage(c.life, c.max, c.effects), c.stage) << c.life << "/" << c.max;
}

TEST_F(Life, APooledCarMadeAfterTheLevelLoadedGetsItsLifeAndSmokes) {
  Ground();
  SphereCarController* car = Car({0, 0.3f, 0}, "NpcCar");
  Steps(2);
  LifeHandler* life = LifeOf(car);
  EXPECT_FLOAT_EQ(life->currentMaxLife(), life->defaultMaxLife);
  life->TakeDamage(life->defaultMaxLife * 0.3f, true);
  ParticleSystem* lightest = car->carModel()->damageParticles[0].get();
  ASSERT_NE(lightest, nullptr);
  EXPECT_TRUE(lightest->isPlaying());
}

TEST_F(Life, APoliceRamHurtsThePlayerByWhoWasFasterOnceIn05Seconds) {
  Ground();
  struct Case {
    float player, police, damage;
  } cases[] = {{10, 12, 1.0f}, {12, 10, 0.35f}};
  for (const Case& c : cases) {
    SphereCarController* player = Car({0, 0.3f, 0});
    SphereCarController* police = Car({0, 0.3f, 10}, "PoliceCar");
    Steps(2);
    player->carRB()->SetVelocity({0, 0, c.player});
    police->carRB()->SetVelocity({0, 0, c.police});
    const float before = LifeOf(player)->currentLife();
    Hit(player, police);
    EXPECT_NEAR(before - LifeOf(player)->currentLife(), c.damage, 1e-4f);
    Hit(player, police);  // within the invulnerability
    EXPECT_NEAR(before - LifeOf(player)->currentLife(), c.damage, 1e-4f);
    Seconds(0.6f);
    LifeOf(player)->TakeSawDamage();
    EXPECT_NEAR(before - LifeOf(player)->currentLife(), c.damage + 0.3f, 1e-4f);
    Destroy(&player->sceneObject());
    Destroy(&police->sceneObject());
    Steps(1);
  }
}

TEST_F(Life, ThePlayerRammingAComputerCarIsNeverBlocked) {
  Ground();
  SphereCarController* player = Car({0, 0.3f, 0});
  SphereCarController* traffic = Car({0, 0.3f, 10}, "NpcCar");
  Steps(2);
  Hit(traffic, player);
  Seconds(0.3f);  // apart in between: a separate ram
  Hit(traffic, player);
  EXPECT_FLOAT_EQ(LifeOf(traffic)->currentLife(), LifeOf(traffic)->defaultMaxLife - 2.0f);
}

// Counts the contact starts its car hears from the player's car.
struct PlayerContactStarts : Component {
  PlayerContactStarts() : Component(Steps::Frame) {}
  int count = 0;
  void OnCollisionEnter(const Collision& c) override { count += c.sceneObject().CompareTag("Player"); }
};

// The player's car has several colliders, and each pair that starts touching reports its own
// contact start; a ram is still one hit. Head-on, several pairs start touching in one step,
// and the cars may bounce apart for a few steps and touch again.
TEST_F(Life, EachRamOfThePlayersCarCostsOneCarDamage) {
  Ground();
  const float ram = PlaySettings::Get().carDamage;
  SphereCarController* player = Car({0, 0.3f, 0});
  SphereCarController* traffic = Car({0, 0.3f, 12}, "NpcCar");
  LifeHandler* life = LifeOf(traffic);
  life->defaultMaxLife = 3 * ram;
  auto* starts = traffic->sceneObject().AddComponent<PlayerContactStarts>();
  Steps(2);
  ASSERT_FLOAT_EQ(life->currentLife(), 3 * ram);
  for (int n = 1; n <= 3; ++n) {
    traffic->carRB()->SetPosition({0, 0.3f, 12});
    traffic->carRB()->SetRotation(Quaternion::Euler(0, 180, 0));  // it drives ahead: head-on
    traffic->carRB()->SetVelocity({});
    player->carRB()->SetPosition({0, 0.3f, 0});
    player->carRB()->SetRotation(Quaternion::identity());
    player->carRB()->SetVelocity({0, 0, 12});
    const int before = starts->count;
    for (int frame = 0; frame < 60 && starts->count == before; ++frame) Steps(1);
    ASSERT_GT(starts->count, before) << "ram " << n << " never touched";
    if (n == 1) {
      EXPECT_GT(starts->count - before, 1) << "the fault needs more than one pair of colliders to touch";
    }
    // Pushed together for a moment, then taken apart before the driving car bumps again.
    Steps(5);
    EXPECT_NEAR(life->currentLife(), (3 - n) * ram, 1e-4f) << "ram " << n;
    EXPECT_EQ(services.carsDestroyed, n == 3 ? 1 : 0) << "ram " << n;
  }
}

TEST_F(Life, DeathPathsByKindOfCarRunOnce) {
  Ground();
  services.moneyEarning = 3.5f;
  SphereCarController* traffic = Car({0, 0.3f, 0}, "NpcCar");
  SphereCarController* police = Car({10, 0.3f, 0}, "PoliceCar");
  SphereCarController* player = Car({20, 0.3f, 0});
  Steps(2);
  LifeOf(traffic)->TakeDamage(100, true);
  LifeOf(police)->TakeDamage(100, true);
  Steps(3);
  EXPECT_EQ(services.money, 7);  // 2 x 3.5, the traffic car only
  EXPECT_EQ(services.lastType, MoneyEarningType::CarDestroyed);
  EXPECT_EQ(services.carsDestroyed, 1);
  EXPECT_FALSE(traffic->canMove);
  EXPECT_FALSE(police->canMove);
  EXPECT_EQ(services.failed, 0);
  // Outside play the player's death waits for the game to come back.
  services.gameState = GameState::InMenu;
  LifeOf(player)->TakeDamage(100, false);
  Steps(3);
  EXPECT_EQ(services.failed, 0);
  services.gameState = GameState::InGame;
  Steps(3);
  EXPECT_EQ(services.failed, 1);
  services.gameState = GameState::InGame;
  Steps(3);
  EXPECT_EQ(services.failed, 1);
  EXPECT_EQ(services.money, 7);
}

// Parking a car gives it back its motion before a new placement restores its life; it must
// not die again every frame in between.
TEST_F(Life, ADeadCarGivenBackItsMotionDiesAgainOnlyAfterItsLifeReturns) {
  Ground();
  SphereCarController* police = Car({0, 0.3f, 0}, "PoliceCar");
  Steps(2);
  int deaths = 0;
  ScopedSubscription counted = Listen(LifeHandler::onCarDestroyed, [&](int, int) { ++deaths; });
  LifeOf(police)->TakeDamage(100, true);
  Steps(3);
  EXPECT_EQ(deaths, 1);
  police->canMove = true;  // parked in the void
  Steps(5);
  EXPECT_EQ(deaths, 1);
  LifeOf(police)->SetCurrentLife(LifeOf(police)->defaultMaxLife);  // placed again
  LifeOf(police)->TakeDamage(100, true);
  Steps(3);
  EXPECT_EQ(deaths, 2);
}

TEST_F(Life, AppliedArmourRaisesThePlayersMaximumLifeWhateverPaidForIt) {
  Ground();
  SphereCarController* player = Car({0, 0.3f, 0});
  SphereCarController* traffic = Car({10, 0.3f, 0}, "NpcCar");
  Steps(2);
  LifeHandler* life = LifeOf(player);
  life->TakeDamage(4, false);
  services.armour = 3;
  // A rewarded video and a purchase both end in the upgrade being applied.
  GameDatas::onUpgradeApplied.Invoke(UpgradeType::Weapon);
  EXPECT_FLOAT_EQ(life->currentMaxLife(), 10);
  GameDatas::onUpgradeApplied.Invoke(UpgradeType::Armour);
  EXPECT_FLOAT_EQ(life->currentMaxLife(), 13);
  EXPECT_FLOAT_EQ(life->currentLife(), 13);
  EXPECT_FLOAT_EQ(LifeOf(traffic)->currentMaxLife(), LifeOf(traffic)->defaultMaxLife);
  // A revive heals to the raised maximum.
  life->TakeDamage(5, false);
  GameManager::onRevive.Invoke();
  EXPECT_FLOAT_EQ(life->currentLife(), 13);
}

}  // namespace
}  // namespace Nubra::Testing
