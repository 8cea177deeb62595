#pragma once
namespace Platform {
class Host;
class TypeRegistry;
void RegisterNavigationTypes(TypeRegistry& types);
// Agents and walkable surfaces for designer data; navigation state in snapshots.
void RegisterNavigationModule(Host& host);
}  // namespace Platform
