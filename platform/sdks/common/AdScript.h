#pragma once
// How the next full-screen ads of a kind end, scripted by a runner or a test, whichever
// party serves them: the mediation network's stand-in and the web-view stand-in of the
// cross-promotion ads take the next answer when they show an ad of that kind.
#include <cstddef>
#include <optional>

namespace Platform::StandIns {

struct ScriptedAd {
  enum class Outcome { Complete, Fail };
  // Complete: displayed, then closed after `seconds` on screen (the party's own time when
  // below 0), a rewarded one with its reward. Fail: the ad fails to display.
  Outcome outcome = Outcome::Complete;
  double seconds = -1;
};

class AdScript {
 public:
  enum class Kind { Interstitial, Rewarded };
  static void Next(Kind kind, ScriptedAd ad);
  // The answer for the show of that kind that starts now, if one is scripted.
  static std::optional<ScriptedAd> Take(Kind kind);
  static size_t Pending(Kind kind);
  static void Reset();
};

}  // namespace Platform::StandIns
