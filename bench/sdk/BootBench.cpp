// Boot time: from the program host's creation to the first frame of the scene "MainScene",
// headless, with every outside SDK's stand-in answering at once. A later session (the
// privacy answers and the first-session flag already saved) is the figure to watch; the
// first session is shown beside it, once with the shipped configuration (the privacy
// dialog closing after one frame) and once with the first-run deep-link wait switched on.
// Headless runs go as fast as the CPU allows, so the run's own clock (run_clock_s) is
// reported too: the deep-link wait is at least 6 s of it. The run summary each boot
// prints goes to stdout; read the table at the end.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/core/ApplicationManager.h"
#include "framework/core/Core.h"
#include "framework/core/ThreadUtility.h"
#include "platform/bridge/JavaBridge.h"
#include "platform/host/Host.h"
#include "platform/runtime/ProcessServices.h"
#include "platform/runtime/Scene.h"
#include "platform/runtime/World.h"
#include "platform/sdks/settings/SdkStandIns.h"
#include "sdk/facade/QZSDK.h"
#include "tools/modules/AllModules.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

fs::path Scratch(const std::string& name) {
  return fs::temp_directory_path() / ("nubra-bootbench-" + std::to_string(::getpid()) + "-" + name);
}

struct Boot {
  double wallSeconds = -1;  // process-side time, from the host's creation
  double runSeconds = -1;   // the run's own clock (headless frames advance it at the fixed step)
};

// Everything a process keeps, back to a fresh start: each boot here is a new process.
void FreshProcess() {
  Nubra::ApplicationManager::ResetStaticState();
  Mireo::VidavIzudid::QZSDK::ResetStaticState();
  Platform::ProcessServices::ResetAll();
  Vantor::Core::Reset();
  Vantor::ThreadUtility::ClearAwaitingCallbacks();
  Platform::JavaBridge::Reset();
  Platform::StandIns::SdkStandIns::ResetAll();
}

// One headless run that ends at the first frame of "MainScene".
Boot BootOnce(const fs::path& data, const fs::path& save) {
  FreshProcess();
  auto start = Clock::now();
  Platform::Host host;
  Nubra::RegisterAllModules(host);
  host.SetStartScene("InitScene");
  Boot boot;
  bool mainLoaded = false;
  host.world().onSceneLoaded.Subscribe([&](Platform::Scene& scene) { mainLoaded |= scene.name() == "MainScene"; });
  host.world().onAfterFrame.Subscribe([&] {
    if (mainLoaded && boot.wallSeconds < 0) {
      boot.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
      boot.runSeconds = host.world().clock().realtimeSinceStartup;
      host.world().RequestQuit();
    }
  });
  std::vector<std::string> args{
      "nubra",      "--headless",  "--seconds",        "30",       "--data",   data.string(),
      "--save-dir", save.string(), "--privacy-dialog", "frames:1", "--events", (save / "events.jsonl").string()};
  std::vector<const char*> argv;
  for (auto& a : args) argv.push_back(a.c_str());
  host.Run(static_cast<int>(argv.size()), argv.data());
  return boot;
}

void Report(benchmark::State& state, const Boot& b) {
  state.SetIterationTime(b.wallSeconds);
  state.counters["boot_ms"] = b.wallSeconds * 1000.0;
  state.counters["run_clock_s"] = b.runSeconds;
}

fs::path RepositoryData() { return fs::path(NUBRA_SOURCE_DIR) / "data"; }

void BM_BootLaterSession(benchmark::State& state) {
  fs::path save = Scratch("later");
  fs::remove_all(save);
  BootOnce(RepositoryData(), save);  // the first session answers the dialog and saves
  for (auto _ : state) {
    Report(state, BootOnce(RepositoryData(), save));
  }
  fs::remove_all(save);
}
BENCHMARK(BM_BootLaterSession)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BootFirstSession(benchmark::State& state) {
  fs::path save = Scratch("first");
  for (auto _ : state) {
    fs::remove_all(save);
    Report(state, BootOnce(RepositoryData(), save));
  }
  fs::remove_all(save);
}
BENCHMARK(BM_BootFirstSession)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The shipped data with the local configuration's first-run deep-link wait on.
void BM_BootFirstSessionWaitingForDeepLinks(benchmark::State& state) {
  fs::path data = Scratch("data"), save = Scratch("first-deeplink");
  fs::remove_all(data);
  fs::copy(RepositoryData(), data, fs::copy_options::recursive);
  fs::path config = data / "resources" / "Android" / "AndroidConfiguration.plist";
  std::ifstream in(config);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto at = text.find("<key>wait_for_deeplink</key>");
  auto value = text.find("FALSE", at);
  if (at != std::string::npos && value != std::string::npos) text.replace(value, 5, "TRUE");
  std::ofstream(config) << text;
  for (auto _ : state) {
    fs::remove_all(save);
    Report(state, BootOnce(data, save));
  }
  fs::remove_all(save);
  fs::remove_all(data);
}
BENCHMARK(BM_BootFirstSessionWaitingForDeepLinks)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
