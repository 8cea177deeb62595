#pragma once
namespace Platform {
class Host;
class TypeRegistry;
}  // namespace Platform
namespace Nubra {
// Police and traffic: their types, the threat and police steps, the traffic snapshot.
void RegisterPoliceTypes(Platform::TypeRegistry& types);
void RegisterPoliceModule(Platform::Host& host);
}  // namespace Nubra
