#pragma once
// How finely a navigation agent steers round the others, by its distance from the player's
// car. Within the distance it gets the navigation's finest search; beyond it, where it is
// small on screen and near the fog, the coarse one, which still keeps it clear of people,
// cars and walls. The finest search costs several times the coarse one, in the steps an
// agent has another in its way.
#include "platform/navigation/NavMeshAgent.h"

namespace Nubra {

inline constexpr float kFullAvoidanceDistance = 60.0f;

inline Platform::NavMeshAgent::Avoidance AvoidanceAt(float distanceToPlayer) {
  return distanceToPlayer <= kFullAvoidanceDistance ? Platform::NavMeshAgent::Avoidance::High
                                                    : Platform::NavMeshAgent::Avoidance::Low;
}

}  // namespace Nubra
