// Cost of a framework log call: hidden by a category (nothing is built), shown through a
// category table, and the main-thread hand-off.
#include <benchmark/benchmark.h>

#include "framework/core/Log.h"
#include "framework/core/ReflectionUtility.h"
#include "framework/core/ThreadUtility.h"

namespace {

using namespace Vantor;

// Discards the message, but DoNotOptimize makes its data count as used, so the compiler cannot
// drop the work of building it.
class NullOutput : public ILoggerOutput {
 public:
  void Log(const std::string& m, uint32_t, Severity, LogContext) override { benchmark::DoNotOptimize(m.data()); }
  void Log(const std::string& m, uint32_t, Severity) override { benchmark::DoNotOptimize(m.data()); }
};

// The provider type must be the same string the benchmarks register NullOutput under. Categories
// nest by their dotted names, and the benchmarks rely on AdQueue being stricter than its parent
// Vantor.CrossPromo.
std::shared_ptr<StaticOutputConfig> Table() {
  auto config = std::make_shared<StaticOutputConfig>();
  config->outputProviderType = "Bench.NullOutput";
  config->disableBuiltInOutput = true;
  config->categories =
      std::vector<CategoryConfig>{{"Vantor", Severity::Error, 0},
                                  {"Vantor.CrossPromo", Severity::All, 0},
                                  {"Vantor.CrossPromo.AdQueue", Severity::Warning | Severity::Error, 0},
                                  {"Vantor.Assets.AssetsService.Load", Severity::All, 5},
                                  {"Vantor.Privacy", Severity::All, 0}};
  return config;
}

// Info is sent to Vantor.CrossPromo.AdQueue, whose own entry lets through only Warning and Error,
// although the parent entry allows everything. The text is passed as a lambda, so a hidden call
// pays for the category check and not for the string.
void BM_LogHiddenByCategory(benchmark::State& state) {
  ReflectionUtility::Register<NullOutput, ILoggerOutput>("Bench.NullOutput");
  Logger logger;
  logger.AddConfig(Table());
  constexpr LogType kType{"Vantor.CrossPromo", "AdQueue"};
  int count = 42;
  for (auto _ : state)
    logger.Log([&] { return "queue holds " + std::to_string(count) + " ads"; }, 0, Severity::Info, kType.At("Advance"));
}
BENCHMARK(BM_LogHiddenByCategory);

// CrossPromoService has no entry of its own in the table, so the parent Vantor.CrossPromo with
// Severity::All decides and the Info message is shown. Here the lambda runs, and the number
// conversion and the joining of the string are part of the measured time.
void BM_LogShownThroughCategory(benchmark::State& state) {
  ReflectionUtility::Register<NullOutput, ILoggerOutput>("Bench.NullOutput");
  Logger logger;
  logger.AddConfig(Table());
  constexpr LogType kType{"Vantor.CrossPromo", "CrossPromoService"};
  int count = 42;
  for (auto _ : state)
    logger.Log([&] { return "queue holds " + std::to_string(count) + " ads"; }, 0, Severity::Info, kType.At("Show"));
}
BENCHMARK(BM_LogShownThroughCategory);

// Queues 64 callbacks and then drains them in one call, which spreads the fixed cost of a drain
// over the batch. Items are callbacks, not iterations: 1,000 iterations are reported as 64,000
// items.
void BM_MainThreadHandOff(benchmark::State& state) {
  int ran = 0;
  for (auto _ : state) {
    for (int i = 0; i < 64; ++i) ThreadUtility::ExecuteOnMainThread([&ran] { ++ran; });
    ThreadUtility::InvokeAwaitingCallbacks();
  }
  state.SetItemsProcessed(state.iterations() * 64);
  benchmark::DoNotOptimize(ran);
}
BENCHMARK(BM_MainThreadHandOff);

}  // namespace

BENCHMARK_MAIN();
