// Crash test of the save path: kills a driver of the game's real save code with SIGKILL at
// random moments while it plays bursts of saves (currency, upgrades, unlocks, settings),
// then checks what a restart finds: the save file decodes, it holds the last burst whose
// save completed (or the one in flight), the preferences read back, and the next start
// loads both. Exit code 0 when every kill left everything whole.
//
//   crashtest [--kills N] [--seed S] [--max-delay-ms M] [--dir DIR] [--data DIR]
//   crashtest --game [--game-binary FILE] [--kills N] ...   (kills the game binary itself)
//   crashtest --victim DIR --data DIR        (the driver; started by the test itself)
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/savefile/SaveStream.h"
#include "app/savefile/SavedDatas.h"
#include "platform/io/AtomicFile.h"
#include "platform/io/Paths.h"
#include "platform/prefs/Preferences.h"
#include "platform/runtime/Console.h"
#include "tools/crashtest/GameKills.h"
#include "tools/crashtest/SaveBursts.h"

namespace fs = std::filesystem;
using namespace Nubra;

namespace {

struct Options {
  int kills = 1000;
  unsigned seed = 1;
  int maxDelayMs = -1;  // by default 150 ms for the driver (its start takes tens), 3 s for the game
  bool game = false;
  std::string gameBinary;
  fs::path dir;
  std::string data = std::string(NUBRA_SOURCE_DIR) + "/data";
  std::string victim;
};

void Say(int fd, const std::string& line) {
  std::string text = line + "\n";
  (void)!::write(fd, text.data(), text.size());
}

// --- The driver -------------------------------------------------------------------------

[[noreturn]] void RunVictim(const Options& o) {
  Platform::Console::SetEchoToStderr(false);
  Platform::Paths::SetPersistentDataPath(o.victim);
  Platform::Preferences::Reload();
  const CrashTest::DesignerData& designer = CrashTest::Designer(o.data);
  GameDatas datas;
  datas.Bind(&designer.config, &designer.assets);
  datas.LoadDatas();
  int n = datas.totalGameDoneCount();
  Say(1, "loaded " + std::to_string(n));
  for (;;) {
    CrashTest::PlayBurst(datas, ++n);
    if (!datas.SaveDatas()) {
      Say(1, "failed " + std::to_string(n));
      std::_Exit(3);
    }
    Say(1, "saved " + std::to_string(n));
  }
}

// --- The checker ------------------------------------------------------------------------

struct Life {
  std::optional<int> loaded;  // the burst the driver found at its start
  int lastSaved = -1;         // the last burst whose save returned
};

Life ReadReports(int fd) {
  std::string all;
  char buf[4096];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) all.append(buf, static_cast<size_t>(n));
  Life life;
  std::istringstream in(all);
  for (std::string word; in >> word;) {
    int n = -1;
    if (!(in >> n)) break;  // a line cut by the kill
    if (word == "loaded") life.loaded = n;
    if (word == "saved") life.lastSaved = n;
  }
  return life;
}

PlayerPrefDatas ReadSettings(const fs::path& dir) {
  // The store and the defaults exactly as the game's load reads them.
  Platform::PreferenceStore store(dir / "preferences.json");
  PlayerPrefDatas p;
  if (store.HasKey(PreferenceKeys::soundActive)) p.soundActive = store.GetInt(PreferenceKeys::soundActive) != 0;
  if (store.HasKey(PreferenceKeys::vibrationActive))
    p.vibrationActive = store.GetInt(PreferenceKeys::vibrationActive) != 0;
  if (store.HasKey(PreferenceKeys::sfxVolume)) p.sfxVolume = store.GetFloat(PreferenceKeys::sfxVolume);
  if (store.HasKey(PreferenceKeys::musicVolume)) p.musicVolume = store.GetFloat(PreferenceKeys::musicVolume);
  if (store.HasKey(PreferenceKeys::firstTimeOEPopup))
    p.firstTimeOEPopup = store.GetInt(PreferenceKeys::firstTimeOEPopup) != 0;
  return p;
}

struct Tally {
  int kills = 0, savesCompleted = 0, killsBeforeFirstSave = 0;
  int corruptFiles = 0, lostGrants = 0, wrongRecords = 0, settingsNotReadBack = 0, loadMismatches = 0;
  int failedSaves = 0, leftoverTemporaryFiles = 0;
  int failures() const {
    return corruptFiles + lostGrants + wrongRecords + settingsNotReadBack + loadMismatches + failedSaves;
  }
};

pid_t StartVictim(const Options& o, int& readFd) {
  int fds[2];
  if (::pipe(fds) != 0) {
    std::perror("pipe");
    std::exit(2);
  }
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fds[1], 1);
    ::close(fds[0]);
    ::close(fds[1]);
    std::string self = fs::read_symlink("/proc/self/exe").string();
    std::string dir = o.dir.string();
    const char* argv[] = {self.c_str(), "--victim", dir.c_str(), "--data", o.data.c_str(), nullptr};
    ::execv(self.c_str(), const_cast<char* const*>(argv));
    std::_Exit(127);
  }
  ::close(fds[1]);
  readFd = fds[0];
  return pid;
}

int RunChecker(const Options& o) {
  Platform::Console::SetEchoToStderr(false);
  fs::remove_all(o.dir);
  fs::create_directories(o.dir);
  CrashTest::Model model(CrashTest::Designer(o.data));
  std::mt19937 random(o.seed);
  Tally t;
  // What the previous check found on disk: the burst in the file and the settings stored.
  int onDisk = 0;
  PlayerPrefDatas storedSettings;
  const fs::path saveFile = o.dir / GameDatas::FILENAME;
  auto started = std::chrono::steady_clock::now();

  for (int k = 1; k <= o.kills; ++k) {
    int fd = -1;
    pid_t pid = StartVictim(o, fd);
    // Uniform over the start, its load and the first bursts.
    std::this_thread::sleep_for(
        std::chrono::microseconds(random() % (static_cast<unsigned>(o.maxDelayMs) * 1000u + 1u)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    Life life = ReadReports(fd);
    ::close(fd);
    ++t.kills;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3) ++t.failedSaves;

    auto fail = [&](int& counter, const std::string& what) {
      ++counter;
      std::fprintf(stderr, "kill %d: %s\n", k, what.c_str());
    };
    if (life.loaded && *life.loaded != onDisk)
      fail(t.loadMismatches,
           "the start loaded burst " + std::to_string(*life.loaded) + ", the file held " + std::to_string(onDisk));
    const int base = onDisk;
    const int completed = std::max(base, life.lastSaved);
    if (life.lastSaved < 0) ++t.killsBeforeFirstSave;
    t.savesCompleted += std::max(0, life.lastSaved - base);

    // The settings after the last completed burst, and after the one in flight.
    PlayerPrefDatas settingsDone = storedSettings;
    for (int n = base + 1; n <= completed; ++n) CrashTest::ApplySettings(settingsDone, n);
    PlayerPrefDatas settingsInFlight = settingsDone;
    CrashTest::ApplySettings(settingsInFlight, completed + 1);

    // The save file.
    int found = 0;
    std::error_code ec;
    if (fs::exists(saveFile, ec)) {
      auto bytes = Platform::ReadWholeFile(saveFile);
      auto text = bytes ? SaveStream::Decode(*bytes).text : std::nullopt;
      SavedDatas record;
      if (!text || !ApplyJson(*text, record)) {
        fail(t.corruptFiles, "the save file does not decode");
        found = -1;
      } else {
        found = record.totalGameDoneCount;
        if (found < completed)
          fail(t.lostGrants, "the file holds burst " + std::to_string(found) + " after burst " +
                                 std::to_string(completed) + " was saved");
        else if (found > completed + 1)
          fail(t.wrongRecords, "the file holds burst " + std::to_string(found) + ", never saved");
        else if (*text != model.After(found))
          fail(t.wrongRecords, "the file of burst " + std::to_string(found) + " differs from what it saved");
      }
    } else if (completed > 0) {
      fail(t.lostGrants, "the save file is gone after burst " + std::to_string(completed) + " was saved");
    }
    if (found < 0) {
      // Counted; start over from a fresh install so the next kills test something.
      fs::remove_all(o.dir, ec);
      fs::create_directories(o.dir, ec);
      onDisk = 0;
      storedSettings = {};
      continue;
    }

    // The preference keys: those of the last completed save or of the one in flight.
    PlayerPrefDatas settings = ReadSettings(o.dir);
    if (!CrashTest::SameSettings(settings, settingsDone) && !CrashTest::SameSettings(settings, settingsInFlight))
      fail(t.settingsNotReadBack, "the preferences hold neither the saved settings nor those in flight");
    if (fs::exists(o.dir / (std::string(GameDatas::FILENAME) + ".tmp"), ec) ||
        fs::exists(o.dir / "preferences.json.tmp", ec))
      ++t.leftoverTemporaryFiles;
    onDisk = found;
    storedSettings = settings;
  }

  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  nlohmann::json summary = {{"kills", t.kills},
                            {"savesCompleted", t.savesCompleted},
                            {"killsBeforeFirstSave", t.killsBeforeFirstSave},
                            {"corruptFiles", t.corruptFiles},
                            {"lostGrants", t.lostGrants},
                            {"wrongRecords", t.wrongRecords},
                            {"settingsNotReadBack", t.settingsNotReadBack},
                            {"loadMismatches", t.loadMismatches},
                            {"failedSaves", t.failedSaves},
                            {"leftoverTemporaryFiles", t.leftoverTemporaryFiles},
                            {"lastBurstOnDisk", onDisk},
                            {"seconds", seconds}};
  std::printf("%s\n", summary.dump().c_str());
  std::error_code ec;
  fs::remove_all(o.dir, ec);
  return t.failures() == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  o.dir = fs::temp_directory_path() / ("nubra-crashtest-" + std::to_string(::getpid()));
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "crashtest: %s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--kills")
      o.kills = std::stoi(value());
    else if (a == "--seed")
      o.seed = static_cast<unsigned>(std::stoul(value()));
    else if (a == "--max-delay-ms")
      o.maxDelayMs = std::stoi(value());
    else if (a == "--dir")
      o.dir = value();
    else if (a == "--data")
      o.data = value();
    else if (a == "--victim")
      o.victim = value();
    else if (a == "--game")
      o.game = true;
    else if (a == "--game-binary")
      o.gameBinary = value();
    else {
      std::fprintf(stderr, "usage: crashtest [--kills N] [--seed S] [--max-delay-ms M] [--dir DIR] [--data DIR]\n");
      return 2;
    }
  }
  if (!o.victim.empty()) RunVictim(o);
  if (o.kills < 1) {
    std::fprintf(stderr, "crashtest: --kills must be at least 1\n");
    return 2;
  }
  if (o.game) {
    CrashTest::GameKillOptions g;
    g.kills = o.kills;
    g.seed = o.seed;
    g.dir = o.dir;
    if (o.maxDelayMs >= 0) g.maxDelayMs = o.maxDelayMs;
    // The game's executable lies beside this one in the build.
    g.game =
        o.gameBinary.empty() ? (fs::read_symlink("/proc/self/exe").parent_path() / "nubra").string() : o.gameBinary;
    return CrashTest::RunGameKills(g);
  }
  if (o.maxDelayMs < 0) o.maxDelayMs = 150;
  return RunChecker(o);
}
