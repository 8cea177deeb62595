/*
 * A request copies its preset's values and start time into a shared list, and Offset() sums
 * whatever in that list is still running. Callers pass the time in, so Request() and Offset() have
 * to be given the same clock.
 */
#include "platform/effects/CameraShake.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/ProcessServices.h"

namespace Platform {

namespace {
struct State {
  std::vector<ShakePreset> presets = {{0.15f, 18.0f, 0.2f}, {0.3f, 20.0f, 0.35f}, {0.6f, 22.0f, 0.5f}};
  std::vector<ShakeRequest> active;
  Event<const ShakeRequest&> requested;
};
State& S() {
  static State s;
  static const bool registered = ProcessServices::AddReset("CameraShake", &CameraShake::Reset);
  (void)registered;
  return s;
}
}  // namespace

void CameraShake::SetPresets(std::vector<ShakePreset> presets) {
  // An empty list is ignored because Request() needs at least one preset to clamp to.
  if (!presets.empty()) S().presets = std::move(presets);
}
const std::vector<ShakePreset>& CameraShake::presets() { return S().presets; }

void CameraShake::Request(int preset, double now) {
  State& s = S();
  int i = std::clamp(preset, 0, int(s.presets.size()) - 1);
  // The request keeps the index as asked but the values of the clamped one: with three presets, 7
  // gets the values of 2. Being a copy, it is unaffected by a later SetPresets().
  ShakeRequest r{preset, s.presets[size_t(i)], now};
  s.active.push_back(r);
  s.requested.Invoke(r);
}

Vector3 CameraShake::Offset(double now) {
  State& s = S();
  // Dropping finished shakes first keeps fade from going negative; 0.05 s into a 0.2 s shake it is
  // 0.75.
  std::erase_if(s.active, [&](const ShakeRequest& r) { return now - r.startTime >= r.values.duration; });
  Vector3 sum;
  for (const ShakeRequest& r : s.active) {
    float t = float(now - r.startTime);
    float fade = 1.0f - t / std::max(r.values.duration, 1e-3f);
    float w = 6.2831853f * r.values.frequency * t;
    // Incommensurate phases per axis read as noise without a random source.
    sum += Vector3{std::sin(w), std::sin(w * 1.31f + 1.7f), std::sin(w * 0.77f + 0.4f) * 0.5f} *
           (r.values.amplitude * fade);
  }
  return sum;
}

const std::vector<ShakeRequest>& CameraShake::active() { return S().active; }
Event<const ShakeRequest&>& CameraShake::onRequested() { return S().requested; }
// Presets and subscribers survive a reset.
void CameraShake::Reset() { S().active.clear(); }

}  // namespace Platform
