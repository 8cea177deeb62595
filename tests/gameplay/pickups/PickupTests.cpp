// The street pickups with the player's car: taken only in play (also when the car already
// stands in one as play starts), told once a moment after they were taken, gone after
// their shrink with their burst outliving them; a key is laid only while it is useful.
#include <gtest/gtest.h>

#include "gameplay/flow/Level.h"
#include "gameplay/pickups/ChunkPickups.h"
#include "gameplay/pickups/Collectible.h"
#include "gameplay/pickups/LyingKeys.h"
#include "gameplay/pickups/PickupsModule.h"
#include "platform/effects/ParticleSystem.h"
#include "tests/gameplay/car/GameplayFixture.h"

namespace Nubra::Testing {
namespace {

class PickupTest : public GameplayTest {
 protected:
  void SetUp() override {
    GameplayTest::SetUp();
    Layers::Define(9, "Pickups");
    RegisterPickupsTypes(types);
    // Without the renderers (not drawn here), the pickup's reference to its model goes too.
    for (const char* id : {"gameplay/pickups/key", "gameplay/pickups/cash"}) {
      nlohmann::json tree = Strip(Load(id));
      for (auto& c : tree["components"]) c.erase("m_renderer");
      lib.Add(id, tree, id);
    }
    lib.Validate();
  }
  void TearDown() override {
    Level::onKeyCollected.Clear();
    Level::onSoftCurrencyCollected.Clear();
    GameplayTest::TearDown();
  }
};

TEST_F(PickupTest, APickupIsTakenInPlayOnceAndToldAMomentLaterWhileItsBurstOutlivesIt) {
  struct Case {
    const char* id;
    Platform::Event<>* event;
  } cases[] = {{"gameplay/pickups/key", &CollectibleKey::onKeyCollected()},
               {"gameplay/pickups/cash", &CollectibleSoftCurrency::onSoftCurrencyCollected()}};
  Ground();
  float x = 0;
  for (const Case& c : cases) {
    // A car of its own for each pickup: a car at rest long enough sleeps and meets no new trigger.
    SphereCarController* car = Car({x += 20, 0.3f, 0});
    car->Init();
    Steps(30);
    int told = 0;
    auto sub = Listen(*c.event, [&] { ++told; });
    services.gameState = GameState::InMenu;
    SceneObject* o = lib.Instantiate(c.id, nullptr, car->position() - Vector3{0, 0.3f, 0}, Quaternion::identity());
    ASSERT_TRUE(o) << c.id;
    Ref<SceneObject> pickup = o;
    Ref<ParticleSystem> burst = o->transform().Find("Burst")->sceneObject().GetComponent<ParticleSystem>();
    Steps(10);
    EXPECT_TRUE(pickup) << c.id << ": not taken outside play";
    EXPECT_FALSE(pickup->GetComponent<Collectible>()->collected());
    services.gameState = GameState::InGame;  // the car already stands in it
    Steps(2);
    ASSERT_TRUE(pickup);
    EXPECT_TRUE(pickup->GetComponent<Collectible>()->collected()) << c.id;
    EXPECT_EQ(told, 0) << c.id << ": told 0.15 s after it was taken";
    Steps(9);  // 0.15 s
    EXPECT_EQ(told, 1) << c.id;
    Steps(30);
    EXPECT_EQ(told, 1) << c.id << ": the car staying in its trigger takes it once";
    EXPECT_FALSE(pickup) << c.id << ": gone after its shrink";
    ASSERT_TRUE(burst) << c.id << ": the burst outlives the pickup";
    EXPECT_GT(burst->particleCount(), 0);
    Steps(240);
    EXPECT_FALSE(burst) << c.id << ": the burst goes with its particles";
  }
}

TEST_F(PickupTest, ANonPlayerCarDrivesThroughAPickup) {
  Ground();
  SphereCarController* other = Car({0, 0.3f, 0}, false);
  other->Init();
  Steps(30);
  int told = 0;
  auto sub = Listen(CollectibleKey::onKeyCollected(), [&] { ++told; });
  Ref<SceneObject> key =
      lib.Instantiate("gameplay/pickups/key", nullptr, other->position() - Vector3{0, 0.3f, 0}, Quaternion::identity());
  Steps(30);
  EXPECT_TRUE(key);
  EXPECT_EQ(told, 0);
}

TEST_F(PickupTest, TheLyingKeysAreTheLiveKeysNotTakenNorOnTheirWayOut) {
  Ground();
  SphereCarController* car = Car({0, 0.3f, 0});
  car->Init();
  Steps(30);
  services.gameState = GameState::InGame;
  auto key = [&](float x) {
    return lib.Instantiate("gameplay/pickups/key", nullptr, {x, 0, 0}, Quaternion::identity());
  };
  SceneObject* hidden = key(40);
  SceneObject* going = key(50);
  key(60);
  lib.Instantiate("gameplay/pickups/cash", nullptr, {70, 0, 0}, Quaternion::identity());
  Steps(1);
  LyingKeys& keys = world.Subsystem<LyingKeys>();
  EXPECT_EQ(keys.Uncollected(), 3);
  hidden->SetActive(false);
  EXPECT_EQ(keys.Uncollected(), 2) << "a key out of the streets";
  Destroy(going);
  EXPECT_EQ(keys.Uncollected(), 1) << "a key being destroyed no longer counts";
  Steps(1);
  EXPECT_EQ(keys.Uncollected(), 1);
  hidden->SetActive(true);
  EXPECT_EQ(keys.Uncollected(), 2);
  lib.Instantiate("gameplay/pickups/key", nullptr, car->position() - Vector3{0, 0.3f, 0}, Quaternion::identity());
  Steps(2);
  EXPECT_EQ(keys.Uncollected(), 2) << "the key under the car is taken and does not count";
  Steps(60);
  EXPECT_EQ(keys.Uncollected(), 2);
}

TEST(ChunkKeys, AKeyIsLaidOnlyWhileTheSlotsHaveRoomForIt) {
  struct Case {
    int saved, found, lying, useful;
  } cases[] = {{0, 0, 0, 3}, {2, 0, 0, 1}, {1, 1, 1, 0}, {3, 0, 0, 0}, {2, 2, 0, 0}, {0, 1, 0, 2}};
  for (const Case& c : cases)
    EXPECT_EQ(ChunkPickups::KeysStillUseful(c.saved, c.found, c.lying), c.useful)
        << c.saved << " saved, " << c.found << " found, " << c.lying << " lying";
}

}  // namespace
}  // namespace Nubra::Testing
