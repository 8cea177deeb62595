#pragma once
namespace Platform {
class Host;
class TypeRegistry;
}  // namespace Platform
namespace Nubra {
// Cars, their input, effects and fades, and the drive test with its scenario steps.
void RegisterGameplayTypes(Platform::TypeRegistry& types);
void RegisterGameplayModule(Platform::Host& host);
// The game flow, chunked city and road network: their types, and their steps and snapshot.
void RegisterLevelTypes(Platform::TypeRegistry& types);
void RegisterLevelSteps(Platform::Host& host);
}  // namespace Nubra
