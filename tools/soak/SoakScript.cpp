#include "tools/soak/SoakScript.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace Soak {

using nlohmann::json;

json BuildScript(const ScriptShape& shape, int* levels) {
  json steps = json::array();
  auto at = [&](double t, json step) {
    step["at"] = std::round(t * 1000.0) / 1000.0;
    steps.push_back(std::move(step));
  };
  // The end of a level: scripted ending, the count, an interstitial, the next level's
  // load; then play starts again.
  const double cycle = shape.levelSeconds + 8.0;
  int count = 0;
  for (double t = shape.firstStart; t + cycle <= shape.firstStart + shape.totalSeconds; t += cycle, ++count) {
    at(t, {{"do", "start_game"}});
    // Weave: steer left and right with full throttle, now and then a hard turn.
    int turn = 0;
    for (double s = t + 0.5; s < t + shape.levelSeconds - 1.0; s += 2.5, ++turn) {
      double x = (turn % 6 == 5) ? -1.0 : (turn % 2 ? 0.6 : -0.6);
      at(s, {{"do", "joystick"}, {"x", x}, {"y", 1.0}});
    }
    for (double s = t + 4; s < t + shape.levelSeconds - 2.0; s += 10) {
      at(s, {{"do", "kill"}, {"count", 4}});
      at(s + 1, {{"do", "pickup"}, {"kind", "money"}});
    }
    at(t + shape.levelSeconds - 3, {{"do", "mediation_show"}, {"kind", "rewarded"}, {"placement", "RV_soak"}});
    double end = t + shape.levelSeconds;
    at(end - 0.5, {{"do", "joystick"}, {"x", 0.0}, {"y", 0.0}});
    at(end, {{"do", count % 2 ? "level_failed" : "level_won"}});
    at(end + 1, {{"do", "level_done"}});
    at(end + 2, {{"do", "mediation_show"}, {"kind", "interstitial"}, {"placement", "I_end_game"}});
    at(end + 6, {{"do", "load_level"}});
  }
  if (levels) *levels = count;
  return steps;
}

}  // namespace Soak
