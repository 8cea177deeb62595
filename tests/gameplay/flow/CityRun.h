#pragma once
// Runs the game binary headless on a script and reads back its events file.
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/HostRun.h"

namespace CityTesting {

using nlohmann::json;

struct Run {
  std::vector<json> events;
  int exitCode = -1;

  std::vector<json> OfType(const std::string& type) const {
    std::vector<json> out;
    for (const json& e : events)
      if (e.value("type", "") == type) out.push_back(e);
    return out;
  }
  // The snapshot with that label.
  json Snapshot(const std::string& label) const {
    for (const json& e : events)
      if (e.value("type", "") == "snapshot" && e.value("label", "") == label) return e;
    return {};
  }
  std::vector<std::string> AnalyticsNames() const {
    std::vector<std::string> out;
    for (const json& e : OfType("analytics")) out.push_back(e["name"]);
    return out;
  }
  bool Logged(const std::string& part) const {
    for (const json& e : OfType("log"))
      if (e.value("text", "").find(part) != std::string::npos) return true;
    return false;
  }
};

// `name` keeps runs of one test apart; the save folder (and its cache) is dir/name unless
// `saveName` names another one to share.
inline Run RunGame(const Testing::ScratchFolder& dir, const std::string& name, const json& script,
                   const std::string& extra = "", const std::string& saveName = "") {
  const std::string scriptFile = (dir / (name + ".script.json")).string();
  std::ofstream(scriptFile) << script.dump();
  const std::string events = (dir / (name + ".jsonl")).string();
  const std::string command = std::string(NUBRA_BINARY) +
                              " --headless --seed 3 --utc 2026-06-01T12:00:00Z --save-dir " +
                              (dir / (saveName.empty() ? name : saveName)).string() + " --script " + scriptFile +
                              " --events " + events + " " + extra + " > /dev/null 2>&1";
  int status = std::system(command.c_str());
  Run r;
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.events = Testing::ReadEventLines(events);
  return r;
}

}  // namespace CityTesting
