#pragma once
namespace Platform {
class Host;
class TypeRegistry;
// Rigid bodies and colliders for designer data.
void RegisterPhysicsTypes(TypeRegistry& types);
void RegisterPhysicsModule(Host& host);
}  // namespace Platform
