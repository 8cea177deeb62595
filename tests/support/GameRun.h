#pragma once
// Runs of the game binary (NUBRA_BINARY, set by the test's target) headless on a script.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/HostRun.h"

namespace Testing {

// `script` played for `seconds` with `seed`: the script file is dir/name.script.json, the
// save folder dir/name and the events dir/name.jsonl; `extra` goes last on the command
// line. A run that does not exit with 0 fails the test. The events, parsed.
inline std::vector<nlohmann::json> RunGameBinary(const ScratchFolder& dir, const std::string& name,
                                                 const std::string& script, double seconds, int seed,
                                                 const std::string& extra = "") {
  std::ofstream(dir / (name + ".script.json")) << script;
  const std::string events = (dir / (name + ".jsonl")).string();
  const std::string command = std::string(NUBRA_BINARY) + " --headless --seconds " + std::to_string(seconds) +
                              " --seed " + std::to_string(seed) + " --save-dir " + (dir / name).string() +
                              " --script " + (dir / (name + ".script.json")).string() + " --events " + events + " " +
                              extra + " > /dev/null 2>&1";
  int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  return ReadEventLines(events);
}

}  // namespace Testing
