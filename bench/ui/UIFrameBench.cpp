// A UI frame of the main scene's menu (the main panel with its start button, the money
// top canvas, the hidden popups): every canvas laid out and drawn into the 2D layer, the
// way the renderer asks for it each frame. Reports the draw calls of the UI (goal ≤ 20),
// the heap allocations of a UI frame when nothing changes (goal 0) and its CPU time. The
// shipped data and every module, booted into the main scene and left to settle first.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "platform/host/Host.h"
#include "platform/render/DrawList2D.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"
#include "platform/ui/Canvas.h"
#include "tools/modules/AllModules.h"

namespace {

namespace fs = std::filesystem;

constexpr int64_t kSettleFrames = 300;  // boot, the main scene, the menu's show animation
constexpr int kMeasuredFrames = 2000;

struct Result {
  int drawCalls = 0;
  size_t drawItems = 0;
  int64_t allocations = 0;
  double microseconds = 0;
  bool measured = false;
};

void DrawUI(Platform::DrawList2D& list, Platform::Vector2 screen) {
  list.Clear();
  list.screenSize = screen;
  for (Platform::Canvas* c : Platform::Canvas::all())
    if (c->isActiveAndEnabled()) c->Draw(list);
}

int Run(Result& r, const fs::path& dir, Platform::Vector2 screen) {
  Platform::Host host;
  Nubra::RegisterAllModules(host);
  host.SetStartScene("InitScene");
  static Platform::DrawList2D list;  // kept between frames, as the renderer keeps its own
  host.onBoot.Subscribe([&host, &r, screen] {
    host.world().onEndOfFrame.Subscribe([&r, screen] {
      if (r.measured || Platform::Time::frameCount() < kSettleFrames) return;
      r.measured = true;
      DrawUI(list, screen);  // buffers grown once
      size_t before = Bench::AllocationCount();
      auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < kMeasuredFrames; ++i) DrawUI(list, screen);
      auto end = std::chrono::steady_clock::now();
      r.allocations = int64_t(Bench::AllocationCount() - before);
      r.microseconds = std::chrono::duration<double, std::micro>(end - start).count() / kMeasuredFrames;
      r.drawCalls = int(list.commands().size());
      for (Platform::Canvas* c : Platform::Canvas::all()) r.drawItems += c->drawItemCount();
    });
  });
  std::string data = std::string(NUBRA_SOURCE_DIR) + "/data";
  std::string frames = std::to_string(kSettleFrames + 5);
  std::string size = std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y));
  std::vector<std::string> args = {
      "nubra",    "--headless", "--data",        data, "--save-dir", (dir / "save").string(),
      "--frames", frames,       "--screen-size", size};
  std::vector<const char*> argv;
  for (auto& a : args) argv.push_back(a.c_str());
  return host.Run(static_cast<int>(argv.size()), argv.data());
}

void BM_MainMenuUIFrame(benchmark::State& state) {
  Platform::Vector2 screen{float(state.range(0)), float(state.range(1))};
  fs::path dir = fs::temp_directory_path() / ("nubra-ui-bench-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  Result r;
  for (auto _ : state) {
    r = Result{};
    if (Run(r, dir, screen) != 0 || !r.measured) state.SkipWithError("the game did not reach its menu");
  }
  fs::remove_all(dir);
  state.counters["ui_draw_calls"] = r.drawCalls;
  state.counters["ui_draw_runs"] = double(r.drawItems);
  state.counters["allocs_per_ui_frame"] = double(r.allocations) / kMeasuredFrames;
  state.counters["us_per_ui_frame"] = r.microseconds;
}
BENCHMARK(BM_MainMenuUIFrame)->Args({720, 1280})->Args({1080, 2340})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
