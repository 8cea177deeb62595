#pragma once
namespace Platform {
class Host;
class TypeRegistry;
// Animators and procedural gaits for designer data.
void RegisterAnimationTypes(TypeRegistry& types);
void RegisterAnimationModule(Host& host);
}  // namespace Platform
