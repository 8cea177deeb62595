// Police and traffic: the pool by threat (also rises raised while the level is made), model
// choice, agent speed, the ram fallback and the boost, parking by game state, the helicopter
// and the traffic speed floor.
#include <set>

#include "ChaseFixture.h"
#include "app/core/ApplicationManager.h"
#include "gameplay/flow/GameManager.h"
#include "gameplay/flow/Level.h"
#include "gameplay/police/CopsCarManager.h"
#include "gameplay/police/Helicopter.h"
#include "gameplay/police/NpcCarFollower.h"
#include "gameplay/police/PoliceCarAgent.h"
#include "gameplay/police/PoliceCarFollower.h"
#include "gameplay/police/PoliceModule.h"
#include "gameplay/roads/SpawnPoint.h"
#include "platform/camera/Camera.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/RigidBody.h"
#include "platform/runtime/Random.h"

namespace Nubra::Testing {
namespace {

// Fixture for police and traffic on top of ChaseTest: it adds the police templates to the shared
// library and gives the tests two builders. LevelWithPolice makes a level root holding a pool and
// a helicopter, with no cars placed by hand. PoliceCar places a single car on its own spawn point
// without a level or a pool. Both builders run the world for a step or two before they return, so
// callers get objects that have already started.
class Police : public ChaseTest {
 protected:
  void SetUp() override {
    ChaseTest::SetUp();
    RegisterPoliceTypes(types);
    for (const char* id : {"police/police_car", "police/police_agent", "police/police_model_patrol",
                           "police/police_model_interceptor", "police/helicopter"})
      lib.Add(id, Strip(Load(id)), id);
    lib.Validate();
    PlaySettings::DefaultTemplates().copsSkins = {TemplateRef{"police/police_model_patrol"},
                                                  TemplateRef{"police/police_model_interceptor"}};
  }
  // The default threat lives in the application config, which outlasts a test. It goes back to 0
  // here so that a level made by a later test doesn't start at a raised threat.
  void TearDown() override {
    ApplicationManager::config().game.defaultThreatLevel = 0;
    ChaseTest::TearDown();
  }
  // A level root with its police pool and helicopter; `poolFirst` builds the pool before
  // the level component exists.
  CopsCarManager* LevelWithPolice(bool poolFirst) {
    SceneObject* root = world.CreateObject("Level");
    SceneObject* pool = world.CreateObject("Police", &root->transform());
    SceneObject* heli = lib.Instantiate("police/helicopter", &root->transform(), {0, -50, 0}, Quaternion::identity());
    // The same call runs before or after Level is added, so the two orders differ in nothing but
    // the moment the pool component appears.
    auto add = [&] { return pool->AddComponent<CopsCarManager>(); };
    CopsCarManager* cops = nullptr;
    if (poolFirst) cops = add();
    root->AddComponent<Level>();
    if (!poolFirst) cops = add();
    // The helicopter is handed over before the first step, so a pool that takes up threat rises
    // during that step already has it.
    cops->m_helicopter = heli->GetComponent<Helicopter>();
    Steps(1);
    return cops;
  }
  PoliceCarFollower* PoliceCar(Vector3 at) {
    // The car is created first and gets a step of its own before SetToSpawner puts it on the spawn
    // point; the second step lets that placement take effect. Each call makes a new spawn point,
    // which stays in the world when a test destroys the car.
    SpawnPoint* s = world.CreateObject("Spawn")->AddComponent<SpawnPoint>();
    s->spawnPointType = E_SpawnPointType::PoliceCar;
    s->transform().SetPosition(at);
    SceneObject* o = lib.Instantiate("police/police_car", nullptr, at, Quaternion::identity());
    auto* f = o->GetComponent<PoliceCarFollower>();
    Steps(1);
    f->SetToSpawner(s);
    Steps(1);
    return f;
  }
};

// The highest index is 1 up to threat 2, then 2 at threats 3 and 4, then 3 from threat 5, and it
// is cut to models - 1. Threat 9 with 4 models gives 3, with 2 models 1 and with a single model 0.
TEST_F(Police, ModelsWidenWithTheThreatAndNeverPassTheLast) {
  struct Case {
    int threat, models, highest;
  } cases[] = {{0, 4, 1}, {2, 4, 1}, {3, 4, 2}, {4, 4, 2}, {5, 4, 3}, {9, 4, 3}, {9, 2, 1}, {9, 1, 0}};
  for (const Case& c : cases) {
    // The set is ordered, so its first and last elements are the lowest and highest index drawn.
    // The draw is random, hence 200 tries: both ends of the range must turn up at least once.
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) seen.insert(PoliceCarFollower::CarModelIndex(c.threat, c.models));
    EXPECT_EQ(*seen.begin(), 0);
    EXPECT_EQ(*seen.rbegin(), c.highest) << "threat " << c.threat << ", " << c.models << " models";
  }
}

// Top speeds from 40 to 55 map onto 15 to 20, and it is the amount added to 15 that is rounded,
// not the final speed. 47.5 is half way: 2.5 rounds to 2 and gives 17, while rounding 17.5 itself
// would give 18. 50.5 adds 3.5, which rounds to 4 and gives 19. Outside the range the ends hold.
TEST_F(Police, AgentSpeedFollowsThePlayersTopSpeedByWholeStepsTiesToEven) {
  struct Case {
    float top, speed;
  } cases[] = {{30, 15}, {40, 15}, {47.5f, 17}, {50.5f, 19}, {55, 20}, {80, 20}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(PoliceCarAgent::AgentSpeedFor(c.top, 15, 20, 40, 55), c.speed) << c.top;
}

TEST_F(Police, EachThreatRiseAllowsOneMoreCarUpToTheLimitWhateverTheCreationOrder) {
  // This must be set before the level is made. A starting threat of 3 counts as three rises, so
  // the pool begins with 1 + 3 = 4 cars.
  ApplicationManager::config().game.defaultThreatLevel = 3;
  for (bool poolFirst : {true, false}) {
    CopsCarManager* cops = LevelWithPolice(poolFirst);
    EXPECT_FLOAT_EQ(cops->currentCopsAmount(), 4) << (poolFirst ? "pool first" : "level first");
    Level* level = cops->GetComponentInParent<Level>();
    // Six of these eight rises bring the amount from 4 to 10; the last two must change nothing.
    for (int i = 0; i < 8; ++i) level->IncreaseThreatLevel();
    EXPECT_FLOAT_EQ(cops->currentCopsAmount(), 10);  // the 9th rise brings the 10th car
    EXPECT_EQ(cops->AllowMore(3), 0);
    // The first level and its pool have to be gone before the second pass builds the other order.
    Destroy(&level->sceneObject());
    Steps(1);
  }
}

TEST_F(Police, TheHelicopterFliesFromThreatThree) {
  Car({0, 0.3f, 0});
  CopsCarManager* cops = LevelWithPolice(false);
  Helicopter* heli = cops->m_helicopter.get();
  // The threat is passed straight to the pool, so the passes counted below come from these three
  // calls and not from a level's own rises.
  cops->IncreasePoliceThreat(1);
  cops->IncreasePoliceThreat(2);
  EXPECT_EQ(heli->passes(), 0);
  cops->IncreasePoliceThreat(3);
  EXPECT_EQ(heli->passes(), 1);
  EXPECT_TRUE(heli->passing());
  EXPECT_NEAR(Vector3::Distance(heli->pos1(), heli->pos2()), 60.0f, 1e-3f);
  // The path takes 60 / 20 = 3 s, which leaves a second for the climb to the resting height
  // checked below.
  Seconds(4);  // 60 m at 20 m/s, then the climb
  EXPECT_FALSE(heli->passing());
  EXPECT_NEAR(heli->transform().position().y, 5.0f, 0.1f);
  // A pass stopped half way stays where it was stopped.
  heli->Play();
  // One second at 20 m/s is a third of the way along the path, so Stop is called while the pass is
  // clearly under way.
  Seconds(1);
  EXPECT_NEAR(Vector3::Distance(heli->transform().position(), heli->pos1()), 20.0f, 1.0f);
  heli->Stop();
  EXPECT_FALSE(heli->passing());
  const Vector3 held = heli->transform().position();
  Seconds(1);
  EXPECT_EQ(heli->transform().position(), held);
}

// A fresh car is placed for each state. Three of the states send it to the void, while EndGame
// leaves it on the road just as InGame does.
TEST_F(Police, PoliceCarsParkForTheMenuAndTheFinisherButStayForTheEndOfGame) {
  City();
  Car({0, 0.3f, -60});
  struct Case {
    GameState state;
    bool parked;
  } cases[] = {{GameState::InGame, false},
               {GameState::EndGame, false},
               {GameState::InMenu, true},
               {GameState::InFinisher, true},
               {GameState::InShop, true}};
  for (const Case& c : cases) {
    PoliceCarFollower* f = PoliceCar({3, 0.5f, -20});
    // The car must be out of the void before the state changes, or the parked cases would pass
    // without anything having been parked.
    EXPECT_FALSE(f->isInVoid());
    EXPECT_GE(f->modelIndex(), 0);
    services.gameState = c.state;
    Steps(2);
    EXPECT_EQ(f->isInVoid(), c.parked) << int(c.state);
    // Play is restored before the next car is made, so that its placement isn't affected by the
    // state just tested.
    services.gameState = GameState::InGame;
    Destroy(&f->sceneObject());
    Steps(1);
  }
}

TEST_F(Police, ARamByThePlayerHoldsTheCarBackThenItBoostsBehindThePlayer) {
  // A fixed seed makes the random choices the same on each run.
  Random::InitState(5);
  City();
  SphereCarController* player = Car({0, 0.3f, 0});
  // The visibility check at the end needs a main camera. This one stands above and behind the
  // player and looks at it, with the police car's starting point between them in view.
  SceneObject* camera = world.CreateObject("Camera");
  camera->SetTag("MainCamera");
  camera->AddComponent<Camera>();
  camera->transform().SetPosition({0, 30, -30});
  camera->transform().LookAt({0, 0, 0});
  PoliceCarFollower* f = PoliceCar({0, 0.5f, -15});
  Collision hit;
  hit.rigidBody = player->carRB();
  hit.collider = player->GetComponentInChildren<BoxCollider>();
  // The contact is handed over directly; the cars are 15 m apart and never have to touch.
  f->OnCollisionEnter(hit);
  EXPECT_FLOAT_EQ(f->magnitudeMult(), 0.7f);
  for (int i = 0; i < 45; ++i) {
    // The player's speed is set again before each step, so the cap stays at 0.7 x 10 = 7 m/s
    // whatever the physics does to the car.
    player->carRB()->SetVelocity({0, 0, 10});
    world.Step(kDt);
    // The first steps are left out while the cap takes hold, and the later ones because the hold
    // ends within the loop: the multiplier goes from 0.7 to 1.6.
    if (i > 2 && i < 25) {
      // Held to 0.7 x the player's speed, plus the one step of push that follows the cap.
      EXPECT_LE(f->carController()->carRB()->velocity().magnitude(),
                0.7f * 10.0f + f->carController()->m_moveSpeed * kDt * 1.5f)
          << i;
    }
  }
  EXPECT_TRUE(f->isVisible());
  EXPECT_FLOAT_EQ(f->magnitudeMult(), 1.6f);
}

// The agent reaches the chase point and waits there while its car, held fast, lags more
// than 3 m behind: 2.5 s later the agent is put back on the car, and not before.
TEST_F(Police, AnAgentWaitingAtTheChasePointForALaggingCarIsPutBackOnItAfter2Point5Seconds) {
  Random::InitState(5);
  City();
  Car({0, 0.3f, 0});
  PoliceCarFollower* f = PoliceCar({-3, 0.5f, -20});
  // Held fast by taking its push: the follower makes a kinematic car dynamic again in play.
  f->carController()->m_moveSpeed = 0;
  PoliceCarAgent* agent = f->policeAgent();
  // `waited` counts unbroken steps of waiting and `warps` the times the agent was put back.
  int waited = 0, warps = 0;
  Vector3 last = agent->transform().position();
  for (int i = 0; i < 300; ++i) {
    world.Step(kDt);
    const Vector3 now = agent->transform().position();
    const float toCar = Vector3::Distance(now, f->transform().position());
    // A warp is told from driving by its size: over 3 m in a single step, ending within half a
    // metre of the car.
    if (Vector3::Distance(now, last) > 3.0f && toCar < 0.5f) {
      ++warps;
      // One step of slack allows for where in the step the timer starts and ends.
      EXPECT_GE(waited, int(2.5f / kDt) - 1) << i;
      waited = 0;
    }
    // Updated after the warp check, so that the check still sees the count up to the step before.
    // Moving off the target or coming within 3 m starts it again from zero.
    waited = agent->hasReachTarget() && toCar > 3.0f ? waited + 1 : 0;
    last = now;
  }
  // Without a warp the check inside the loop would never run and the test would prove nothing.
  EXPECT_GE(warps, 1);
}

TEST_F(Police, AnAgentMadeAfterTheLevelEndedKeepsItsOwnSpeedOnRevive) {
  City();
  Car({0, 0.3f, -60});
  PoliceCarFollower* before = PoliceCar({3, 0.5f, -20});
  NavMeshAgent* a = before->agent();
  // Read before the level ends, because the event sets the agent's speed to 0.
  const float speed = a->speed();
  GameManager::onLevelEnd.Invoke(false);
  EXPECT_FLOAT_EQ(a->speed(), 0);
  // This car never heard the level end, so it has no stopped speed to restore; the revive must
  // leave its speed as it is.
  PoliceCarFollower* after = PoliceCar({-3, 0.5f, -20});
  const float own = after->agent()->speed();
  GameManager::onRevive.Invoke();
  EXPECT_FLOAT_EQ(a->speed(), speed);
  EXPECT_FLOAT_EQ(after->agent()->speed(), own);
  // Rules out the empty case in which the speed was 0 both before and after the revive.
  EXPECT_GT(own, 0);
}

// A traffic agent and a police agent out in the fog steer with the coarse search; once the
// player's car comes near they get the fine one back on the next look (every 0.1 s).
TEST_F(Police, CarAgentsFarFromThePlayerSteerCoarselyAndFinelyAgainWhenItComesNear) {
  for (const char* id :
       {"city/traffic_car", "city/traffic_agent", "city/traffic_model_black", "city/traffic_model_blue",
        "city/traffic_model_green", "city/traffic_model_orange", "city/traffic_model_taxi", "city/traffic_model_white"})
    lib.Add(id, Strip(Load(id)), id);
  lib.Validate();
  City();
  // The player starts 120 m from the police car and 130 m from the traffic car; the second case
  // brings it to 10 m and 20 m.
  SphereCarController* player = Car({0, 0.3f, -100});
  PoliceCarFollower* police = PoliceCar({3, 0.5f, 20});
  SpawnPoint* s = world.CreateObject("Spawn")->AddComponent<SpawnPoint>();
  s->transform().SetPosition({-3, 0.5f, 30});
  auto* traffic = lib.Instantiate("city/traffic_car", nullptr, {-3, 0.5f, 30}, Quaternion::identity())
                      ->GetComponent<NpcCarFollower>();
  ASSERT_TRUE(traffic);
  Steps(1);
  traffic->SetToSpawner(s);
  struct Case {
    Vector3 player;
    NavMeshAgent::Avoidance quality;
  } cases[] = {{{0, 0.3f, -100}, NavMeshAgent::Avoidance::Low}, {{0, 0.3f, 10}, NavMeshAgent::Avoidance::High}};
  for (const Case& c : cases) {
    player->carRB()->transform().SetPosition(c.player);
    Steps(4);
    // The list needs one element type, so both followers are cast to the base class that owns the
    // agent.
    for (AgentFollower* f : {static_cast<AgentFollower*>(police), static_cast<AgentFollower*>(traffic)}) {
      ASSERT_TRUE(f->agent() && f->agent()->isOnNavMesh());
      EXPECT_EQ(f->agent()->avoidance(), c.quality) << c.player.z;
    }
  }
}

// The cap is the larger of the agent's speed and 0.4, so a car whose agent stands still can still
// creep forward: 0 and 0.2 both give 0.4, while 5 stays 5.
TEST_F(Police, TrafficIsHeldToItsAgentsSpeedButNeverBelowTheFloor) {
  struct Case {
    float agent, cap;
  } cases[] = {{0, 0.4f}, {0.2f, 0.4f}, {0.4f, 0.4f}, {5, 5}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(NpcCarFollower::SpeedCap(c.agent), c.cap);
}

}  // namespace
}  // namespace Nubra::Testing
