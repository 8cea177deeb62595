#pragma once
namespace Platform {
class Host;
}
namespace Nubra {
// Particle recolouring, colour-adjustable images and sprites, small animations.
void RegisterVisualModule(Platform::Host& host);
}  // namespace Nubra
