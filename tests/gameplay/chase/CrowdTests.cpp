// The crowd: pool growth, the two passes and their frame breaks, running and fleeing or
// attacking, kills by the player and by other cars, respawn ahead of the car, rescues.
#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "ChaseFixture.h"
#include "gameplay/crowd/CrowdManager.h"
#include "gameplay/crowd/People.h"
#include "gameplay/crowd/PeopleToSave.h"
#include "gameplay/flow/GameManager.h"
#include "gameplay/flow/Level.h"
#include "platform/animation/Animator.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsScene.h"
#include "platform/physics/RigidBody.h"

namespace Nubra::Testing {
namespace {

// Each test gets the city, an FXManager and the player's car standing on the road at z = -60.
// Pedestrians come either from a CrowdManager through MakeCrowd, or singly from Person, outside
// any crowd.
class Crowd : public ChaseTest {
 protected:
  void SetUp() override {
    ChaseTest::SetUp();
    City();
    world.CreateObject("FX")->AddComponent<FXManager>();
    player = Car({0, 0.3f, -60});
    player->carRB()->SetKinematic(true);  // stands still unless a test moves it
  }
  // The step after creation lets the manager make its starting pedestrians, so the returned crowd
  // can be indexed at once. Settings that shape the crowd therefore have to be changed before this
  // call.
  CrowdManager* MakeCrowd() {
    auto* c = world.CreateObject("Crowd")->AddComponent<CrowdManager>();
    Steps(1);
    return c;
  }
  // Hands out the shared defaults for writing; ChaseTest::TearDown restores them.
  GameSettings& settings() { return PlaySettings::Defaults(); }
  // Moves the whole world on by one step before placing the pedestrian, so calling it twice also
  // gives the first one a step of its own.
  People* Person(Vector3 at) {
    SceneObject* o = lib.Instantiate("crowd/walker_red", nullptr, at, Quaternion::identity());
    Steps(1);
    auto* p = o->GetComponent<People>();
    p->ResetToPos(at);
    return p;
  }
  SphereCarController* player = nullptr;
};

TEST_F(Crowd, PassesBreakAfterMultiplesAndOnlyAfterIndexZeroBelowTheirSize) {
  struct Case {
    size_t index;
    int every;
    bool breaks;
  } cases[] = {{0, 10, true}, {5, 10, false}, {10, 10, true}, {20, 10, true},
               {0, 0, true},  {1, 0, false},  {29, 0, false}, {3, 1, true}};
  // With every = 10 the pass breaks after 0, 10 and 20 but not after 5. With every = 0 only index
  // 0 breaks, so the rest of the crowd is handled in one go, and every = 1 breaks after each
  // index.
  for (const Case& c : cases) EXPECT_EQ(CrowdManager::BreaksAfter(c.index, c.every), c.breaks) << c.index;
  // Growing from 10 to 60 means 50 additions over 120 s, one every 2.4 s. A target equal to the
  // start, or below it, leaves nothing to add and gives 0 instead of a division by zero or a
  // negative interval.
  EXPECT_FLOAT_EQ(CrowdManager::GrowthInterval(60, 10, 120), 2.4f);
  EXPECT_EQ(CrowdManager::GrowthInterval(10, 10, 120), 0.0f);
  EXPECT_EQ(CrowdManager::GrowthInterval(5, 10, 120), 0.0f);
}

TEST_F(Crowd, GrowsOneEvery24SecondsToTheFullSizeAt120Seconds) {
  CrowdManager* crowd = MakeCrowd();
  EXPECT_EQ(crowd->crowd().size(), 10u);
  GameManager::onLevelStart.Invoke();
  // 2.3 s is 69 steps, just short of the first addition at 2.4 s (72 steps); the next 0.2 s
  // crosses it.
  Seconds(2.3f);
  EXPECT_EQ(crowd->crowd().size(), 10u);
  Seconds(0.2f);
  EXPECT_EQ(crowd->crowd().size(), 11u);
  // By 119.9 s there have been 49 additions, the last at 49 x 2.4 = 117.6 s, so the size is 59.
  // The 50th is due at 120 s, inside the next 0.2 s, and growth then stops.
  Seconds(117.4f);  // 119.9 s
  EXPECT_EQ(crowd->crowd().size(), 59u);
  Seconds(0.2f);
  EXPECT_EQ(crowd->crowd().size(), 60u);
  Seconds(10);
  EXPECT_EQ(crowd->crowd().size(), 60u);
}

TEST_F(Crowd, ACrowdThatStartsEmptyAnimatesFromItsFirstPedestrianOn) {
  settings().pedestrianStartAmount = 0;
  settings().pedestrianAmount = 4;
  CrowdManager* crowd = MakeCrowd();
  // With nobody to animate the pass is idle after the manager's first step, so adding a pedestrian
  // has to start it. The call is made directly, without waiting for the growth timer.
  EXPECT_FALSE(crowd->animationPassRunning());
  crowd->InstantiatePeople();
  EXPECT_TRUE(crowd->animationPassRunning());
}

TEST_F(Crowd, TheAnimationPassTakesIndexZeroAloneThenASixthOfTheCrowdPerFrame) {
  settings().pedestrianStartAmount = 20;
  settings().pedestrianAmount = 60;  // 10 per frame
  auto* o = world.CreateObject("Crowd");
  auto* crowd = o->AddComponent<CrowdManager>();
  // Mark every animator before the pass first runs, then see who the pass reached.
  world.Step(kDt);
  auto reached = [&] {
    int n = 0;
    // A pedestrian whose Speed is no longer the -1 mark has been written by the pass since the
    // marking.
    for (auto& p : crowd->crowd())
      if (p->m_animator->GetFloat("Speed") >= 0) ++n;
    return n;
  };
  // Index 0 had its turn in the step above, before the marks went on, so it counts as unreached
  // until the pass comes round again.
  for (auto& p : crowd->crowd()) p->m_animator->SetFloat("Speed", -1);
  world.Step(kDt);
  EXPECT_EQ(reached(), 10);  // indexes 1 to 10
  world.Step(kDt);
  // This frame takes the last nine, indexes 11 to 19, and then index 0 of the next round, where
  // the pass breaks again: 10 + 9 + 1 = 20.
  EXPECT_EQ(reached(), 20);
}

TEST_F(Crowd, RunSpeedsComeFromTheHalfOpenIntegerRangeAndTheRunChanceDecides) {
  struct Case {
    int percent;
    bool none, all;
  } cases[] = {{0, true, false}, {99, false, true}, {50, false, false}};
  for (const Case& c : cases) {
    settings().probaRunPercent = c.percent;
    std::set<float> speeds;
    int runners = 0;
    // Sixty samples make a missing speed very unlikely: if the four are drawn evenly, the chance
    // that one of them never turns up is about 4 x 0.75^60, or one in several million.
    for (int i = 0; i < 60; ++i) {
      People* p = Person({-30, 0, float(i)});
      speeds.insert(p->runSpeed());
      runners += p->canRun() ? 1 : 0;
      Destroy(&p->sceneObject());
    }
    if (c.none) {
      EXPECT_EQ(runners, 0);
    }
    if (c.all) {
      EXPECT_EQ(runners, 60);
    }
    if (!c.none && !c.all) {
      EXPECT_TRUE(runners > 0 && runners < 60);
    }
    // The set must match exactly, so a fraction or a value outside 4 to 7 fails as surely as a
    // missing speed.
    EXPECT_EQ(speeds, (std::set<float>{4, 5, 6, 7}));
  }
}

TEST_F(Crowd, NoticingTheCarMakesAPedestrianFleeInNormalModeAndAttackInZombieMode) {
  settings().probaRunPercent = 99;
  for (PeopleMode mode : {PeopleMode::Normal, PeopleMode::Zombie}) {
    settings().peopleMode = mode;
    CrowdManager* crowd = MakeCrowd();
    People* p = crowd->crowd()[0].get();
    // About 14 m from the car at (0, -60), near enough to notice it.
    p->ResetToPos({-10, 0, -50});
    // Not before the level started.
    services.started = false;
    p->UpdatePeople();
    EXPECT_FALSE(p->fleeing());
    services.started = true;
    p->UpdatePeople();
    EXPECT_TRUE(p->fleeing());
    EXPECT_FLOAT_EQ(p->m_agent->speed(), p->runSpeed());
    Steps(2);
    const Vector3 d = p->m_agent->destination();
    if (mode == PeopleMode::Normal)
      EXPECT_GT(Vector3::Distance(d, player->position()), 30.0f);  // away from the car
    else
      EXPECT_LT(Vector3::Distance(d, player->position()), 2.0f);  // at it
    // The car stands on the road, so a running pedestrian's area mask must include Traffic as well
    // as pavement.
    EXPECT_EQ(p->m_agent->areaMask() & (1 << NavMesh::GetAreaFromName("Traffic")),
              1 << NavMesh::GetAreaFromName("Traffic"));
    // The next mode makes its own crowd; the step lets this one go first, so the two do not share
    // the world.
    Destroy(&crowd->sceneObject());
    Steps(1);
  }
}

TEST_F(Crowd, OnlyThePlayersKillPaysBuzzesAndCounts) {
  int counted = 0;
  auto sub = Listen(Level::onPeopleDie, [&] { ++counted; });
  services.moneyEarning = 2.7f;
  SphereCarController* traffic = Car({40, 0.3f, -60}, "NpcCar");
  Steps(1);
  People* a = Person({-20, 0, 0});
  People* b = Person({-20, 0, 10});
  // The haptics count belongs to the process rather than to this test's services, so the check
  // below compares with this reading.
  const int buzzes = Haptics::count(HapticPattern::LightImpact);
  // The other car's hit comes first, while all the counts are still zero: the pedestrian falls
  // like any other, but nothing is paid or counted.
  b->OnCarHit(traffic->sceneObject());
  EXPECT_EQ(services.moneyEvents, 0);
  EXPECT_EQ(counted, 0);
  EXPECT_EQ(b->state(), People::State::Ragdoll);
  a->OnCarHit(player->sceneObject());
  a->OnCarHit(player->sceneObject());  // already dead
  // An earning value of 2.7 pays 2: the fraction is dropped, not rounded to 3. The second hit on
  // the same body adds nothing.
  EXPECT_EQ(services.money, 2);
  EXPECT_EQ(services.lastType, MoneyEarningType::Kill);
  EXPECT_EQ(counted, 1);
  EXPECT_EQ(Haptics::count(HapticPattern::LightImpact), buzzes + 1);
  EXPECT_FALSE(a->alive());
  EXPECT_TRUE(a->m_mainRb->sceneObject().activeSelf());
  EXPECT_FALSE(a->m_agent->enabled());
  EXPECT_GT(a->m_mainRb->velocity().y, 10.0f);
  // Hits outside play are ignored.
  People* c = Person({-20, 0, 20});
  services.gameState = GameState::InMenu;
  c->OnCarHit(player->sceneObject());
  EXPECT_TRUE(c->alive());
}

TEST_F(Crowd, ARagdollDoesNotKnockOverTheNextPedestrianOnlyCarsDo) {
  People* a = Person({-20, 0, 0});
  People* b = Person({-20, 0, 0.5f});
  a->OnCarHit(player->sceneObject());
  // The two stand half a metre apart, so a third of a second is enough for the thrown limbs to
  // reach the neighbour.
  Steps(10);
  EXPECT_TRUE(b->alive());
}

TEST_F(Crowd, ACarDrivingIntoAPedestrianThrowsItAsJointedLimbsThatComeToRest) {
  People* p = Person({-20, 0, 0});
  SphereCarController* car = Car({-20, 0.3f, -8}, "NpcCar");
  Steps(1);
  std::vector<Joint*> joints;
  // The true asks for inactive objects too, which is needed because the ragdoll stays switched off
  // while the pedestrian is alive.
  p->m_mainRb->sceneObject().GetComponentsInChildren(joints, true);
  std::vector<RigidBody*> bodies;
  p->m_mainRb->sceneObject().GetComponentsInChildren(bodies, true);
  ASSERT_GE(joints.size(), 7u);  // head, arms, thighs on ball joints, knees on hinges
  // One body more than joints: each limb hangs on one joint, and the torso at the root has none.
  ASSERT_EQ(bodies.size(), joints.size() + 1);

  // Where each joint's anchor sits on its connected body, in the standing figure.
  auto anchorsOnConnected = [&] {
    // Takes the anchor to world space and then into the connected body's own space. For an intact
    // joint that point stays put however the figure tumbles, so any drift from the rest value is
    // the joint pulling apart.
    std::vector<Vector3> at;
    for (Joint* j : joints)
      at.push_back(j->m_connectedBody->transform().InverseTransformPoint(j->transform().TransformPoint(j->m_anchor)));
    return at;
  };
  const std::vector<Vector3> rest = anchorsOnConnected();
  std::vector<Quaternion> restTurn;
  for (RigidBody* b : bodies) restTurn.push_back(b->transform().localRotation());

  car->carRB()->SetVelocity({0, 0, 15});
  // At 15 m/s the car covers 0.5 m a step, so the 8 m between them takes at most 16 steps; 30
  // leaves room for it to slow down. The loop ends at the hit so that the flight is watched from
  // its start.
  for (int i = 0; i < 30 && p->alive(); ++i) Steps(1);
  ASSERT_FALSE(p->alive());  // the car's touch knocked it over
  EXPECT_EQ(p->state(), People::State::Ragdoll);
  Steps(2);
  for (Joint* j : joints) EXPECT_TRUE(j->connected()) << j->sceneObject().name();

  // In flight and after landing, every limb stays on its joint, and the limbs move apart
  // from the torso instead of keeping the standing pose as one rigid piece.
  float widest = 0;
  for (int i = 0; i < 150; ++i) {
    Steps(1);
    const std::vector<Vector3> now = anchorsOnConnected();
    for (size_t k = 0; k < joints.size(); ++k)
      ASSERT_LT(Vector3::Distance(now[k], rest[k]), 0.15f) << joints[k]->sceneObject().name() << " at step " << i;
    // Starts at 1 because bodies[0] is the torso itself, whose turning says nothing about the
    // limbs moving against it.
    for (size_t k = 1; k < bodies.size(); ++k)
      widest = std::max(widest, Quaternion::Angle(restTurn[k], bodies[k]->transform().localRotation()));
  }
  EXPECT_GT(widest, 10.0f);
  EXPECT_GT(p->position().z, 10.0f);  // thrown ahead of the car
  EXPECT_LT(p->position().y, 1.0f);   // lying on the ground, not below it
  EXPECT_GT(p->position().y, -0.2f);

  // At rest the whole figure sleeps.
  Seconds(6);
  for (RigidBody* b : bodies) EXPECT_TRUE(b->isSleeping()) << b->sceneObject().name();

  // Put back to life: the figure stands again, and the next fall starts from it.
  p->ResetToPos({-30, 0, 0});
  Steps(1);
  EXPECT_FALSE(p->m_mainRb->sceneObject().activeSelf());
  for (Joint* j : joints) EXPECT_FALSE(j->connected());
  p->OnCarHit(car->sceneObject());
  Steps(1);
  const std::vector<Vector3> again = anchorsOnConnected();
  for (size_t k = 0; k < joints.size(); ++k) EXPECT_LT(Vector3::Distance(again[k], rest[k]), 0.15f);
  for (size_t k = 1; k < bodies.size(); ++k)
    EXPECT_LT(Quaternion::Angle(restTurn[k], bodies[k]->transform().localRotation()), 10.0f);
}

TEST_F(Crowd, ADeadPedestrianBehindTheCarComesBackToLifeAheadOfIt) {
  const GameSettings& s = PlaySettings::Get();
  CrowdManager* crowd = MakeCrowd();
  People* p = crowd->crowd()[0].get();
  // Fifty metres behind the car, yet still on the navigation tile, which ends at z = -120.
  p->ResetToPos({-20, 0, -110});
  p->OnCarHit(player->sceneObject());
  Steps(3);
  const Vector3 centre = player->position() + player->forward() * float(s.spawnAheadDistance);
  // Guards the setup: if the settings changed so that the body lay within the respawn radius, the
  // checks below would no longer test a body left behind.
  ASSERT_GT(Vector3::Distance(centre, p->position()), float(s.respawnRadius));
  p->RefreshPos();
  EXPECT_TRUE(p->alive());
  EXPECT_EQ(p->state(), People::State::Animation);
  EXPECT_LE(Vector3::Distance(centre, p->position()), float(s.spawnRadius) + 2.0f);
  EXPECT_FLOAT_EQ(p->m_agent->speed(), 1.0f);
}

// Two pedestrians walking head-on near the player's car and two far from it: the near pair
// steers with the fine search, the far pair with the coarse one; both pairs sidestep each
// other and arrive. Then the car comes close to the far pair and they get the fine search.
TEST_F(Crowd, NearTheCarPeopleAvoidWithTheFineSearchFarFromItWithTheCoarseOneAndAllArrive) {
  // With a run chance of 0 nobody is a runner, so the near pair keeps to the destinations set
  // below instead of fleeing the car.
  settings().probaRunPercent = 0;
  settings().pedestrianStartAmount = settings().pedestrianAmount = 4;
  CrowdManager* crowd = MakeCrowd();
  struct Case {
    float z;  // the pair walks between z and z + 8, along x = -20
    NavMeshAgent::Avoidance quality;
  } cases[] = {{-50, NavMeshAgent::Avoidance::High}, {40, NavMeshAgent::Avoidance::Low}};
  std::vector<std::pair<People*, People*>> pairs;
  for (const Case& c : cases) {
    // pairs.size() is the number of pairs made so far, so the first pair takes crowd indexes 0 and
    // 1 and the second 2 and 3.
    People* a = crowd->crowd()[pairs.size() * 2].get();
    People* b = crowd->crowd()[pairs.size() * 2 + 1].get();
    a->ResetToPos({-20, 0, c.z});
    b->ResetToPos({-20, 0, c.z + 8});
    pairs.emplace_back(a, b);
  }
  Steps(2);
  for (size_t k = 0; k < pairs.size(); ++k) {
    auto [a, b] = pairs[k];
    EXPECT_EQ(a->m_agent->avoidance(), cases[k].quality) << k;
    EXPECT_EQ(b->m_agent->avoidance(), cases[k].quality) << k;
    // Each is sent to the other's starting point, which puts them on a collision course along the
    // same line.
    ASSERT_TRUE(a->m_agent->SetDestination({-20, 0, cases[k].z + 8}));
    ASSERT_TRUE(b->m_agent->SetDestination({-20, 0, cases[k].z}));
  }
  std::vector<float> closest(pairs.size(), 1e9f);
  std::vector<bool> arrivedA(pairs.size()), arrivedB(pairs.size());
  // 900 steps are 30 s, ample for 8 m even at the walking speed of 1 m/s. Arrival is remembered
  // once seen, since a pedestrian may walk on afterwards.
  for (int i = 0; i < 900; ++i) {
    Steps(1);
    for (size_t k = 0; k < pairs.size(); ++k) {
      auto [a, b] = pairs[k];
      closest[k] = std::min(closest[k], Vector3::Distance(a->position(), b->position()));
      arrivedA[k] = arrivedA[k] || Vector3::Distance(a->position(), {-20, 0, cases[k].z + 8}) < 1.5f;
      arrivedB[k] = arrivedB[k] || Vector3::Distance(b->position(), {-20, 0, cases[k].z}) < 1.5f;
    }
  }
  for (size_t k = 0; k < pairs.size(); ++k) {
    // The distance is between centres, so staying above two radii means the pair did not overlap
    // at the end of any step.
    EXPECT_GT(closest[k], 2 * pairs[k].first->m_agent->m_radius) << k;
    EXPECT_TRUE(arrivedA[k] && arrivedB[k]) << k;
  }
  player->carRB()->transform().SetPosition({-10, 0.3f, 30});
  Steps(2);
  EXPECT_EQ(pairs[1].first->m_agent->avoidance(), NavMeshAgent::Avoidance::High);
  EXPECT_EQ(pairs[0].first->m_agent->avoidance(), NavMeshAgent::Avoidance::Low);
}

TEST_F(Crowd, ARescuePaysOnceHoweverOftenTheCarComesBack) {
  SceneObject* o = world.CreateObject("Rescue");
  auto* save = o->AddComponent<PeopleToSave>();
  save->m_peopleToSave = world.CreateObject("Person", &o->transform());
  Steps(1);
  Collider* car = player->GetComponentInChildren<BoxCollider>();
  // The trigger is called by hand with the player's collider: twice at once, then again 1.5 s
  // later. The money is read only after a further 1.5 s, so a late second payment would show as 20
  // and two events.
  save->OnTriggerEnter(*car);
  save->OnTriggerEnter(*car);
  Seconds(1.5f);
  save->OnTriggerEnter(*car);
  Seconds(1.5f);
  EXPECT_EQ(services.money, 10);
  EXPECT_EQ(services.moneyEvents, 1);
  EXPECT_EQ(services.lastType, MoneyEarningType::CarDestroyed);
}

}  // namespace
}  // namespace Nubra::Testing
