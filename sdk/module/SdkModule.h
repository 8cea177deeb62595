#pragma once
namespace Platform {
class Host;
}

namespace Mireo::VidavIzudid {
// The SDK's framework services (crash reporting, push messaging) and its mediation
// adapter; called before the service host starts (the game, runner tests and benchmarks
// through RegisterSdkModule, unit tests directly).
void RegisterSdkParts();
// The parts above, the snapshot "sdk" and the scenario steps "send_event" and
// "mediation_show".
void RegisterSdkModule(Platform::Host& host);
}  // namespace Mireo::VidavIzudid
