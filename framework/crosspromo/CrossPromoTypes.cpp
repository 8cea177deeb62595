/*
 * Converts ad units to and from text and builds the record of a displayed ad from a queue's
 * AdData. Parsing compares with ToString for each entry of kAdUnits, so a new unit needs both a
 * case in the switch and a place in that array.
 */
#include "framework/crosspromo/CrossPromoTypes.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace Vantor::CrossPromo {

std::string ToString(AdUnit unit) {
  switch (unit) {
    case AdUnit::EmbeddedSquare: return "EmbeddedSquare";
    case AdUnit::Banner: return "Banner";
    case AdUnit::Interstitial: return "Interstitial";
    case AdUnit::Rewarded: return "Rewarded";
  }
  // A value such as 7 gives "7", which ParseAdUnit does not read back.
  return std::to_string(static_cast<int32_t>(unit));
}

AdUnit ParseAdUnit(const std::string& text) {
  std::string lower = text;
  // The unsigned char parameter matters: std::tolower is undefined for negative char values.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (AdUnit unit : kAdUnits) {
    std::string name = ToString(unit);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    // "BANNER" matches on the second round; " Banner" throws, since spaces are not trimmed.
    if (name == lower) return unit;
  }
  throw std::invalid_argument("unknown ad unit '" + text +
                              "' (expected EmbeddedSquare, Banner, Interstitial or Rewarded)");
}

DisplayedAdInfo DisplayedAdInfo::From(const AdData& ad, const std::string& placement) {
  // Designated initialisers must follow the field order of the struct.
  return {.placementIdentifier = placement,
          .creationId = ad.creationId,
          .promotedAppId = ad.internalIdentifier,
          .promotedAppName = ad.name,
          .clickTrackingUrl = ad.clickUrl,
          .impressionTrackingUrl = ad.impressionUrl,
          .promotedMediaType = ad.mediaType};
}

}  // namespace Vantor::CrossPromo
