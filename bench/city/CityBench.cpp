// The streamed city of the first level: the frame that crosses a cell (3 × 3 and 5 × 5
// cities) against baking the tiles that enter, heap allocations of the steady frames
// between crossings, and the draw calls of the whole loaded city from the play camera.
// The crossing also reports the frame after it (the entering chunks' road blocks and
// pickups are laid there) and the chunks kept hidden for reuse. The goal reads the mean
// crossing; its median and slowest show how far a few slow crossings move it (a chunk
// built anew because none of its template was parked, or the machine's load).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/GameHost.h"
#include "gameplay/car/SphereCarController.h"
#include "gameplay/chunks/ChunkManager.h"
#include "gameplay/flow/GameManager.h"
#include "gameplay/flow/Level.h"
#include "gameplay/roads/CarManager.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/navigation/NavMesh.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/RenderModule.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Layers.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"

namespace {

using namespace Platform;
using namespace Nubra;
using Clock = std::chrono::steady_clock;
using Bench::kFrameStep;
constexpr float kLane = -36.5f;

// The game's systems and the first level, played, with `radius` chunks on each side.
struct City {
  Host host;
  Level* level = nullptr;
  ChunkManager* chunks = nullptr;
  SphereCarController* car = nullptr;
  float x = 0;

  explicit City(int radius, int warmCrossings = 40) {
    Bench::StartGame(host, 11);
    SceneObject* o = host.templates().Instantiate("levels/level_02");
    level = o->GetComponent<Level>();
    chunks = level->chunkManager.get();
    chunks->m_chuckCountInRadius = radius;
    car = level->player.get();
    Step(30);
    GameManager* gm = GameManager::Instance();
    gm->SetGameState(GameState::InGame);
    level->StartGame();
    car->Init();
    for (CarManager* pool : Pools()) pool->KeepCarNear();
    // Every template and turn seen once, so crossings read their tiles from the cache.
    for (int i = 0; i < warmCrossings; ++i) Cross();
    Step(30);
  }
  std::vector<CarManager*> Pools() {
    std::vector<CarManager*> out;
    level->sceneObject().GetComponentsInChildren(out);
    return out;
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) host.world().Step(kFrameStep);
  }
  // Puts the car in the next cell east and runs the frame that notices it.
  void Cross() {
    x += chunks->m_chunkSize;
    Vector3 p{x, 0.6f, kLane};
    car->transform().SetPosition(p);
    if (RigidBody* rb = car->carRB()) rb->SetPosition(p);
    Step();
  }
};

// Baking the navigation tiles of the chunks that entered at the last crossing.
double BakeEnteringMs(City& city) {
  const int r = city.chunks->m_chuckCountInRadius;
  const int column = city.chunks->curentChunkIndex.x + r;
  auto start = Clock::now();
  int baked = 0;
  for (auto& c : city.chunks->chunks())
    if (c && c->chunkIndex.x == column) {
      NavMesh::BakeTile(c->sceneObject());
      ++baked;
    }
  double ms = Bench::MsSince(start);
  benchmark::DoNotOptimize(baked);
  return ms;
}

void BM_CellCrossing(benchmark::State& state) {
  City city(int(state.range(0)));
  double crossingMs = 0, nextMs = 0;
  int64_t crossings = 0;
  std::vector<double> each;
  each.reserve(size_t(state.max_iterations));
  for (auto _ : state) {
    auto start = Clock::now();
    city.Cross();
    double ms = Bench::MsSince(start);
    state.SetIterationTime(ms / 1000.0);
    crossingMs += ms;
    ++crossings;
    each.push_back(ms);
    // The entering chunks start in the next frame; taken pickups finish in the ones after.
    state.PauseTiming();
    auto t1 = Clock::now();
    city.Step(1);
    nextMs += Bench::MsSince(t1);
    city.Step(2);
    state.ResumeTiming();
  }
  double bake = BakeEnteringMs(city);
  double mean = crossings ? crossingMs / double(crossings) : 0.0;
  state.counters["crossingMs"] = mean;
  if (!each.empty()) {
    auto mid = each.begin() + std::ptrdiff_t(each.size() / 2);
    std::nth_element(each.begin(), mid, each.end());
    state.counters["crossingMedianMs"] = *mid;
    state.counters["crossingMaxMs"] = *std::max_element(each.begin(), each.end());
  }
  state.counters["bakeEnteringMs"] = bake;
  state.counters["crossingPerBake%"] = bake > 0 ? 100.0 * mean / bake : 0.0;
  state.counters["nextFrameMs"] = crossings ? nextMs / double(crossings) : 0.0;
  state.counters["parked"] = double(city.chunks->parked().size());
  state.counters["chunks"] = double(city.chunks->chunks().size());
}
BENCHMARK(BM_CellCrossing)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);

void BM_SteadyFrame(benchmark::State& state) {
  City city(1);
  // The car sits in its cell; traffic drives and the keep-near rotation runs.
  city.Step(60);
  size_t before = Bench::AllocationCount();
  int64_t frames = 0;
  for (auto _ : state) {
    city.car->transform().SetPosition({city.x, 0.6f, kLane});
    city.Step();
    ++frames;
  }
  state.counters["allocsPerFrame"] = double(Bench::AllocationCount() - before) / double(frames ? frames : 1);
}
BENCHMARK(BM_SteadyFrame)->Unit(benchmark::kMillisecond);

void BM_CityDrawCalls(benchmark::State& state) {
  Renderer* r = RenderService::Instance().OffscreenRenderer();
  if (!r) {
    state.SkipWithError("no GL context");
    return;
  }
  City city(1, 0);
  city.Step(90);  // the play camera has blended in behind the car
  for (auto _ : state) {
    city.Step();
    r->RenderFrame(city.host.world(), 720, 1280);
    r->Finish();
  }
  state.counters["drawCalls"] = r->stats().drawCalls;
  state.counters["staticBatches"] = r->stats().staticBatches;
  state.counters["triangles"] = r->stats().triangles;
}
BENCHMARK(BM_CityDrawCalls)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
