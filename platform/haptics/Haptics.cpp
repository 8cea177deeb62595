/*
 * Counts the haptic patterns played in one process-wide state, mirrors each to the events file
 * when one is open, and then notifies the listeners.
 */
#include "platform/haptics/Haptics.h"

#include <nlohmann/json.hpp>

#include "platform/host/EventsFile.h"
#include "platform/runtime/ProcessServices.h"

namespace Platform {

namespace {
struct State {
  std::array<int, size_t(HapticPattern::Count)> counts{};
  Event<HapticPattern> played;
};
State& S() {
  static State s;
  // The first use of the state registers the reset, once per process. ResetCounts clears the
  // counts but leaves listeners subscribed.
  static const bool registered = ProcessServices::AddReset("Haptics", &Haptics::ResetCounts);
  (void)registered;
  return s;
}
}  // namespace

const char* Haptics::Name(HapticPattern p) {
  // In enum order: a new pattern needs its name at the same index.
  static const char* names[] = {"Selection",    "Success",     "Warning",     "Failure",   "LightImpact",
                                "MediumImpact", "HeavyImpact", "RigidImpact", "SoftImpact"};
  return size_t(p) < size_t(HapticPattern::Count) ? names[size_t(p)] : "None";
}

void Haptics::Play(HapticPattern p) {
  if (size_t(p) >= size_t(HapticPattern::Count)) return;
  // Counted before Invoke, so a listener that reads the count already sees this play.
  S().counts[size_t(p)]++;
  if (EventsFile::IsOpen()) EventsFile::Write("haptic", {{"pattern", Name(p)}});
  S().played.Invoke(p);
}

int Haptics::count(HapticPattern p) { return size_t(p) < size_t(HapticPattern::Count) ? S().counts[size_t(p)] : 0; }
int Haptics::total() {
  int t = 0;
  for (int c : S().counts) t += c;
  return t;
}
void Haptics::ResetCounts() { S().counts.fill(0); }
Event<HapticPattern>& Haptics::onPlayed() { return S().played; }

}  // namespace Platform
