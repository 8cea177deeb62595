#pragma once
// Enumerations of the ad layer shared by the SDK and the game.
namespace Mireo::VidavIzudid {

// The ad kind reported to the SDK's analytics tracker.
enum class AdType { interstitial = 0, rewarded = 1, banner = 2 };

namespace AdsManagement {
// Outcome of a rewarded-video request as the game's callbacks see it.
enum class RewardedVideoEvent { Opened = 0, Closed = 1, Rewarded = 2, Failed = 3 };
}  // namespace AdsManagement

}  // namespace Mireo::VidavIzudid
