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
// How the next full-screen ad of a kind ends, scripted at its sources (the runner's
// "ad_next"): Rewarded, shown and then closed (a video with its reward) after
// `delaySeconds` on screen (the sources' own time when below 0); Failed, it fails to
// display; Unavailable, the mediation network has none of that kind until the next script
// of that kind (cross-promotion still serves where the remote intervals let it).
enum class NextAdOutcome { Rewarded, Failed, Unavailable };
void ScriptNextAd(bool rewarded, NextAdOutcome outcome, double delaySeconds = -1);

// The parts above, the snapshot "sdk", the ads overlay of --show-stats and the scenario
// steps "send_event", "mediation_show" and "deep_link".
void RegisterSdkModule(Platform::Host& host);
}  // namespace Mireo::VidavIzudid
