#pragma once
namespace Platform {
class Host;
}
namespace Nubra {
// Follow camera, play camera, hiding mask and image effects.
void RegisterCameraModule(Platform::Host& host);
}  // namespace Nubra
