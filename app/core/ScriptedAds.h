#pragma once
// Scripted answers for the advertisements (the scenario step ad_next): whether the next
// video is ready and how the next show ends. While answers are queued for a kind, or when
// the SDK has no ad mechanism of that kind, the main scene's wrappers answer from here
// instead of the SDK; without a queued answer the mediation stand-in's settings
// (--sdk-settings) decide: no fill means not ready, a user who does not watch to the end
// or a display failure means failed, otherwise rewarded after the ad's time on screen. A show ends by raising the
// facade's own outcome events, so the screens take the same path as with a real SDK.
#include <deque>
#include <string>

namespace Nubra {

class ScriptedAds {
 public:
  enum class Kind { Interstitial, Rewarded };
  enum class Outcome { Rewarded, Failed, Unavailable };
  struct Answer {
    Outcome outcome = Outcome::Rewarded;
    float delay = 0;  // seconds of real time from the show to its outcome
  };

  // The wrappers answer this kind from here (answers queued, or no mechanism in the SDK).
  static bool Serving(Kind kind);
  static void Next(Kind kind, Answer answer);
  static bool Ready(Kind kind);
  // The answer for the show that starts now (a video that was not ready fails).
  static Answer Take(Kind kind, const std::string& placement);
  // Ends a show: raises the facade's outcome event of that kind.
  static void Raise(Kind kind, Outcome outcome);
  static size_t pending(Kind kind);
  // Parses "rewarded" | "failed" | "unavailable"; false for anything else.
  static bool ParseOutcome(const std::string& text, Outcome& outcome);
  static void Reset();

 private:
  static Answer Default(Kind kind);
  static std::deque<Answer>& Queue(Kind kind);
};

}  // namespace Nubra
