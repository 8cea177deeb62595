// Heap allocations of the running game in its steady state: every module, the shipped
// data, the boot into the main scene, a level started with its traffic, and the car driven
// round in a circle inside one chunk (a chunk change is not a steady frame; its cost is
// measured on its own); after a warm-up, every allocation of 6,000 frames is counted. The
// goal is zero.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "platform/host/Host.h"
#include "platform/runtime/World.h"
#include "tools/modules/AllModules.h"

namespace {

namespace fs = std::filesystem;

constexpr int64_t kWarmUpFrames = 900;  // boot, level load and start, the car up to speed
constexpr int64_t kMeasuredFrames = 6000;

struct Counts {
  int64_t frame = 0;
  size_t atStart = 0;
  size_t previous = 0;
  int64_t allocations = 0;
  int64_t framesThatAllocated = 0;
};

int RunOnce(Counts& counts, const fs::path& dir) {
  Platform::Host host;
  Nubra::RegisterAllModules(host);
  host.SetStartScene("InitScene");
  // The one subscription is made at boot; the callback itself allocates nothing.
  host.onBoot.Subscribe([&host, &counts] {
    host.world().onEndOfFrame.Subscribe([&counts] {
      size_t now = Bench::AllocationCount();
      ++counts.frame;
      if (counts.frame == kWarmUpFrames) counts.atStart = now;
      if (counts.frame > kWarmUpFrames && counts.frame <= kWarmUpFrames + kMeasuredFrames) {
        if (now != counts.previous) ++counts.framesThatAllocated;
        counts.allocations = static_cast<int64_t>(now - counts.atStart);
      }
      counts.previous = Bench::AllocationCount();
    });
  });
  std::string data = std::string(NUBRA_SOURCE_DIR) + "/data";
  std::string frames = std::to_string(kWarmUpFrames + kMeasuredFrames);
  std::vector<std::string> args = {"nubra",      "--headless",
                                   "--data",     data,
                                   "--save-dir", (dir / "save").string(),
                                   "--frames",   frames,
                                   "--script",   (dir / "script.json").string()};
  std::vector<const char*> argv;
  for (auto& a : args) argv.push_back(a.c_str());
  return host.Run(static_cast<int>(argv.size()), argv.data());
}

void BM_SteadyFrameOfTheRunningGame(benchmark::State& state) {
  fs::path dir = fs::temp_directory_path() / ("nubra-game-bench-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "script.json") << R"([
    {"at": 2.0, "do": "start_game"},
    {"at": 2.1, "do": "teleport", "x": -10, "z": -57},
    {"at": 2.5, "do": "joystick", "x": 1, "y": 1}])";
  Counts counts;
  for (auto _ : state) {
    counts = Counts{};
    if (RunOnce(counts, dir) != 0) state.SkipWithError("the game did not run");
  }
  fs::remove_all(dir);
  state.counters["allocs_per_frame"] = static_cast<double>(counts.allocations) / double(kMeasuredFrames);
  state.counters["frames_that_allocated"] = static_cast<double>(counts.framesThatAllocated);
  state.counters["measured_frames"] = static_cast<double>(kMeasuredFrames);
}
BENCHMARK(BM_SteadyFrameOfTheRunningGame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
