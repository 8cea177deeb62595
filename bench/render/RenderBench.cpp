// Frame cost of the GL renderer on the software rasteriser, headless (SDL offscreen):
// a field of static boxes (batching and culling); the city level has its own benchmark.
// Counters: draw calls, triangles and static batches per frame.
#include <benchmark/benchmark.h>

#include "platform/camera/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderModule.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"

namespace {

using namespace Platform;

void Report(benchmark::State& state, const Renderer& r) {
  state.counters["drawCalls"] = r.stats().drawCalls;
  state.counters["triangles"] = r.stats().triangles;
  state.counters["staticBatches"] = r.stats().staticBatches;
}

void BM_StaticBoxes(benchmark::State& state) {
  Renderer* r = RenderService::Instance().OffscreenRenderer();
  if (!r) {
    state.SkipWithError("no GL context");
    return;
  }
  World world;
  world.MakeCurrent();
  int side = int(state.range(0));
  // A city block grid: boxes of varied height every 6 m.
  for (int x = 0; x < side; ++x)
    for (int z = 0; z < side; ++z) {
      SceneObject* o = SceneObject::Create("Box");
      o->transform().SetPosition({float(x) * 6.0f - float(side) * 3.0f, 2.0f, float(z) * 6.0f});
      o->transform().SetLocalScale({4, float(2 + (x * 7 + z * 3) % 9), 4});
      auto* mr = o->AddComponent<MeshRenderer>();
      mr->m_static = true;
      mr->SetColor(Color(0.5f + 0.05f * float(x % 5), 0.5f, 0.55f));
    }
  SceneObject* cam = SceneObject::Create("Camera");
  cam->transform().SetPosition({0, 30, -20});
  cam->transform().SetRotation(Quaternion::Euler(30, 0, 0));
  cam->AddComponent<Camera>()->m_farClip = 600;
  for (auto _ : state) {
    r->RenderFrame(world, 720, 1280);
    r->Finish();
  }
  Report(state, *r);
  state.counters["boxes"] = side * side;
}
BENCHMARK(BM_StaticBoxes)->Arg(55)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
