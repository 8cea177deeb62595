/*
 * Binds the designer-set members of Autopilot to string names in the type registry; its run-time
 * state is not bound.
 */
#include "gameplay/autopilot/AutopilotTypes.h"

#include "gameplay/autopilot/Autopilot.h"
#include "platform/templates/TypeRegistry.h"

namespace Nubra {

void RegisterAutopilotTypes(Platform::TypeRegistry& types) {
  // Each string repeats its member's spelling, which the compiler does not check: renaming a
  // member means changing both, and a new designer field needs its own entry here.
  types.Register<Autopilot>("Autopilot")
      .Field("m_agentTemplate", &Autopilot::m_agentTemplate)
      .Field("m_obstacleLayers", &Autopilot::m_obstacleLayers)
      .Field("m_waterLayers", &Autopilot::m_waterLayers)
      .Field("m_huntRadius", &Autopilot::m_huntRadius)
      .Field("m_groupRadius", &Autopilot::m_groupRadius)
      .Field("m_directRange", &Autopilot::m_directRange)
      .Field("m_fleeLife", &Autopilot::m_fleeLife)
      .Field("m_fleeRadius", &Autopilot::m_fleeRadius)
      .Field("m_leadDistance", &Autopilot::m_leadDistance)
      .Field("m_retargetSeconds", &Autopilot::m_retargetSeconds)
      .Field("m_stuckSeconds", &Autopilot::m_stuckSeconds)
      .Field("m_unstickSeconds", &Autopilot::m_unstickSeconds);
}

}  // namespace Nubra
