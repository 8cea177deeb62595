#pragma once
namespace Platform {
class Host;
class TypeRegistry;
}  // namespace Platform
namespace Nubra {
// Lives, weapons, ragdolls and contact relays: their types, and the damage and upgrade steps.
void RegisterDamageTypes(Platform::TypeRegistry& types);
void RegisterDamageModule(Platform::Host& host);
}  // namespace Nubra
