// Soak run: an hour (by default) of simulated play at the fixed step, headless, with every
// module of the game, then the resident memory after each level. Growth after the first
// level shows something that keeps what it should let go (a record of calls, a pool that
// never shrinks, objects that outlive their level).
//
//   soak [--driver autopilot|script] [--minutes M] [--level-seconds S] [--dir DIR] [--keep]
//        [-- more runner options]
// The autopilot plays by default (levels, ads, screens answered as a player would); the
// scripted play ends a level every S seconds. Both are measured as each level from the
// second on starts.
// Prints one JSON line: levels ended, frames, resident memory and heap in use after the
// first level and at the end, the largest growth after the first level, object counts.
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "gameplay/flow/GameManager.h"
#include "platform/bridge/JavaBridge.h"
#include "platform/host/EventsFile.h"
#include "platform/host/Host.h"
#include "platform/runtime/Console.h"
#include "platform/sdks/common/CallLog.h"
#include "platform/sdks/firebase/FirebaseAnalyticsStandIn.h"
#include "tools/adserver/AdServer.h"
#include "tools/modules/AllModules.h"
#include "tools/soak/SoakScript.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Resident memory of this process in kB (VmRSS), 0 when unknown.
long ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Soak::ScriptShape shape;
  fs::path dir = fs::temp_directory_path() / ("nubra-soak-" + std::to_string(::getpid()));
  bool keep = false;
  bool autopilot = true;
  std::vector<std::string> extra;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "soak: %s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--driver") {
      std::string d = value();
      if (d != "autopilot" && d != "script") {
        std::fprintf(stderr, "soak: --driver is autopilot or script\n");
        return 2;
      }
      autopilot = d == "autopilot";
    } else if (a == "--minutes") {
      shape.totalSeconds = std::stod(value()) * 60.0;
    } else if (a == "--level-seconds") {
      shape.levelSeconds = std::stod(value());
    } else if (a == "--dir") {
      dir = value();
    } else if (a == "--keep") {
      keep = true;
    } else if (a == "--") {
      for (++i; i < argc; ++i) extra.push_back(argv[i]);
    } else {
      std::fprintf(stderr,
                   "usage: soak [--driver autopilot|script] [--minutes M] [--level-seconds S] [--dir DIR] [--keep] [-- "
                   "runner options]\n");
      return 2;
    }
  }
  if (shape.levelSeconds < 10 || shape.totalSeconds < shape.levelSeconds + 8 + shape.firstStart) {
    std::fprintf(stderr, "soak: a level needs at least 10 s, and the run at least one level\n");
    return 2;
  }

  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir);
  int levels = 0;
  if (!autopilot) std::ofstream(dir / "script.json") << Soak::BuildScript(shape, &levels).dump(1);
  const fs::path events = dir / "events.jsonl";

  // The cross-promotion ads come from the local ad server: every address stays on loopback.
  AdServer::Options serverOptions;
  serverOptions.dataDir = fs::path(NUBRA_SOURCE_DIR) / "data" / "adserver";
  AdServer::Server server(serverOptions);
  if (!server.Start()) {
    std::fprintf(stderr, "soak: the local ad server cannot listen on a loopback port\n");
    return 2;
  }

  auto started = std::chrono::steady_clock::now();
  int code = 0;
  {
    Platform::Host host;
    Nubra::RegisterAllModules(host);
    host.SetStartScene("InitScene");
    // What the stand-ins and the log keep in memory: each must stay bounded.
    host.AddSnapshot("records", [] {
      return json{{"javaCalls", Platform::JavaBridge::Calls().size()},
                  {"sdkCalls", Platform::StandIns::CallLog::Calls("").size()},
                  {"analyticsSent", Platform::StandIns::FirebaseAnalyticsStandIn::sent().size()},
                  {"consoleLines", Platform::Console::History().size()}};
    });
    host.AddSnapshot("memory", [] {
      // Resident memory as the system sees it, and the bytes the heap has handed out
      // (which tell a steady leak from the heap's own steps).
      // The resident memory once the heap gave its free pages back tells held memory from
      // memory the heap merely keeps.
      struct mallinfo2 heap = mallinfo2();
      long resident = ResidentKilobytes();
      malloc_trim(0);
      return json{{"residentKB", resident},
                  {"residentTrimmedKB", ResidentKilobytes()},
                  {"heapInUseKB", static_cast<long>(heap.uordblks / 1024)}};
    });
    std::vector<std::string> args = {"--headless",
                                     "--seed",
                                     "7",
                                     "--save-dir",
                                     (dir / "save").string(),
                                     "--events",
                                     events.string(),
                                     "--privacy-dialog",
                                     "frames:1",
                                     "--utc",
                                     "2026-06-01T12:00:00Z",
                                     "--ad-server",
                                     server.BaseUrl(),
                                     "--seconds",
                                     std::to_string(shape.totalSeconds + shape.firstStart)};
    if (autopilot) {
      args.push_back("--autopilot");
    } else {
      args.push_back("--script");
      args.push_back((dir / "script.json").string());
    }
    args.insert(args.end(), extra.begin(), extra.end());
    // Measured as each level from the second on starts: the previous level, its panels and
    // the next level's load are behind, its play not yet begun.
    int levelsStarted = 0;
    auto measure = Platform::Listen(Nubra::GameManager::onLevelStart, [&] {
      if (++levelsStarted < 2) return;
      json s = host.Snapshot();
      s["label"] = "measure";
      s["levelsPlayed"] = levelsStarted - 1;
      Platform::EventsFile::Write("snapshot", s);
    });
    std::vector<const char*> argvHost{"nubra"};
    for (auto& a : args) argvHost.push_back(a.c_str());
    // The run summary goes to stdout; the soak's own line is the last one.
    code = host.Run(static_cast<int>(argvHost.size()), argvHost.data());
  }
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  AdServer::Stats served = server.stats();
  server.Stop();

  // Resident memory and objects from the measuring snapshots.
  std::vector<long> resident, trimmed, heap, objects;
  long frames = 0;
  int levelsEnded = 0;
  std::ifstream in(events);
  for (std::string line; std::getline(in, line);) {
    if (line.find("\"snapshot\"") == std::string::npos && line.find("\"game_state\"") == std::string::npos) continue;
    json e = json::parse(line, nullptr, false);
    if (e.is_discarded()) continue;
    if (e.contains("frame")) frames = std::max(frames, e["frame"].get<long>());
    if (e.value("type", "") == "game_state" && e.value("to", -1) == 4) ++levelsEnded;
    if (e.value("type", "") == "snapshot" && e.value("label", "") == "measure") {
      resident.push_back(e["memory"].value("residentKB", 0L));
      heap.push_back(e["memory"].value("heapInUseKB", 0L));
      trimmed.push_back(e["memory"].value("residentTrimmedKB", 0L));
      objects.push_back(e.value("objects", 0L));
    }
  }
  json summary = {{"driver", autopilot ? "autopilot" : "script"},
                  {"levelsEnded", levelsEnded},
                  {"measures", resident.size()},
                  {"frames", frames},
                  {"runnerExit", code},
                  {"wallSeconds", wall},
                  {"adServer", {{"queueRequests", served.queueRequests}, {"impressions", served.TotalImpressions()}}}};
  if (!autopilot) summary["levelsScripted"] = levels;
  if (!resident.empty()) {
    long first = resident.front(), peak = first;
    for (long r : resident) peak = std::max(peak, r);
    summary["residentKBAfterFirstLevel"] = first;
    summary["residentKBAfterLastLevel"] = resident.back();
    summary["largestGrowthKB"] = peak - first;
    summary["growthAtEndKB"] = resident.back() - first;
    summary["objectsAfterFirstLevel"] = objects.front();
    summary["objectsAfterLastLevel"] = objects.back();
    summary["residentKBPerMeasure"] = resident;
    long trimmedPeak = trimmed.front();
    for (long r : trimmed) trimmedPeak = std::max(trimmedPeak, r);
    summary["residentTrimmedKBAfterFirstLevel"] = trimmed.front();
    summary["largestTrimmedGrowthKB"] = trimmedPeak - trimmed.front();
    summary["trimmedGrowthAtEndKB"] = trimmed.back() - trimmed.front();
    summary["residentTrimmedKBPerMeasure"] = trimmed;
    long heapPeak = heap.front();
    for (long h : heap) heapPeak = std::max(heapPeak, h);
    summary["heapInUseKBAfterFirstLevel"] = heap.front();
    summary["heapInUseKBAfterLastLevel"] = heap.back();
    summary["largestHeapGrowthKB"] = heapPeak - heap.front();
    summary["heapInUseKBPerMeasure"] = heap;
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  summary["peakResidentKB"] = usage.ru_maxrss;
  std::printf("%s\n", summary.dump().c_str());
  if (!keep) fs::remove_all(dir, ec);
  return code;
}
