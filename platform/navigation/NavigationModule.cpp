/*
 * Makes agents and surfaces available to the type registry by name, and adds the navigation tile
 * count to the host's snapshots.
 */
#include "platform/navigation/NavigationModule.h"

#include "platform/host/Host.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavSurface.h"
#include "platform/templates/TypeRegistry.h"

namespace Platform {

void RegisterNavigationTypes(TypeRegistry& types) {
  // Speed, acceleration and area mask go through setters that update a live crowd agent. Radius
  // and height are plain fields, so a new value reaches the crowd only at the next AddAgent or
  // UpdateParams.
  types.Register<NavMeshAgent>("NavMeshAgent")
      .Field("m_radius", &NavMeshAgent::m_radius)
      .Field("m_height", &NavMeshAgent::m_height)
      .Property("m_speed", &NavMeshAgent::speed, &NavMeshAgent::SetSpeed)
      .Property("m_acceleration", &NavMeshAgent::acceleration, &NavMeshAgent::SetAcceleration)
      .Field("m_angularSpeed", &NavMeshAgent::m_angularSpeed)
      .Property("m_stoppingDistance", &NavMeshAgent::stoppingDistance, &NavMeshAgent::SetStoppingDistance)
      .Property("m_areaMask", &NavMeshAgent::areaMask, &NavMeshAgent::SetAreaMask);
  types.Register<NavSurface>("NavSurface").Setter("m_area", [](NavSurface& s, const nlohmann::json& j, RefResolver& r) {
    // Decoding comes first because the check needs the decoded name; an unknown area raises an
    // error that quotes it.
    FieldCodec<std::string>::Decode(j, s.m_area, r);
    if (NavMesh::GetAreaFromName(s.m_area) < 0) throw FieldError("unknown navigation area '" + s.m_area + "'");
  });
}

void RegisterNavigationModule(Host& host) {
  RegisterNavigationTypes(host.types());
  host.AddSnapshot("navigation", [] { return nlohmann::json{{"tiles", NavMesh::tileCount()}}; });
}

}  // namespace Platform
