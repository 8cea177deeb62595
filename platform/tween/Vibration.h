#pragma once
// The shapes behind punch and shake: offsets from the rest value over a tween's [0, 1].
#include <vector>

#include "platform/math/Vector3.h"

namespace Platform::Vibration {

// Half-oscillations of a punch: `vibrato` full oscillations per second, at least one.
int PunchSwings(float duration, float vibrato);
// A decaying oscillation that reaches exactly +1 at its first peak and rests at 0 at both
// ends. `elasticity` in [0, 1] scales the swings past the rest value (0: never crosses it).
float PunchWave(float t, int swings, float elasticity);

// Shake waypoints: `vibrato` per second (at least two segments), starting and ending at
// zero. Each goes back across the rest value, turned by up to `randomness` degrees, and
// is scaled per axis by `strength`; with `fadeOut` they shrink towards the end.
void BuildShakePoints(std::vector<Vector3>& out, float duration, Vector3 strength, float vibrato, float randomness,
                      bool fadeOut);
// Linear between equally spaced points; t in [0, 1].
Vector3 SamplePoints(const std::vector<Vector3>& points, float t);

}  // namespace Platform::Vibration
