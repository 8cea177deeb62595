#pragma once
namespace Platform {
class Host;
}
namespace Nubra {
// --autopilot, the step "autopilot" {"on"}, the F2 key in a window: the player's car
// drives itself and the screens are answered like a player would; snapshot "autopilot".
void RegisterAutopilotModule(Platform::Host& host);
}  // namespace Nubra
