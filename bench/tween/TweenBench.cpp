// Frame cost of the value animations with 10,000 running tweens, and heap allocations per
// steady frame (expected: 0). Run: build/release/bench/tween/bench_tween
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"
#include "platform/tween/Tweens.h"

namespace Platform {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Runs the timed frames and reports the allocations made inside them.
void RunFrames(benchmark::State& state, World& world, int tweens) {
  for (int i = 0; i < 10; ++i) world.Step(kFrame);  // past every tween's start
  size_t before = Bench::AllocationCount();
  for (auto _ : state) world.Step(kFrame);
  size_t made = Bench::AllocationCount() - before;
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(made) / static_cast<double>(state.iterations()));
  state.SetItemsProcessed(state.iterations() * tweens);
}

// Getter/setter floats: the generic form the UI binds its widgets through.
void BM_FloatTweens(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  World world;
  std::vector<float> values(static_cast<size_t>(n));
  Tweens::Manager().Reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    float* v = &values[static_cast<size_t>(i)];
    Tweens::To<float>([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 0.5f + 0.1f * (i % 7))
        .SetEase(Ease::OutQuad)
        .SetLoops(-1, LoopType::Yoyo);
  }
  RunFrames(state, world, n);
  benchmark::DoNotOptimize(values.data());
}
BENCHMARK(BM_FloatTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Transform tweens on as many objects: position, scale, rotation.
void BM_TransformTweens(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  World world;
  Tweens::Manager().Reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    Transform& t = world.CreateObject("Prop")->transform();
    switch (i % 3) {
      case 0: Tweens::MoveLocal(t, {0, 2, 0}, 0.8f).SetLoops(-1, LoopType::Yoyo); break;
      case 1: Tweens::Scale(t, 1.5f, 0.6f).SetEase(Ease::OutBack).SetLoops(-1, LoopType::Yoyo); break;
      default:
        Tweens::RotateLocal(t, {0, 360, 0}, 1.0f, RotateMode::FastBeyond360)
            .SetEase(Ease::Linear)
            .SetLoops(-1, LoopType::Incremental);
    }
  }
  RunFrames(state, world, n);
}
BENCHMARK(BM_TransformTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

// What a busy screen runs: looping sequences with callbacks, punches, shakes, linked
// tweens, curve eases and unscaled timers.
void BM_MixedSteadyFrames(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  World world;
  Tweens::Manager().Reserve(static_cast<size_t>(n) * 2);
  Curve curve({{0, 0, 0, 3}, {0.6f, 1.2f, 0, 0}, {1, 1, 0, 0}});
  int callbacks = 0;
  std::vector<float> values(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    SceneObject* o = world.CreateObject("Item");
    Transform& t = o->transform();
    float* v = &values[static_cast<size_t>(i)];
    switch (i % 4) {
      case 0:
        Tweens::Sequence()
            .Append(Tweens::MoveLocalY(t, 1.0f, 0.3f))
            .AppendCallback([&callbacks] { ++callbacks; })
            .Join(Tweens::Scale(t, 1.2f, 0.3f).SetEase(curve))
            .AppendInterval(0.1f)
            .SetLoops(-1, LoopType::Yoyo);
        break;
      case 1: Tweens::PunchScale(t, Vector3::one() * 0.2f, 0.5f, 7, 1.0f).SetLoops(-1); break;
      case 2: Tweens::ShakePosition(t, 0.5f, 0.3f).SetLoops(-1); break;
      default:
        Tweens::Fade([v] { return *v; }, [v](float a) { *v = a; }, 1.0f, 0.4f)
            .SetLink(*o)
            .SetUnscaledTime()
            .OnUpdate([&callbacks] { ++callbacks; })
            .SetLoops(-1, LoopType::Restart);
    }
  }
  RunFrames(state, world, n);
  benchmark::DoNotOptimize(callbacks);
}
BENCHMARK(BM_MixedSteadyFrames)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Creating and finishing short tweens every frame reuses slots: allocations stay with
// the tweens' own callbacks, never with the pool.
void BM_ChurnOfShortTweens(benchmark::State& state) {
  World world;
  Tweens::Manager().Reserve(2000);
  float value = 0.0f;
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i)
      Tweens::To<float>([&value] { return value; }, [&value](float x) { value = x; }, 1.0f, 0.1f);
    world.Step(kFrame);
  }
  state.counters["slots"] = static_cast<double>(Tweens::Manager().slotCount());
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_ChurnOfShortTweens)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace Platform

BENCHMARK_MAIN();
