#pragma once
// The game's haptic kinds, by the values the game's data and code use.
#include "platform/haptics/Haptics.h"

namespace Nubra {

enum class HapticTypes {
  Selection = 0,
  Success = 1,
  Warning = 2,
  Failure = 3,
  LightImpact = 4,
  MediumImpact = 5,
  HeavyImpact = 6,
  RigidImpact = 7,
  SoftImpact = 8,
  None = 9
};

}  // namespace Nubra
