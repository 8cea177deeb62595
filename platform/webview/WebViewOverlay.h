#pragma once
// What the web-view stand-in shows in a window: the loaded banner's image along the
// bottom edge, and a full-screen card for an interstitial or rewarded ad with the first
// frame of its clip. Drawn on the renderer's 2D layer, over the game, until the ad is
// hidden or unloaded.
#include <optional>
#include <string>

#include "platform/webview/WebViewAds.h"

namespace Platform {

class DrawList2D;

struct WebViewOverlay {
  // Adds the drawing to the renderer's 2D layer (once per process).
  static void Install();
  // What would be drawn now (tests): the banner's image and the full-screen ad's picture.
  static std::optional<std::string> BannerImage();
  static std::optional<std::string> FullScreenPicture();
  static void Draw(DrawList2D& list);
  // The first frame of a clip as a PNG in the cache folder (made once), or none.
  static std::optional<std::string> PosterFor(const std::string& videoPath);
};

}  // namespace Platform
