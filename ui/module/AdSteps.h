#pragma once
// Scenario steps that ask for ads the way a screen does, through the main scene's two
// wrappers: "ad_show" {kind: interstitial|rewarded, placement}. Each request writes
// "ad_show" {kind, placement, accepted} (false: the ad rules refused); a rewarded one's
// callback writes "ad_reward" {placement, outcome: Rewarded|Failed}.
namespace Platform {
class Host;
}

namespace Nubra {
void RegisterAdSteps(Platform::Host& host);
}  // namespace Nubra
