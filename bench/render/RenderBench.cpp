// Frame cost of the GL renderer on the software rasteriser, headless (SDL offscreen):
// a field of static boxes (batching and culling) and the drive test while the car drives.
// Counters: draw calls, triangles and static batches per frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/camera/Camera.h"
#include "platform/host/Host.h"
#include "platform/io/AtomicFile.h"
#include "platform/io/Paths.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderModule.h"
#include "platform/runtime/Layers.h"
#include "platform/runtime/SceneObject.h"
#include "platform/templates/TemplateLibrary.h"
#include "tools/modules/AllModules.h"

namespace {

using namespace Platform;
namespace fs = std::filesystem;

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

void BM_DriveTest(benchmark::State& state) {
  Renderer* r = RenderService::Instance().OffscreenRenderer();
  if (!r) {
    state.SkipWithError("no GL context");
    return;
  }
  Host host;
  Nubra::RegisterAllModules(host);
  fs::path data = fs::path(NUBRA_SOURCE_DIR) / "data";
  Paths::SetDataPath(data);
  if (auto text = ReadWholeFile(data / "layers.json")) {
    auto doc = nlohmann::json::parse(*text);
    for (size_t i = 0; i < doc["layers"].size() && i < Layers::Count; ++i)
      Layers::Define(int(i), doc["layers"][i].get<std::string>());
  }
  host.templates().LoadFolder(data / "templates");
  World& world = host.world();
  world.MakeCurrent();
  host.templates().Instantiate("gameplay/drive_test");
  const float dt = 1.0f / 60.0f;
  for (int i = 0; i < 30; ++i) world.Step(dt);
  for (auto _ : state) {
    world.Step(dt);
    r->RenderFrame(world, 720, 1280);
    r->Finish();
  }
  Report(state, *r);
}
BENCHMARK(BM_DriveTest)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
