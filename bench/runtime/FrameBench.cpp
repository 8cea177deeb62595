// Cost of a frame of 1,000 objects that each take a frame step and a physics step, and
// the heap allocations of a steady-state frame (the target is zero).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "bench/support/AllocationCounter.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"

namespace {

using namespace Platform;

// Keeps falling and bouncing, so positions change in nearly every frame and the benchmark does not
// time an idle scene.
class Mover final : public Component {
 public:
  Mover() : Component(Steps::Frame | Steps::Physics) {}
  void OnFrame() override { transform().Rotate({0, 30.0f * Time::deltaTime(), 0}); }
  void OnPhysicsStep() override {
    Vector3 p = transform().localPosition();
    // Damping applies before gravity is added: with a step of 1/60 s, the starting 5 becomes 4.95
    // - 0.1635 = 4.7865.
    m_velocity = m_velocity * 0.99f + Vector3(0, -9.81f, 0) * Time::deltaTime();
    p += m_velocity * Time::deltaTime();
    // The floor is y = 0: landing at -4 leaves at 2, so each bounce keeps half the speed.
    if (p.y < 0) {
      p.y = 0;
      m_velocity.y = -m_velocity.y * 0.5f;
    }
    transform().SetLocalPosition(p);
  }

 private:
  Vector3 m_velocity{0, 5, 0};
};

void BuildScene(World& world, int count) {
  world.clock().fixedDeltaTime = 1.0f / 60.0f;
  for (int i = 0; i < count; ++i) {
    SceneObject* o = world.CreateObject("Mover");
    // Fills rows of 40: object 85 lands at x 5, z 2, and 1,000 objects make 25 rows.
    o->transform().SetPosition({static_cast<float>(i % 40), 1.0f, static_cast<float>(i / 40)});
    o->AddComponent<Mover>();
  }
  for (int i = 0; i < 10; ++i) world.Step(1.0f / 60.0f);  // starts done, capacities settled
}

void BM_FrameOfThousandObjects(benchmark::State& state) {
  World world;
  BuildScene(world, static_cast<int>(state.range(0)));
  int64_t allocations = 0, frames = 0;
  for (auto _ : state) {
    // The counter is a running total for the process, so only the difference across Step belongs
    // to the frame.
    int64_t before = static_cast<int64_t>(Bench::AllocationCount());
    world.Step(1.0f / 60.0f);
    allocations += static_cast<int64_t>(Bench::AllocationCount()) - before;
    ++frames;
  }
  // Dividing as double keeps rare allocations visible: 5 over 10 frames reports 0.5, not 0.
  state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocations) / frames);
  state.counters["objects"] = static_cast<double>(world.objectCount());
}
BENCHMARK(BM_FrameOfThousandObjects)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
