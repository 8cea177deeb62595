// Cost of writing and reading the save file for a typical record: three content types
// with a few items owned, upgrades under way, a named player.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "app/core/GameDatas.h"
#include "app/savefile/SaveStream.h"
#include "platform/io/Paths.h"
#include "platform/prefs/Preferences.h"
#include "platform/runtime/World.h"

namespace {

using namespace Nubra;

SavedDatas TypicalRecord() {
  SavedDatas d;
  d.lastApplicationLaunchTime = 1781524800;
  d.consecutiveDaysLaunches = 4;
  d.lastApplicationQuitTime = 1781528400;
  d.firstApplicationLaunchTime = 1781000000;
  d.sessionCount = 57;
  d.playerName = "Speedy Rita";
  d.softCurrency = 1234567;
  d.hardCurrency = 42;
  d.keyCount = 2;
  d.levelGiftProgression = 0.75f;
  d.levelProgression = 23;
  d.totalLevelDoneCount = 31;
  d.totalGameDoneCount = 40;
  d.unlockableContentDataList = std::vector<UnlockableContentData>{
      {3, std::vector<int32_t>{0, 1, 3, 5}}, {1, std::vector<int32_t>{0, 1}}, {0, std::vector<int32_t>{0, 2}}};
  d.upgradeLevelsList = std::vector<int32_t>{12, 9, 15};
  return d;
}

struct Folder {
  Folder() : path(std::filesystem::temp_directory_path() / ("nubra-bench-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path);
    Platform::Paths::SetPersistentDataPath(path);
    Platform::Preferences::Reload();
  }
  ~Folder() { std::filesystem::remove_all(path); }
  std::filesystem::path path;
};

void BM_EncodeRecord(benchmark::State& state) {
  SavedDatas d = TypicalRecord();
  for (auto _ : state) benchmark::DoNotOptimize(SaveStream::Encode(ToJson(d)));
}
BENCHMARK(BM_EncodeRecord);

void BM_DecodeRecord(benchmark::State& state) {
  std::string bytes = SaveStream::Encode(ToJson(TypicalRecord()));
  for (auto _ : state) {
    SavedDatas d;
    auto text = SaveStream::Decode(bytes).text;
    benchmark::DoNotOptimize(ApplyJson(*text, d));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DecodeRecord);

// A whole save as the game does it: record, file (temporary, flush, rename), preference keys.
void BM_SaveDatas(benchmark::State& state) {
  Folder folder;
  Platform::World world;
  GameDatas datas;
  datas.LoadDatas();
  datas.ReplaceSavedDatas(TypicalRecord());
  uint64_t money = 0;
  for (auto _ : state) {
    datas.SetSoftCurrency(++money);
    benchmark::DoNotOptimize(datas.SaveDatas());
  }
}
BENCHMARK(BM_SaveDatas)->Unit(benchmark::kMicrosecond);

// A whole load: preference keys, file, normalising write-back, update step.
void BM_LoadDatas(benchmark::State& state) {
  Folder folder;
  Platform::World world;
  GameDatas datas;
  datas.ReplaceSavedDatas(TypicalRecord());
  datas.SaveDatas();
  for (auto _ : state) datas.LoadDatas();
}
BENCHMARK(BM_LoadDatas)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
