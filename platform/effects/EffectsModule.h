#pragma once
namespace Platform {
class Host;
class TypeRegistry;
void RegisterEffectsTypes(TypeRegistry& types);
// Particle systems, trails and the fade image for designer data; shake presets.
void RegisterEffectsModule(Host& host);
}  // namespace Platform
