// The full default level frame: a 3 x 3 city, 60 pedestrians, the traffic pool, the
// police pool filled to its limit and the helicopter, against Bullet stepping the same
// number of bodies directly in the same run; the crowd's share of the frame; heap
// allocations per steady frame; resident memory over an hour of simulated play.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "gameplay/car/SphereCarController.h"
#include "gameplay/crowd/CrowdManager.h"
#include "gameplay/damage/PlaySettings.h"
#include "gameplay/flow/GameManager.h"
#include "gameplay/flow/Level.h"
#include "gameplay/police/CopsCarManager.h"
#include "gameplay/police/Helicopter.h"
#include "gameplay/roads/AgentFollower.h"
#include "platform/host/Host.h"
#include "platform/io/AtomicFile.h"
#include "platform/io/Paths.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/runtime/Layers.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"
#include "platform/templates/TemplateLibrary.h"
#include "tools/modules/AllModules.h"

namespace {

namespace fs = std::filesystem;
using namespace Platform;
using namespace Nubra;
using Clock = std::chrono::steady_clock;

constexpr float kDt = 1.0f / 60.0f;
constexpr float kLane = -36.5f;

double Ms(Clock::time_point since) { return std::chrono::duration<double, std::milli>(Clock::now() - since).count(); }

long ResidentKb() {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

// The game's systems and the first level, played, with the crowd and the police full.
struct Chase {
  Host host;
  Level* level = nullptr;
  SphereCarController* car = nullptr;
  CrowdManager* crowd = nullptr;
  CopsCarManager* police = nullptr;
  Helicopter* helicopter = nullptr;
  float x = 0;
  int frame = 0;

  Chase() {
    RegisterAllModules(host);
    fs::path data = fs::path(NUBRA_SOURCE_DIR) / "data";
    Paths::SetDataPath(data);
    host.LoadLayersAndTemplates(data);
    // Without the application root the catalogue's pedestrians and police models stand in.
    auto& t = PlaySettings::DefaultTemplates();
    for (const char* id : {"crowd/walker_red", "crowd/walker_yellow", "crowd/walker_blue", "crowd/walker_green"})
      t.people.push_back(TemplateRef{id});
    for (const char* id : {"police/police_model_patrol", "police/police_model_interceptor", "police/police_model_suv",
                           "police/police_model_swat"})
      t.copsSkins.push_back(TemplateRef{id});
    World& world = host.world();
    world.MakeCurrent();
    world.clock().fixedDeltaTime = kDt;
    // The play is chaotic (who dies decides how many ragdolls are awake), so a change is
    // best judged over several seeds: NUBRA_CHASE_SEED picks another one.
    const char* seed = std::getenv("NUBRA_CHASE_SEED");
    Random::InitState(seed ? uint32_t(std::strtoul(seed, nullptr, 10)) : 11u);
    host.templates().Instantiate("gameplay/game");
    SceneObject* o = host.templates().Instantiate("levels/level_01");
    level = o->GetComponent<Level>();
    car = level->player.get();
    Step(30);
    GameManager* gm = GameManager::Instance();
    gm->SetGameState(GameState::InGame);
    level->StartGame();
    GameManager::onLevelStart.Invoke();
    car->Init();
    crowd = CrowdManager::Instance();
    std::vector<CopsCarManager*> pools;
    level->sceneObject().GetComponentsInChildren(pools);
    police = pools.empty() ? nullptr : pools.front();
    helicopter = police ? police->m_helicopter.get() : nullptr;
    while (crowd && int(crowd->crowd().size()) < PlaySettings::Get().pedestrianAmount) crowd->InstantiatePeople();
    for (int i = 0; i < 12 && police; ++i) {
      police->AllowMore(1);
      Step(20);
    }
    Step(120);
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      // The car holds its lane; a helicopter pass every ten seconds.
      car->transform().SetPosition({x, 0.6f, kLane});
      if (helicopter && ++frame % 600 == 0) helicopter->Play();
      host.world().Step(kDt);
    }
  }
  // The level's bodies as Bullet holds them: moving, asleep (a ragdoll at rest), and fixed.
  struct Bodies {
    int awake = 0, sleeping = 0, fixed = 0;
  };
  Bodies Count() {
    std::vector<RigidBody*> bodies;
    std::vector<Collider*> colliders;
    host.world().FindObjectsOfType(bodies);
    host.world().FindObjectsOfType(colliders);
    Bodies n;
    for (RigidBody* b : bodies)
      if (!b->isKinematic()) ++(b->isSleeping() ? n.sleeping : n.awake);
    for (Collider* c : colliders) n.fixed += c->attachedRigidBody() ? 0 : 1;
    return n;
  }
};

// Bullet alone with as many car-like bodies and static boxes as the level holds; the
// level's sleeping bodies sleep here too, as a lying ragdoll costs the level little.
struct BulletScene {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btBoxShape ground{btVector3(120, 0.5f, 120)};
  btBoxShape block{btVector3(2, 3, 2)};
  btBoxShape body{btVector3(0.8f, 0.4f, 1.7f)};
  std::vector<std::unique_ptr<btRigidBody>> objects;
  std::vector<btRigidBody*> moving;

  btRigidBody* Add(btCollisionShape* s, float mass, btVector3 at) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) s->calculateLocalInertia(mass, inertia);
    auto b = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, s, inertia));
    b->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    world.addRigidBody(b.get());
    objects.push_back(std::move(b));
    return objects.back().get();
  }
  BulletScene(int dynamicBodies, int sleepingBodies, int staticColliders) {
    world.setGravity(btVector3(0, -9.81f, 0));
    Add(&ground, 0, {0, -0.5f, 0});
    for (int i = 1; i < staticColliders; ++i) Add(&block, 0, {float(i % 40) * 6 - 120, 3, float(i / 40) * 6 - 120});
    for (int i = 0; i < dynamicBodies; ++i) {
      btRigidBody* b = Add(&body, 100, {float(i % 8) * 5 - 20, 0.6f, float(i / 8) * 7 - 20});
      b->setActivationState(DISABLE_DEACTIVATION);
      moving.push_back(b);
    }
    for (int i = 0; i < sleepingBodies; ++i)
      Add(&body, 100, {float(i % 20) * 5 - 50, 0.4f, -30 - float(i / 20) * 5})->setActivationState(ISLAND_SLEEPING);
  }
  ~BulletScene() {
    for (auto& o : objects) world.removeRigidBody(o.get());
  }
  // Each body is pushed along its own axis, the push turning round every two seconds
  // (the first turn after one), so it runs back and forth over 15 m at up to 15 m/s like a
  // car in the streets, and stays on the ground and in contact with it for the whole window.
  // A push that never turned ran the bodies off the ground within 300 steps, and Bullet
  // then stepped free-falling boxes that touch nothing.
  void Step() {
    constexpr int kTurn = 120;
    const float push = ((step + kTurn / 2) / kTurn) % 2 == 0 ? 1500.0f : -1500.0f;
    ++step;
    for (btRigidBody* b : moving) b->applyCentralForce(b->getWorldTransform().getBasis() * btVector3(0, 0, push));
    world.stepSimulation(kDt, 0, kDt);
  }
  // The pushed bodies still resting on the ground (their centre within a metre of it).
  int OnGround() const {
    int n = 0;
    for (const btRigidBody* b : moving) {
      const float y = b->getWorldTransform().getOrigin().y();
      n += y > 0 && y < 1 ? 1 : 0;
    }
    return n;
  }
  // Pairs of bodies in contact at the end of the window.
  int Touching() {
    int n = 0;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i)
      n += dispatcher.getManifoldByIndexInternal(i)->getNumContacts() > 0;
    return n;
  }
  int step = 0;
};

void BM_ChaseLevelFrame(benchmark::State& state) {
  Chase chase;
  const bool withCrowd = state.range(0) != 0;
  if (!withCrowd && chase.crowd) chase.crowd->sceneObject().SetActive(false);
  // Two minutes of play first: every police car has been re-placed and has worn the models
  // of the threat once (after one minute a car could still be building its first of a
  // model), so what follows is the steady frame.
  chase.Step(120 * 60);
  // Car agents out in the fog steering with the coarse search, summed over the frames. The
  // pool can change in the window, so the cars are gathered afresh (into reserved room).
  std::vector<AgentFollower*> cars;
  cars.reserve(256);
  int64_t coarse = 0;
  size_t before = Bench::AllocationCount();
  int64_t frames = 0;
  for (auto _ : state) {
    chase.Step();
    ++frames;
    state.PauseTiming();
    cars.clear();
    chase.level->sceneObject().GetComponentsInChildren(cars, true);
    for (AgentFollower* car : cars)
      if (NavMeshAgent* a = car->agent(); a && a->enabled()) coarse += a->avoidance() == NavMeshAgent::Avoidance::Low;
    state.ResumeTiming();
  }
  state.counters["allocsPerFrame"] = double(Bench::AllocationCount() - before) / double(frames ? frames : 1);
  state.counters["carAgentsCoarse"] = double(coarse) / double(frames ? frames : 1);
  cars.clear();
  chase.level->sceneObject().GetComponentsInChildren(cars, true);
  state.counters["pedestrians"] = chase.crowd ? double(chase.crowd->crowd().size()) : 0.0;
  state.counters["computerCars"] = double(cars.size());
  state.counters["policeAllowed"] = chase.police ? double(chase.police->currentCopsAmount()) : 0.0;
  const Chase::Bodies bodies = chase.Count();
  state.counters["dynamicBodies"] = bodies.awake + bodies.sleeping;
  state.counters["sleepingBodies"] = bodies.sleeping;
  state.counters["staticColliders"] = bodies.fixed;
  // The same run: Bullet stepping that many bodies directly.
  BulletScene bullet(bodies.awake, bodies.sleeping, bodies.fixed);
  for (int i = 0; i < 60; ++i) bullet.Step();
  auto start = Clock::now();
  const int steps = 600;
  for (int i = 0; i < steps; ++i) bullet.Step();
  const double bulletMs = Ms(start) / steps;
  start = Clock::now();
  for (int i = 0; i < steps; ++i) chase.Step();
  const double frameMs = Ms(start) / steps;
  state.counters["frameMs"] = frameMs;
  state.counters["bulletMs"] = bulletMs;
  state.counters["bulletOnGround"] = bullet.OnGround();
  state.counters["bulletTouching"] = bullet.Touching();
  state.counters["ratioToBullet"] = bulletMs > 0 ? frameMs / bulletMs : 0.0;
}
BENCHMARK(BM_ChaseLevelFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(600);

// An hour of play at the fixed step: resident memory once the pools are full, and after.
void BM_HourOfPlay(benchmark::State& state) {
  for (auto _ : state) {
    Chase chase;
    // The car crosses a cell east every minute and back, so chunks and pools keep turning.
    int minute = 0;
    auto playMinute = [&] {
      for (int s = 0; s < 6; ++s) {
        chase.x += (minute % 2 == 0 ? 80.0f : -80.0f) / 6.0f;
        chase.Step(600);
      }
      ++minute;
    };
    playMinute();
    const long firstMinute = ResidentKb();
    // Ten minutes fill what fills once: every police car has worn each model of the threat,
    // every chunk template and turn has been built, the pools hold all their cars.
    while (minute < 10) playMinute();
    const long start = ResidentKb();
    long peak = start;
    for (int m = 0; m < 60; ++m) {
      playMinute();
      peak = std::max(peak, ResidentKb());
    }
    state.counters["rssAfterFirstMinuteKb"] = double(firstMinute);
    state.counters["rssStartKb"] = double(start);
    state.counters["rssEndKb"] = double(ResidentKb());
    state.counters["rssGrowthKb"] = double(ResidentKb() - start);
    state.counters["rssPeakGrowthKb"] = double(peak - start);
  }
}
BENCHMARK(BM_HourOfPlay)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
