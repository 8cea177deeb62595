// The full default level frame: a 3 x 3 city, 60 pedestrians, the traffic pool, the
// police pool filled to its limit and the helicopter, against Bullet stepping the same
// bodies directly in the same run (the level's own shapes, and as a floor as many plain
// boxes); the crowd's share of the frame; heap allocations per steady frame; resident
// memory over an hour of simulated play.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/BulletAlone.h"
#include "bench/support/GameHost.h"
#include "gameplay/car/SphereCarController.h"
#include "gameplay/crowd/CrowdManager.h"
#include "gameplay/damage/PlaySettings.h"
#include "gameplay/flow/GameManager.h"
#include "gameplay/flow/Level.h"
#include "gameplay/police/CopsCarManager.h"
#include "gameplay/police/Helicopter.h"
#include "gameplay/roads/AgentFollower.h"
#include "platform/math/Quaternion.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsScene.h"
#include "platform/physics/RigidBody.h"
#include "platform/runtime/Layers.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"

namespace {

using namespace Platform;
using namespace Nubra;
using Bench::kFrameStep;
using Bench::MsSince;
using Clock = std::chrono::steady_clock;

constexpr float kLane = -36.5f;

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
    // Without the application root the catalogue's pedestrians and police models stand in.
    auto& t = PlaySettings::DefaultTemplates();
    for (const char* id : {"crowd/walker_red", "crowd/walker_yellow", "crowd/walker_blue", "crowd/walker_green"})
      t.people.push_back(TemplateRef{id});
    for (const char* id : {"police/police_model_patrol", "police/police_model_interceptor", "police/police_model_suv",
                           "police/police_model_swat"})
      t.copsSkins.push_back(TemplateRef{id});
    // The play is chaotic (who dies decides how many ragdolls are awake), so a change is
    // best judged over several seeds: NUBRA_CHASE_SEED picks another one.
    const char* seed = std::getenv("NUBRA_CHASE_SEED");
    Bench::StartGame(host, seed ? uint32_t(std::strtoul(seed, nullptr, 10)) : 11u);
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
      host.world().Step(kFrameStep);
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

// The push of the Bullet scenes' moving bodies along their own axis, as an acceleration, and
// its direction at a step: it turns round every two seconds (the first turn after one), so a
// body runs back and forth over 15 m at up to 15 m/s like a car in the streets and stays on
// the ground and in contact with it for the whole window. A push that never turned ran the
// bodies off the ground within 300 steps, and Bullet then stepped free-falling boxes that
// touch nothing.
constexpr float kPush = 15.0f;
float PushDirection(int step) {
  constexpr int kTurn = 120;
  return ((step + kTurn / 2) / kTurn) % 2 == 0 ? 1.0f : -1.0f;
}

// Bullet alone with as many car-sized boxes and static boxes as the level holds bodies and
// static colliders: a floor under the level's own shapes. The level's sleeping bodies sleep
// here too, as a lying ragdoll costs the level little.
struct BulletScene : Bench::BulletAlone {
  btBoxShape ground{btVector3(120, 0.5f, 120)};
  btBoxShape block{btVector3(2, 3, 2)};
  btBoxShape body{btVector3(0.8f, 0.4f, 1.7f)};
  static constexpr float kBodyMass = 100;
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
      btRigidBody* b = Add(&body, kBodyMass, {float(i % 8) * 5 - 20, 0.6f, float(i / 8) * 7 - 20});
      b->setActivationState(DISABLE_DEACTIVATION);
      moving.push_back(b);
    }
    for (int i = 0; i < sleepingBodies; ++i)
      Add(&body, kBodyMass, {float(i % 20) * 5 - 50, 0.4f, -30 - float(i / 20) * 5})
          ->setActivationState(ISLAND_SLEEPING);
  }
  ~BulletScene() {
    for (auto& o : objects) world.removeRigidBody(o.get());
  }
  void Step() {
    const float push = PushDirection(step++) * kPush * kBodyMass;
    for (btRigidBody* b : moving) b->applyCentralForce(b->getWorldTransform().getBasis() * btVector3(0, 0, push));
    world.stepSimulation(kFrameStep, 0, kFrameStep);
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

// Bullet alone holding the level's own bodies as the level holds them: each body the compound
// of its colliders' shapes at their places, with its mass, asleep where it sleeps; every static
// collider and trigger at its pose, the walkers' triggers walking. Each awake body the level
// keeps awake (a car) is pushed to and fro along its own axis as in the box scene above; one
// free to sleep (a ragdoll's limb) settles from its speed as the level's do. The joints of
// lying ragdolls are left out (their parts sleep), which makes this scene, if anything,
// cheaper than the level's.
struct LevelInBullet : Bench::BulletAlone {
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<btRigidBody*> moving;
  std::vector<btCollisionObject*> walkers;
  std::vector<const RigidBody*> owners;  // by the number each body's objects carry
  int bodies = 0, triggers = 0;
  int step = 0;

  // The level's rule for which pairs are tested at all: layers that meet, never two still
  // objects, never a trigger and the body it rides on, and solid pairs only with a moving body.
  // Each object carries its layer (user index) and its body's number (user index 2).
  struct Pairs : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
      auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
      auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
      auto still = [](const btCollisionObject* o) { return o->isStaticObject() && !o->isKinematicObject(); };
      if (still(a) && still(b)) return false;
      if (!Physics::LayersCollide(a->getUserIndex(), b->getUserIndex())) return false;
      if (a->getUserIndex2() >= 0 && a->getUserIndex2() == b->getUserIndex2()) return false;
      if (!a->hasContactResponse() || !b->hasContactResponse()) return true;
      return !a->isStaticOrKinematicObject() || !b->isStaticOrKinematicObject();
    }
  } pairs;

  static btVector3 B(Vector3 v) { return {v.x, v.y, v.z}; }
  // The transform's world rotation at a world point of it.
  static btTransform PoseAt(const Transform& t, Vector3 point) {
    const Quaternion q = t.rotation();
    return btTransform(btQuaternion(q.x, q.y, q.z, q.w), B(point));
  }
  static btTransform PoseOf(const Collider& c) {
    return PoseAt(c.transform(), c.transform().TransformPoint(c.center()));
  }
  // The shape the level built for this collider, from the same fields and scale; none for a
  // mesh (the level holds no mesh colliders).
  btCollisionShape* ShapeOf(Collider& c) {
    std::unique_ptr<btCollisionShape> shape = c.ShapeCopy();
    if (!shape) return nullptr;
    shapes.push_back(std::move(shape));
    return shapes.back().get();
  }

  explicit LevelInBullet(World& level) {
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);  // as the level's world: still geometry keeps its bounds
    world.getPairCache()->setOverlapFilterCallback(&pairs);
    std::vector<RigidBody*> rbs;
    level.FindObjectsOfType(rbs);
    for (RigidBody* rb : rbs) {
      if (!rb->enabled()) continue;
      std::vector<Collider*> parts;
      rb->sceneObject().GetComponentsInChildren(parts);
      const btTransform pose = PoseAt(rb->transform(), rb->transform().position());
      auto compound = std::make_unique<btCompoundShape>(true, int(parts.size()));
      for (Collider* c : parts)
        if (c->enabled() && !c->isTrigger() && c->attachedRigidBody() == rb)
          if (btCollisionShape* shape = ShapeOf(*c)) compound->addChildShape(pose.inverse() * PoseOf(*c), shape);
      if (compound->getNumChildShapes() == 0) continue;
      const float mass = rb->isKinematic() ? 0.0f : rb->mass();
      btVector3 inertia(0, 0, 0);
      if (mass > 0) compound->calculateLocalInertia(mass, inertia);
      auto body = std::make_unique<btRigidBody>(
          btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, compound.get(), inertia));
      body->setWorldTransform(pose);
      body->setUserIndex(rb->sceneObject().layer());
      body->setUserIndex2(int(owners.size()));
      owners.push_back(rb);
      shapes.push_back(std::move(compound));
      if (rb->isKinematic()) {
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body->setActivationState(DISABLE_DEACTIVATION);
      }
      world.addRigidBody(body.get());
      if (!rb->isKinematic()) {
        ++bodies;
        if (rb->isSleeping()) {
          body->setActivationState(ISLAND_SLEEPING);
        } else if (!rb->canSleep()) {
          // Kept awake in the level (a car): kept awake and driven to and fro here.
          body->setActivationState(DISABLE_DEACTIVATION);
          moving.push_back(body.get());
        } else {
          // Free to sleep (a ragdoll's limb coming to rest): left to settle and fall asleep
          // as the level's do, from the speed it has.
          body->setLinearVelocity(B(rb->velocity()));
        }
      }
      objects.push_back(std::move(body));
    }
    std::vector<Collider*> colliders;
    level.FindObjectsOfType(colliders);
    for (Collider* c : colliders) {
      if (!c->enabled() || (c->attachedRigidBody() && !c->isTrigger())) continue;
      btCollisionShape* shape = ShapeOf(*c);
      if (!shape) continue;
      auto o = std::make_unique<btCollisionObject>();
      o->setCollisionShape(shape);
      o->setWorldTransform(PoseOf(*c));
      o->setUserIndex(c->sceneObject().layer());
      const auto owner = std::find(owners.begin(), owners.end(), c->attachedRigidBody());
      o->setUserIndex2(owner == owners.end() ? -1 : int(owner - owners.begin()));
      const bool walks = c->sceneObject().GetComponent<NavMeshAgent>() != nullptr;
      const bool follows = c->attachedRigidBody() != nullptr;
      // As the level makes them: a collider on no body is static geometry even when it walks
      // (its bounds are refreshed when it moves); a trigger on a body follows it.
      int flags = follows ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
      if (c->isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE, ++triggers;
      o->setCollisionFlags(flags);
      o->setActivationState(follows ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
      world.addCollisionObject(o.get());
      if (walks) walkers.push_back(o.get());
      objects.push_back(std::move(o));
    }
  }
  ~LevelInBullet() {
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) world.removeCollisionObject(it->get());
  }
  // The same push as the box scene's, scaled by each body's mass; the walkers stroll to and
  // fro along their facing at a walking pace, their bounds refreshed as the level does.
  void Step() {
    const float sign = PushDirection(step++);
    for (btRigidBody* b : moving)
      b->applyCentralForce(b->getWorldTransform().getBasis() * btVector3(0, 0, sign * kPush / b->getInvMass()));
    for (btCollisionObject* w : walkers) {
      btTransform pose = w->getWorldTransform();
      pose.setOrigin(pose.getOrigin() + pose.getBasis() * btVector3(0, 0, sign * 1.5f * kFrameStep));
      w->setWorldTransform(pose);
      world.updateSingleAabb(w);
    }
    world.stepSimulation(kFrameStep, 0, kFrameStep);
  }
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
  // Allocations are counted inside the frames only, not in this loop's own bookkeeping.
  size_t allocations = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    const size_t before = Bench::AllocationCount();
    chase.Step();
    allocations += Bench::AllocationCount() - before;
    ++frames;
    state.PauseTiming();
    cars.clear();
    chase.level->sceneObject().GetComponentsInChildren(cars, true);
    for (AgentFollower* car : cars)
      if (NavMeshAgent* a = car->agent(); a && a->enabled()) coarse += a->avoidance() == NavMeshAgent::Avoidance::Low;
    state.ResumeTiming();
  }
  state.counters["allocsPerFrame"] = double(allocations) / double(frames ? frames : 1);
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
  // The same run: Bullet stepping the level's own bodies directly, and, as a floor, as many
  // plain boxes.
  const int steps = 600;
  auto timeSteps = [&](auto& scene) {
    for (int i = 0; i < 60; ++i) scene.Step();
    const auto start = Clock::now();
    for (int i = 0; i < steps; ++i) scene.Step();
    return MsSince(start) / steps;
  };
  LevelInBullet level(chase.host.world());
  const double bulletMs = timeSteps(level);
  BulletScene boxes(bodies.awake, bodies.sleeping, bodies.fixed);
  const double boxesMs = timeSteps(boxes);
  PhysicsScene& physics = PhysicsScene::For(chase.host.world());
  const double bulletBefore = physics.bulletStepSeconds();
  const auto start = Clock::now();
  for (int i = 0; i < steps; ++i) chase.Step();
  const double frameMs = MsSince(start) / steps;
  // The level's own bodies as Bullet steps them inside these frames.
  const double ownStepMs = (physics.bulletStepSeconds() - bulletBefore) * 1000.0 / steps;
  state.counters["frameMs"] = frameMs;
  state.counters["bulletMs"] = bulletMs;
  state.counters["ratioToBullet"] = bulletMs > 0 ? frameMs / bulletMs : 0.0;
  state.counters["bulletBodies"] = level.bodies;
  state.counters["bulletTriggers"] = level.triggers;
  state.counters["bulletWalkers"] = double(level.walkers.size());
  state.counters["ownStepMs"] = ownStepMs;
  state.counters["ratioToOwnStep"] = ownStepMs > 0 ? frameMs / ownStepMs : 0.0;
  state.counters["boxesMs"] = boxesMs;
  state.counters["ratioToBoxes"] = boxesMs > 0 ? frameMs / boxesMs : 0.0;
  state.counters["boxesOnGround"] = boxes.OnGround();
  state.counters["boxesTouching"] = boxes.Touching();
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
