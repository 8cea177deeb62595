// What putting one building out of sight costs the GL renderer, as the camera's obstruction
// check does when the play camera swings into a building: the frame that hides it and the
// one that shows it again, against a steady frame of the same city. Hiding by switching the
// renderers off (the static batches are merged again) and by taking them out of the drawing
// (their ranges of the merged batch are blanked) are measured side by side.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/support/GameHost.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderModule.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/SceneObject.h"

namespace {

using namespace Platform;
using Bench::kFrameStep;

// The first level's city behind its start camera, and the renderers of one building.
struct Street {
  Host host;
  std::vector<MeshRenderer*> building;

  Street() {
    Bench::StartGame(host, 11);
    host.templates().Instantiate("levels/level_02");
    for (int i = 0; i < 60; ++i) host.world().Step(kFrameStep);
    for (MeshRenderer* r : MeshRenderer::all())
      if (r->m_static && r->sceneObject().name().find("Building") != std::string::npos) {
        SceneObject& o = r->sceneObject();
        std::vector<MeshRenderer*> rs;
        o.GetComponentsInChildren<MeshRenderer>(rs);
        building = rs;
        break;
      }
  }
};

using Toggle = void (*)(MeshRenderer&, bool hidden);

void Run(benchmark::State& state, Toggle toggle) {
  Renderer* r = RenderService::Instance().OffscreenRenderer();
  if (!r) {
    state.SkipWithError("no GL context");
    return;
  }
  Street street;
  if (street.building.empty()) {
    state.SkipWithError("no building in the city");
    return;
  }
  World& world = street.host.world();
  for (int i = 0; i < 3; ++i) r->RenderFrame(world, 720, 1280);
  r->Finish();
  bool hidden = false;
  double toggledMs = 0;
  int64_t toggles = 0;
  for (auto _ : state) {
    if (toggle) {
      hidden = !hidden;
      for (MeshRenderer* m : street.building) toggle(*m, hidden);
      ++toggles;
    }
    const auto start = std::chrono::steady_clock::now();
    r->RenderFrame(world, 720, 1280);
    r->Finish();
    toggledMs += Bench::MsSince(start);
  }
  state.counters["frameMs"] = toggledMs / double(state.iterations());
  state.counters["drawCalls"] = r->stats().drawCalls;
  state.counters["staticBatches"] = r->stats().staticBatches;
  state.counters["staticRenderers"] = [] {
    int n = 0;
    for (MeshRenderer* m : MeshRenderer::all()) n += m->m_static ? 1 : 0;
    return n;
  }();
  benchmark::DoNotOptimize(toggles);
}

// Every frame the same: the reference.
void BM_SteadyFrame(benchmark::State& state) { Run(state, nullptr); }
BENCHMARK(BM_SteadyFrame)->Unit(benchmark::kMillisecond);

// Each frame hides the building or shows it again by switching its renderers off and on.
void BM_HideShowBySwitchingOff(benchmark::State& state) {
  Run(state, [](MeshRenderer& m, bool hidden) { m.SetEnabled(!hidden); });
}
BENCHMARK(BM_HideShowBySwitchingOff)->Unit(benchmark::kMillisecond);

// The same by taking the renderers out of the drawing, as the obstruction check does.
void BM_HideShowOutOfTheDrawing(benchmark::State& state) {
  Run(state, [](MeshRenderer& m, bool hidden) { m.SetForceRenderingOff(hidden); });
}
BENCHMARK(BM_HideShowOutOfTheDrawing)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
