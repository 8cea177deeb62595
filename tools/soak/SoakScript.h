#pragma once
// The scripted play of a soak run (when the autopilot does not play): level after level
// through the game flow, with weaving steering, kills that raise the threat, pickups,
// rewarded and interstitial ads through the mediation stand-in, alternating won and lost
// endings.
#include <nlohmann/json_fwd.hpp>

namespace Soak {

struct ScriptShape {
  double totalSeconds = 3600;  // simulated play
  double levelSeconds = 60;    // play time of one level before its scripted end
  double firstStart = 3;       // the boot, consent and main scene come first
};

// The scenario steps (a JSON array) and the number of levels they play.
nlohmann::json BuildScript(const ScriptShape& shape, int* levels);

}  // namespace Soak
