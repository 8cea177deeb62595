#pragma once
// Screen-shake requests. Game code asks for a numbered preset; the camera module applies
// Offset() to the active virtual camera every frame. Presets are data: amplitude (metres),
// frequency (shakes per second) and duration (seconds), fading out linearly.
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/runtime/Event.h"

namespace Platform {

struct ShakePreset {
  float amplitude = 0.3f;
  float frequency = 20.0f;
  float duration = 0.3f;
};

struct ShakeRequest {
  int preset = 0;
  ShakePreset values;
  double startTime = 0.0;
};

struct CameraShake {
  static void SetPresets(std::vector<ShakePreset> presets);
  static const std::vector<ShakePreset>& presets();
  // Starts preset `index` (out-of-range indices are clamped to the list) at game time `now`.
  static void Request(int preset, double now);
  // The summed offset of the shakes running at `now`; finished shakes are dropped.
  static Vector3 Offset(double now);
  static const std::vector<ShakeRequest>& active();
  static Event<const ShakeRequest&>& onRequested();
  static void Reset();
};

}  // namespace Platform
