#pragma once
// The play of a soak run: the autopilot, or scripted play: level after level through the game flow, with
// weaving steering, kills that raise the threat, pickups, rewarded and interstitial ads
// through the mediation stand-in, alternating won and lost endings, and a state snapshot
// (with the process's resident memory) after every level.
#include <nlohmann/json_fwd.hpp>

namespace Soak {

struct ScriptShape {
  double totalSeconds = 3600;  // simulated play
  double levelSeconds = 60;    // play time of one level before its scripted end
  double firstStart = 3;       // the boot, consent and main scene come first
};

// The scenario steps (a JSON array) and the number of levels they play. Each level ends
// with a snapshot labelled "measure".
nlohmann::json BuildScript(const ScriptShape& shape, int* levels);
// For a run driven by the autopilot (which plays the levels and answers the screens): only
// a "measure" snapshot every `everySeconds`.
nlohmann::json BuildSampleScript(const ScriptShape& shape, double everySeconds);

}  // namespace Soak
