// A chunk change for navigation: adding and removing one baked tile, against baking it,
// reported as a ratio. Run: build/release/bench/navigation/bench_navigation
#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavSurface.h"
#include "platform/physics/Collider.h"
#include "platform/runtime/World.h"

namespace Platform {
namespace {

// A 40 m chunk of pavements, a road and a dozen buildings.
SceneObject* Chunk(World& world) {
  SceneObject* root = world.CreateObject("chunk");
  // Takes the centre relative to the chunk and the full size. A null area leaves the part with a
  // collider but no NavSurface, which is how the buildings are made.
  auto slab = [&](Vector3 c, Vector3 s, const char* area) {
    SceneObject* o = world.CreateObject("part", &root->transform());
    o->transform().SetLocalPosition(c);
    o->AddComponent<BoxCollider>()->m_size = s;
    if (area) o->AddComponent<NavSurface>()->m_area = area;
  };
  // The three ground slabs meet without a gap: x runs from -20 to -2, -2 to 2 and 2 to 20. Each is
  // 1 m thick and centred at -0.5, so its top lies at height 0.
  slab({-11, -0.5f, 0}, {18, 1, 40}, "Walkable");
  slab({11, -0.5f, 0}, {18, 1, 40}, "Walkable");
  slab({0, -0.5f, 0}, {4, 1, 40}, "Traffic");
  // Even numbers stand on the left and odd ones on the right, in six rows 6 m apart: i = 7 gives x
  // = 12 and z = 3 * 6 - 15 = 3.
  for (int i = 0; i < 12; ++i) slab({i % 2 ? 12.0f : -12.0f, 4, float(i / 2) * 6.0f - 15.0f}, {5, 8, 4}, nullptr);
  return root;
}

void BM_TileChangeVsBake(benchmark::State& state) {
  World world;
  world.MakeCurrent();
  SceneObject* chunk = Chunk(world);
  auto tile = NavMesh::BakeTile(*chunk);
  // The single baked tile is reused at all 25 cells.
  for (int cx = -2; cx <= 2; ++cx)
    for (int cz = -2; cz <= 2; ++cz) NavMesh::AddTile(*tile, cx, cz);  // neighbours to link to
  using Clock = std::chrono::steady_clock;
  double changeNs = 0, bakeNs = 0;
  for (auto _ : state) {
    auto a = Clock::now();
    // Cell (3, 0) lies just outside the grid, next to (2, 0). The first pass has no tile there to
    // remove; later passes remove the one added by the pass before, so the mesh does not grow.
    NavMesh::RemoveTile(3, 0);
    NavMesh::AddTile(*tile, 3, 0);
    auto b = Clock::now();
    benchmark::DoNotOptimize(NavMesh::BakeTile(*chunk));
    auto c = Clock::now();
    changeNs += std::chrono::duration<double, std::nano>(b - a).count();
    bakeNs += std::chrono::duration<double, std::nano>(c - b).count();
  }
  double n = double(state.iterations());
  state.counters["add_remove_us"] = changeNs / n / 1000.0;
  state.counters["bake_us"] = bakeNs / n / 1000.0;
  // A change of 50 us against a bake of 5,000 us gives 0.01.
  state.counters["ratio"] = bakeNs > 0 ? changeNs / bakeNs : 0.0;
}
BENCHMARK(BM_TileChangeVsBake)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace Platform

BENCHMARK_MAIN();
