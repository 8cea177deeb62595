#pragma once
// The game time at which each scripted step ran, from a run's events file.
#include <map>
#include <nlohmann/json.hpp>

#include "tests/support/HostRun.h"

namespace Testing {

// Step time ("at") → game time of the frame it ran in.
inline std::map<double, double> StepTimes(const std::filesystem::path& events) {
  std::map<double, double> out;
  for (auto& e : ReadEventLines(events))
    if (e["type"] == "scenario_step") out[e["at"].get<double>()] = e["time"].get<double>();
  return out;
}

}  // namespace Testing
