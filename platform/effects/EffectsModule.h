#pragma once
namespace Platform {
class Host;
// Particle systems, trails and the fade image for designer data; shake presets.
void RegisterEffectsModule(Host& host);
}  // namespace Platform
