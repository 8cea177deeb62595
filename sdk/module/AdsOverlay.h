#pragma once
// The ads box of --show-stats: the lifetime revenue and which source served each of the
// last ads (mediation, cross-promotion or none), drawn under the frame statistics. Also
// what the mediation stand-in shows in a window: its banner and its full-screen ads.
#include <string>
#include <vector>

namespace Mireo::VidavIzudid {

// Hooks the box into the renderer's 2D layer (once per process).
void InstallAdsOverlay();
// Its lines as they would be drawn now (tests).
std::vector<std::string> AdsOverlayLines();

}  // namespace Mireo::VidavIzudid
