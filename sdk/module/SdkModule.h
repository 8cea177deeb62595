#pragma once
namespace Platform {
class Host;
}

namespace Mireo::VidavIzudid {
// The SDK's framework services (crash reporting, push messaging) and its mediation
// adapter; called before the service host starts (the game, runner tests and benchmarks
// through RegisterSdkModule, unit tests directly).
void RegisterSdkParts();
// The factories through which the start sequence makes the mediation adapter and the
// placement mechanisms (part of RegisterSdkParts; tests that start the SDK before the
// service host call it alone).
void InstallSdkFactories();
// The parts above, the snapshot "sdk", the ads overlay of --show-stats and the scenario
// steps "send_event", "mediation_show" and "deep_link".
void RegisterSdkModule(Platform::Host& host);
}  // namespace Mireo::VidavIzudid
