/*
 * Publishes the autopilot component and its designer-set members to the type registry, pairing
 * each string key with the member it fills.
 */
#include "gameplay/autopilot/AutopilotTypes.h"

#include "gameplay/autopilot/Autopilot.h"
#include "platform/templates/TypeRegistry.h"

namespace Nubra {

void RegisterAutopilotTypes(Platform::TypeRegistry& types) {
  // The keys are strings separate from the C++ identifiers, so renaming a member leaves its key as
  // it was. Running state such as the mode, target and timers stays out of the list; a new
  // designer field needs an entry here besides its default in the class.
  types.Register<Autopilot>("Autopilot")
      .Field("m_agentTemplate", &Autopilot::m_agentTemplate)
      .Field("m_obstacleLayers", &Autopilot::m_obstacleLayers)
      .Field("m_waterLayers", &Autopilot::m_waterLayers)
      .Field("m_huntRadius", &Autopilot::m_huntRadius)
      .Field("m_groupRadius", &Autopilot::m_groupRadius)
      .Field("m_reachFromRoad", &Autopilot::m_reachFromRoad)
      .Field("m_directRange", &Autopilot::m_directRange)
      .Field("m_fleeLife", &Autopilot::m_fleeLife)
      .Field("m_fleeRadius", &Autopilot::m_fleeRadius)
      .Field("m_leadDistance", &Autopilot::m_leadDistance)
      .Field("m_retargetSeconds", &Autopilot::m_retargetSeconds)
      .Field("m_roadArea", &Autopilot::m_roadArea)
      .Field("m_probeReach", &Autopilot::m_probeReach)
      .Field("m_lookSeconds", &Autopilot::m_lookSeconds)
      .Field("m_turnSeconds", &Autopilot::m_turnSeconds)
      .Field("m_cornerSpeed", &Autopilot::m_cornerSpeed)
      .Field("m_stuckSeconds", &Autopilot::m_stuckSeconds)
      .Field("m_unstickSeconds", &Autopilot::m_unstickSeconds)
      .Field("m_giveUpSeconds", &Autopilot::m_giveUpSeconds);
}

}  // namespace Nubra
