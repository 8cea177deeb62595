// Cross-promotion start against the local ad server: the time from the service's start
// until every placement's prewarm has finished, cold (empty media cache) and warm (media
// cached by an earlier start). Counters per start: media files downloaded from the server,
// queue requests, and the most downloads that ran at once.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>

#include "framework/assets/AssetsService.h"
#include "framework/core/Application.h"
#include "framework/core/Core.h"
#include "framework/core/ThreadUtility.h"
#include "framework/crosspromo/CrossPromoService.h"
#include "platform/bridge/JavaBridge.h"
#include "platform/http/HttpClient.h"
#include "platform/io/Paths.h"
#include "platform/runtime/Console.h"
#include "platform/runtime/World.h"
#include "tools/adserver/AdServer.h"

namespace {

using namespace Vantor;
namespace fs = std::filesystem;

// Repeated requests for the same file are all counted, so a file fetched twice adds two. The
// server keeps these counts across starts, so callers subtract an earlier reading to get the
// downloads of one start.
int MediaRequests(const AdServer::Server& server) {
  int n = 0;
  for (auto& [file, count] : server.stats().mediaRequests) n += count;
  return n;
}

// An empty request list counts as not finished, because right after the start nothing has been
// queued yet and the wait would end at once. Only Waiting and Downloading hold the answer back, so
// a request in another state counts as done. The HTTP client must also have no transfer left.
bool Prewarmed(const CrossPromo::CrossPromoService& service) {
  auto& m = *service.assetsDownloadManager();
  if (m.Requests().empty()) return false;
  for (auto& r : m.Requests())
    if (r.state == CrossPromo::AssetsDownloadManager::RequestState::Waiting ||
        r.state == CrossPromo::AssetsDownloadManager::RequestState::Downloading)
      return false;
  return Platform::HttpClient::Default().activeTransfers() == 0;
}

void CrossPromoStart(benchmark::State& state) {
  const bool warm = state.range(0) == 1;
  // The process id keeps two runs at the same time apart, and the directory is emptied first so an
  // old cache cannot turn a cold start into a warm one.
  fs::path dir = fs::temp_directory_path() / ("nubra_bench_crosspromo_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  Platform::Paths::SetPersistentDataPath(dir);
  Runtime::Application::CacheRuntimeValues(true);
  Platform::Console::SetEchoToStderr(false);
  AdServer::Server server({.dataDir = fs::path(NUBRA_SOURCE_DIR) / "data" / "adserver"});
  if (!server.Start()) {
    state.SkipWithError("the ad server did not start");
    return;
  }
  Platform::World world;
  world.MakeCurrent();
  // The wait loop in start() depends on this subscription: each world step ends by delivering
  // pending bridge messages and then running the callbacks queued for the main thread.
  world.onAfterFrame.Subscribe([&world] {
    Platform::JavaBridge::DeliverPending(world);
    ThreadUtility::InvokeAwaitingCallbacks();
  });
  // Built after the server has started, because the addresses come from the running server.
  nlohmann::json config = {
      {"CrossPromo", {{"waterfallsSource", "Vantor.CrossPromo.Lumo.LumoWaterfallSource"}}},
      {"CrossPromo.Lumo",
       {{"serviceUrl", server.BaseUrl()}, {"bannerHtmlContainer", server.BaseUrl() + "banner.html"}}}};

  // One complete start, used for both filling the cache and measuring. Types are registered and
  // the configuration loaded before Initialize. The loop then plays the part of the game's frames,
  // and its short sleep gives the download threads time, so a measured time includes up to one
  // extra step and sleep.
  auto start = [&] {
    Core::Reset();
    Core::RegisterService<Assets::AssetsService, Assets::IAssetsService>(Assets::AssetsService::FullName);
    CrossPromo::RegisterCrossPromoTypes();
    Core::Config().Load(config, "benchmark configuration");
    Core::Initialize();
    auto service = Core::GetService<CrossPromo::CrossPromoService>();
    while (!Prewarmed(*service)) {
      world.Step(1.0f / 60.0f);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return service;
  };
  if (warm) start();  // fills the cache

  int media = 0, queues = 0, peak = 0, starts = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Removing the cache and reading the counts happen while the timer is paused, so the cold
    // figure holds only the start itself.
    if (!warm) fs::remove_all(dir / "Temp");
    int mediaBefore = MediaRequests(server), queueBefore = server.stats().queueRequests;
    state.ResumeTiming();
    auto service = start();
    state.PauseTiming();
    media += MediaRequests(server) - mediaBefore;
    queues += server.stats().queueRequests - queueBefore;
    // The peak is the highest over all starts, while media and queues are sums that kAvgIterations
    // divides by the iterations: 30 downloads in 10 starts are reported as 3.
    peak = std::max(peak, service->assetsDownloadManager()->peakActiveDownloads());
    ++starts;
    state.ResumeTiming();
  }
  state.counters["media_downloaded"] = benchmark::Counter(media, benchmark::Counter::kAvgIterations);
  state.counters["queue_requests"] = benchmark::Counter(queues, benchmark::Counter::kAvgIterations);
  state.counters["peak_concurrent"] = peak;
  // Taken down from the users to what they use: services, HTTP client, server, and last the
  // directory.
  Core::Reset();
  Platform::HttpClient::Default().Shutdown();
  server.Stop();
  fs::remove_all(dir);
}
BENCHMARK(CrossPromoStart)->Arg(0)->Arg(1)->ArgName("warm")->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
