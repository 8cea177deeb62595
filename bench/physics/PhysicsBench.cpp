// A physics step of a city-like scene (1,000 static boxes, 20 driven cars of five
// colliders each, 60 moving capsule triggers) through our physics, against Bullet stepping
// the same bodies directly, reported as a ratio; heap allocations per steady step.
// Run: build/release/bench/physics/bench_physics
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/BulletAlone.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/runtime/World.h"

// Bullet allocates through its own hook: count those too.
static void* CountedAlignedAlloc(size_t size, int alignment) {
  Bench::CountAllocation();
  // std::aligned_alloc wants a size that is a multiple of the alignment, so the request is rounded
  // up: 100 bytes at alignment 16 become 7 × 16 = 112.
  return std::aligned_alloc(size_t(alignment), (size + size_t(alignment) - 1) / size_t(alignment) * size_t(alignment));
}
static void CountedAlignedFree(void* p) { std::free(p); }

namespace Platform {
namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr int kBoxes = 1000, kCars = 20, kWalkers = 60;

// A grid of 32 boxes a row, 12 apart, starting at -186 on both axes: box 33 is column 1, row 1, at
// (-174, 4, -174). The height of 4 is half the box's 8, so it stands on the ground's top face at y
// = 0.
Vector3 BoxPos(int i) { return {float(i % 32) * 12.0f - 186.0f, 4.0f, float(i / 32) * 12.0f - 186.0f}; }
Vector3 CarPos(int i) { return {float(i % 5) * 12.0f - 24.0f + 6.0f, 0.6f, float(i / 5) * 12.0f - 24.0f + 6.0f}; }
// Depends on nothing but the index and the time, so both scenes walk the same path: a circle of
// radius 30 at one radian per second, its centre shifted by the index's last digit in x and its
// tens in z. Walker 0 starts at (30, 1, 0).
Vector3 WalkerPos(int i, float t) {
  float a = float(i) * 0.7f + t;
  return {std::cos(a) * 30.0f + float(i % 10), 1.0f, std::sin(a) * 30.0f + float(i / 10)};
}

// Pushes the cars forward and turns them, and walks the pedestrians, every physics step.
class Driver : public Component {
 public:
  Driver() : Component(Steps::Physics) {}
  // Borrowed pointers, filled by OurScene; the objects belong to its world.
  std::vector<RigidBody*> cars;
  std::vector<Transform*> walkers;
  float t = 0;
  void OnPhysicsStep() override {
    t += kStep;
    for (RigidBody* c : cars) {
      c->AddRelativeForce({0, 0, 20}, ForceMode::Acceleration);
      c->AddRelativeTorque({0, 1, 0}, ForceMode::Acceleration);
    }
    for (size_t i = 0; i < walkers.size(); ++i) walkers[i]->SetPosition(WalkerPos(int(i), t));
  }
};

struct OurScene {
  World world;
  OurScene() {
    world.MakeCurrent();
    // The fixed step equals the frame time handed to world.Step, so a frame and a physics step
    // cover the same span.
    world.clock().fixedDeltaTime = kStep;
    SceneObject* ground = world.CreateObject("ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->m_size = {500, 1, 500};
    for (int i = 0; i < kBoxes; ++i) {
      SceneObject* b = world.CreateObject("building");
      b->transform().SetPosition(BoxPos(i));
      b->AddComponent<BoxCollider>()->m_size = {6, 8, 6};
    }
    auto* driver = world.CreateObject("driver")->AddComponent<Driver>();
    for (int i = 0; i < kCars; ++i) {
      SceneObject* car = world.CreateObject("car");
      car->transform().SetPosition(CarPos(i));
      car->AddComponent<BoxCollider>()->m_size = {1.6f, 0.8f, 3.4f};
      for (int w = 0; w < 4; ++w) {
        SceneObject* wheel = world.CreateObject("wheel", &car->transform());
        // Bit 0 of w picks the side and bit 1 the end: w = 2 gives (-0.8, -0.3, 1.2). With the car
        // at 0.6, a wheel of radius 0.3 just touches y = 0.
        wheel->transform().SetLocalPosition({w & 1 ? 0.8f : -0.8f, -0.3f, w & 2 ? 1.2f : -1.2f});
        wheel->AddComponent<SphereCollider>()->m_radius = 0.3f;
      }
      auto* rb = car->AddComponent<RigidBody>();
      rb->SetMass(100);
      rb->SetDrag(1);
      rb->SetAngularDrag(3);
      driver->cars.push_back(rb);
    }
    for (int i = 0; i < kWalkers; ++i) {
      SceneObject* p = world.CreateObject("walker");
      p->transform().SetPosition(WalkerPos(i, 0));
      auto* cap = p->AddComponent<CapsuleCollider>();
      cap->SetTrigger(true);
      cap->m_radius = 0.4f;
      p->AddComponent<RigidBody>()->SetKinematic(true);
      driver->walkers.push_back(&p->transform());
    }
  }
};

// The same bodies straight on Bullet: no transforms, no contact reports, no drag model.
struct BulletScene : Bench::BulletAlone {
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  // Owns the bodies; the world and the two lists below hold plain pointers to them.
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<btRigidBody*> cars, walkers;
  // Bullet boxes take half extents: (3, 4, 3) here is the size {6, 8, 6} in OurScene.
  btBoxShape box{btVector3(3, 4, 3)};
  btBoxShape groundShape{btVector3(250, 0.5f, 250)};
  btBoxShape carBody{btVector3(0.8f, 0.4f, 1.7f)};
  btSphereShape wheel{0.3f};
  // Bullet's capsule height leaves out the caps: 1.2 + 2 × 0.4 is 2 in all, which reaches from 0
  // to 2 around a walker's y of 1.
  btCapsuleShape capsule{0.4f, 1.2f};
  btCompoundShape carShape;
  float t = 0;

  // A mass of 0 makes the body immovable for the solver, and its inertia stays zero. The flags go
  // in before addRigidBody, which chooses the collision group from them.
  btRigidBody* Add(btCollisionShape* s, float mass, btVector3 at, int flags) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) s->calculateLocalInertia(mass, inertia);
    auto body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, s, inertia));
    body->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    body->setCollisionFlags(body->getCollisionFlags() | flags);
    btRigidBody* raw = body.get();
    world.addRigidBody(raw);
    objects.push_back(std::move(body));
    return raw;
  }
  BulletScene() {
    world.setGravity(btVector3(0, -9.81f, 0));
    // A compound shape keeps pointers to its children without owning them, so the four wheels can
    // share one sphere. The children are declared before carShape and therefore outlive it.
    carShape.addChildShape(btTransform::getIdentity(), &carBody);
    for (int w = 0; w < 4; ++w)
      carShape.addChildShape(
          btTransform(btQuaternion::getIdentity(), btVector3(w & 1 ? 0.8f : -0.8f, -0.3f, w & 2 ? 1.2f : -1.2f)),
          &wheel);
    Add(&groundShape, 0, btVector3(0, -0.5f, 0), 0);
    for (int i = 0; i < kBoxes; ++i) {
      Vector3 p = BoxPos(i);
      Add(&box, 0, btVector3(p.x, p.y, p.z), 0);
    }
    for (int i = 0; i < kCars; ++i) {
      Vector3 p = CarPos(i);
      btRigidBody* b = Add(&carShape, 100, btVector3(p.x, p.y, p.z), 0);
      b->setDamping(0.016f, 0.05f);
      // Applying a force doesn't wake a sleeping body in Bullet; a car that fell asleep would drop
      // out of the work being measured.
      b->setActivationState(DISABLE_DEACTIVATION);
      cars.push_back(b);
    }
    for (int i = 0; i < kWalkers; ++i) {
      Vector3 p = WalkerPos(i, 0);
      btRigidBody* b = Add(&capsule, 0, btVector3(p.x, p.y, p.z),
                           btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
      b->setActivationState(DISABLE_DEACTIVATION);
      walkers.push_back(b);
    }
  }
  ~BulletScene() {
    // The bodies die with this struct's members, before the base's world, whose destructor still
    // visits whatever is registered in it.
    for (auto& o : objects) world.removeCollisionObject(o.get());
  }
  void Step() {
    t += kStep;
    for (btRigidBody* c : cars) {
      // The third column of the rotation, the car's own forward axis in world space.
      btVector3 fwd = c->getWorldTransform().getBasis() * btVector3(0, 0, 1);
      // Force is mass times acceleration: 20 × 100 = 2000 gives the 20 that Driver asks for as an
      // acceleration.
      c->applyCentralForce(fwd * (20.0f * 100.0f));
      c->applyTorque(btVector3(0, 1, 0) * 100.0f);
    }
    for (size_t i = 0; i < walkers.size(); ++i) {
      Vector3 p = WalkerPos(int(i), t);
      walkers[i]->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
    }
    // With zero substeps allowed, Bullet takes exactly one step of the given length and carries no
    // leftover time over.
    world.stepSimulation(kStep, 0, kStep);
  }
};

void BM_CityStep(benchmark::State& state) {
  // Must come before either scene is built: a block has to be freed by the partner of the function
  // that allocated it.
  btAlignedAllocSetCustomAligned(CountedAlignedAlloc, CountedAlignedFree);
  OurScene ours;
  BulletScene direct;
  // Both scenes take the same number of steps here and in the loop, so their walker clocks stay
  // level, at about 1 s when timing starts.
  for (int i = 0; i < 60; ++i) ours.world.Step(kStep), direct.Step();  // settle, warm the caches
  using Clock = std::chrono::steady_clock;
  double oursNs = 0, directNs = 0;
  size_t allocs = 0, directAllocs = 0;
  for (auto _ : state) {
    // The allocation count is read afresh around each scene's step, so neither is charged for the
    // other's. The benchmark's own time column covers both steps together; the separate times are
    // in the counters.
    size_t before = Bench::AllocationCount();
    auto a = Clock::now();
    ours.world.Step(kStep);
    auto b = Clock::now();
    allocs += Bench::AllocationCount() - before;
    before = Bench::AllocationCount();
    direct.Step();
    auto c = Clock::now();
    directAllocs += Bench::AllocationCount() - before;
    oursNs += std::chrono::duration<double, std::nano>(b - a).count();
    directNs += std::chrono::duration<double, std::nano>(c - b).count();
  }
  double n = double(state.iterations());
  state.counters["ours_us"] = oursNs / n / 1000.0;
  state.counters["bullet_us"] = directNs / n / 1000.0;
  // Above 1 our step is the slower one: 300 µs against 200 µs gives 1.5.
  state.counters["ratio"] = directNs > 0 ? oursNs / directNs : 0.0;
  state.counters["allocs/step"] = double(allocs) / n;
  state.counters["bullet_allocs/step"] = double(directAllocs) / n;
}
BENCHMARK(BM_CityStep)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace Platform

BENCHMARK_MAIN();
