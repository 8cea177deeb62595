#pragma once
// The crash test against the game itself: the real binary, headless, earns money and gems
// and goes to the background (which saves at once) over and over, and is killed at a
// random moment; its events file tells which balances a completed save held.
#include <filesystem>
#include <string>

namespace CrashTest {

struct GameKillOptions {
  int kills = 100;
  unsigned seed = 1;
  int maxDelayMs = 3000;  // the boot takes about a second of it
  std::filesystem::path dir;
  std::string game;  // the game's executable
};

// Prints the tally as one JSON line; 0 when nothing was lost or broken.
int RunGameKills(const GameKillOptions& options);

}  // namespace CrashTest
