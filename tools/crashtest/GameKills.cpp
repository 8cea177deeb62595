/*
 * Runs a game executable again and again as a child process, kills it after a random delay and
 * checks what it left on disk. RunGameKills writes one input script, then each round StartGame
 * forks the child, and ReadEvents turns its event log into the balances of its last completed
 * save. Those balances, joined with what the previous round found in the save file, form the least
 * the file may now hold. The save directory stays in place between rounds, so each child starts
 * from the files its predecessor left.
 */
#include "tools/crashtest/GameKills.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "app/savefile/SaveStream.h"
#include "app/savefile/SavedDatas.h"
#include "platform/io/AtomicFile.h"

namespace CrashTest {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Earnings every 50 ms of game time, gems now and then, the background every third step.
json Script() {
  json steps = json::array();
  for (int i = 0; i < 2400; ++i) {
    // Times run from 0.5 to 0.5 + 0.05 * 2399 = 120.45, about two minutes of steps.
    double t = 0.5 + 0.05 * i;
    steps.push_back({{"at", t}, {"do", "add_soft_currency"}, {"amount", 10 + i % 7}});
    // The offsets stay below the 0.05 spacing, so steps are pushed in time order: i = 12 gives
    // 1.10, 1.11, 1.12 and 1.13, and i = 13 starts at 1.15.
    if (i % 4 == 0) steps.push_back({{"at", t + 0.01}, {"do", "add_hard_currency"}, {"amount", 1}});
    if (i % 3 == 0) {
      steps.push_back({{"at", t + 0.02}, {"do", "pause"}});
      steps.push_back({{"at", t + 0.03}, {"do", "resume"}});
    }
  }
  return steps;
}

struct Balances {
  uint64_t soft = 0, hard = 0;
};

// What one life's events file says: the balances at its last completed save.
struct LifeEvents {
  // Empty when no save followed a known balance; the caller then relies on the previous check
  // alone.
  std::optional<Balances> atLastSave;
  int saves = 0;
};

// Replays the log in file order, carrying the running balances in `now`. A missing file yields no
// lines and so an empty result.
LifeEvents ReadEvents(const fs::path& file) {
  LifeEvents life;
  Balances now;
  bool known = false;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    json e = json::parse(line, nullptr, false);
    if (e.is_discarded() || !e.is_object()) continue;  // the line the kill cut
    const std::string type = e.value("type", "");
    if (type == "currency") {
      (e.value("currency", "") == "hard" ? now.hard : now.soft) = e.value("balance", uint64_t{0});
      // A save logged before any currency event is counted but sets no balances, since `now` would
      // still hold its initial zeros.
      known = true;
    } else if (type == "save" && e.value("reason", "") == "save") {
      ++life.saves;
      if (known) life.atLastSave = now;
    }
  }
  return life;
}

pid_t StartGame(const GameKillOptions& o, unsigned seed) {
  pid_t pid = ::fork();
  if (pid == 0) {
    int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    // These strings must outlive argv, which only points into them.
    std::string save = (o.dir / "save").string(), events = (o.dir / "events.jsonl").string(),
                script = (o.dir / "script.json").string(), seedText = std::to_string(seed);
    const char* argv[] = {o.game.c_str(), "--headless", "--save-dir", save.c_str(), "--events", events.c_str(),
                          "--script", script.c_str(), "--seconds", "600", "--seed", seedText.c_str(), "--utc",
                          "2026-06-01T12:00:00Z", "--privacy-dialog", "frames:1",
                          // Nothing answers there: every address the game contacts stays on loopback.
                          "--ad-server", "http://127.0.0.1:9/", nullptr};
    ::execv(o.game.c_str(), const_cast<char* const*>(argv));
    // Reached only if execv fails. _Exit leaves the stdio buffers copied from the parent
    // unflushed, so nothing is printed twice.
    std::_Exit(127);
  }
  return pid;
}

}  // namespace

int RunGameKills(const GameKillOptions& o) {
  std::error_code ec;
  // The directory is erased here and again at the end, so it must hold nothing worth keeping.
  fs::remove_all(o.dir, ec);
  fs::create_directories(o.dir / "save");
  std::ofstream(o.dir / "script.json") << Script().dump();
  std::mt19937 random(o.seed);
  int kills = 0, saves = 0, corrupt = 0, lost = 0, unreadablePreferences = 0, startsFailed = 0;
  Balances onDisk;
  const fs::path saveFile = o.dir / "save" / "product.sav";
  auto started = std::chrono::steady_clock::now();

  for (int k = 1; k <= o.kills; ++k) {
    pid_t pid = StartGame(o, o.seed + static_cast<unsigned>(k));
    // The + 1 makes the maximum itself possible and keeps the divisor above zero: 3000 ms gives 0
    // to 3,000,000 microseconds.
    auto delay = std::chrono::microseconds(random() % (static_cast<unsigned>(o.maxDelayMs) * 1000u + 1u));
    std::this_thread::sleep_for(delay);
    int status = 0;
    // With WNOHANG the pid comes back only if the child has already ended. Otherwise the blocking
    // wait after the kill ensures it is gone before its files are read.
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      ++startsFailed;  // ended by itself before the kill: it should not
      std::fprintf(stderr, "kill %d: the game ended by itself (status %d)\n", k, status);
    } else {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
    }
    ++kills;
    LifeEvents life = ReadEvents(o.dir / "events.jsonl");
    saves += life.saves;

    Balances least = onDisk;  // a restart never loses what the last check found
    // Each currency takes the higher floor by itself: 500/3 on disk and 620/2 in the log require
    // 620/3. This works because the script only adds currency.
    if (life.atLastSave) {
      least.soft = std::max(least.soft, life.atLastSave->soft);
      least.hard = std::max(least.hard, life.atLastSave->hard);
    }
    if (fs::exists(saveFile, ec)) {
      auto bytes = Platform::ReadWholeFile(saveFile);
      auto text = bytes ? Nubra::SaveStream::Decode(*bytes).text : std::nullopt;
      Nubra::SavedDatas record;
      if (!text || !Nubra::ApplyJson(*text, record)) {
        ++corrupt;
        std::fprintf(stderr, "kill %d: the save file does not decode\n", k);
        // Dropping the bad file and the baseline lets the next round start afresh, so one corrupt
        // file is not counted twice.
        fs::remove(saveFile, ec);
        onDisk = {};
        continue;
      }
      // Holding more than the floor is fine: a save can reach the disk just before the kill stops
      // its event from being logged.
      if (record.softCurrency < least.soft || record.hardCurrency < least.hard) {
        ++lost;
        std::fprintf(stderr, "kill %d: the file holds %llu/%llu, a completed save held %llu/%llu\n", k,
                     static_cast<unsigned long long>(record.softCurrency),
                     static_cast<unsigned long long>(record.hardCurrency), static_cast<unsigned long long>(least.soft),
                     static_cast<unsigned long long>(least.hard));
      }
      // The baseline follows the file even after a loss, so the same loss is not reported every
      // round.
      onDisk = {record.softCurrency, record.hardCurrency};
    } else if (least.soft > 0 || least.hard > 0) {
      ++lost;
      std::fprintf(stderr, "kill %d: the save file is gone\n", k);
    }
    if (auto prefs = Platform::ReadWholeFile(o.dir / "save" / "preferences.json")) {
      json doc = json::parse(*prefs, nullptr, false);
      if (doc.is_discarded() || !doc.is_object()) {
        ++unreadablePreferences;
        std::fprintf(stderr, "kill %d: the preferences do not read\n", k);
      }
    }
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  json summary = {{"mode", "game"},
                  {"kills", kills},
                  {"savesCompleted", saves},
                  {"corruptFiles", corrupt},
                  {"lostGrants", lost},
                  {"unreadablePreferences", unreadablePreferences},
                  {"gameEndedBeforeKill", startsFailed},
                  {"softOnDisk", onDisk.soft},
                  {"hardOnDisk", onDisk.hard},
                  {"seconds", seconds}};
  std::printf("%s\n", summary.dump().c_str());
  fs::remove_all(o.dir, ec);
  return corrupt + lost + unreadablePreferences + startsFailed == 0 ? 0 : 1;
}

}  // namespace CrashTest
