#pragma once
namespace Platform {
class Host;
class TypeRegistry;
}  // namespace Platform
namespace Nubra {
// The crowd and its pedestrians: types, the crowd steps and snapshot, the start-up check of
// the pedestrian templates.
void RegisterCrowdTypes(Platform::TypeRegistry& types);
void RegisterCrowdModule(Platform::Host& host);
}  // namespace Nubra
