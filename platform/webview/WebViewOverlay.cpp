/*
 * Draws the ads that the web-view component currently has on screen. At each 2D draw it asks for
 * the displayed ad, reads the picture path from its JSON content and adds quads and text to the
 * draw list. Full-screen ads come before the banner, and a video is represented by its first
 * frame, saved as a PNG in the cache folder.
 */
#include "platform/webview/WebViewOverlay.h"

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>

#include "platform/io/Paths.h"
#include "platform/render/DrawList2D.h"
#include "platform/render/Renderer.h"
#include "platform/video/VideoDecoder.h"

namespace Platform {

namespace {
// Images are stored top row first; the 2D layer counts up from the bottom.
constexpr Vector4 kUpright{0, 1, 1, 0};

std::optional<std::string> ContentPath(const std::string& displayContent) {
  // Exceptions are off, so malformed text gives a discarded value, which is not an object and ends
  // up as "no picture".
  auto doc = nlohmann::json::parse(displayContent, nullptr, false);
  if (!doc.is_object() || !doc.contains("$asset_path_0$") || !doc["$asset_path_0$"].is_string()) return std::nullopt;
  std::string path = doc["$asset_path_0$"];
  if (path.empty()) return std::nullopt;
  return path;
}

bool EndsWith(const std::string& s, const char* suffix) {
  std::string e(suffix);
  // The length test comes first, since the subtraction would wrap around for a text shorter than
  // the suffix.
  return s.size() >= e.size() && s.compare(s.size() - e.size(), e.size(), e) == 0;
}
}  // namespace

std::optional<std::string> WebViewOverlay::BannerImage() {
  auto shown = WebViewAds::Displayed(WebViewAds::Kind::Banner);
  return shown ? ContentPath(shown->displayContent) : std::nullopt;
}

std::optional<std::string> WebViewOverlay::FullScreenPicture() {
  auto shown = WebViewAds::Displayed(WebViewAds::Kind::Interstitial);
  // An interstitial takes precedence when both kinds are displayed.
  if (!shown) shown = WebViewAds::Displayed(WebViewAds::Kind::Rewarded);
  if (!shown) return std::nullopt;
  auto content = ContentPath(shown->displayContent);
  if (!content) return std::nullopt;
  return EndsWith(*content, ".mp4") ? PosterFor(*content) : content;
}

std::optional<std::string> WebViewOverlay::PosterFor(const std::string& videoPath) {
  // The path hash helps tell apart videos that share a file name: "a/clip.mp4" and "b/clip.mp4"
  // both have the stem "clip".
  std::filesystem::path poster = Paths::cachePath() / "webview" /
                                 (std::filesystem::path(videoPath).stem().string() + "_" +
                                  std::to_string(std::hash<std::string>{}(videoPath) % 1000000) + ".png");
  std::error_code ec;
  // An existing poster is returned without opening the video, which matters because drawing asks
  // for it every time.
  if (std::filesystem::exists(poster, ec)) return poster.string();
  VideoDecoder decoder;
  VideoTexture frame;
  if (!decoder.Open(videoPath) || !decoder.NextFrame(frame)) return std::nullopt;
  std::filesystem::create_directories(poster.parent_path(), ec);
  if (!WritePng(poster, frame.width, frame.height, frame.pixels)) return std::nullopt;
  return poster.string();
}

void WebViewOverlay::Draw(DrawList2D& list) {
  const Vector2 screen = list.screenSize;
  // On a screen 720 wide the unit is 2, so the banner below measures 640 by 100.
  const float unit = screen.x / 360.0f;  // the layout of a 360-point-wide phone
  if (auto picture = FullScreenPicture()) {
    list.AddQuad({0, 0, screen.x, screen.y}, Color(0.05f, 0.05f, 0.08f, 0.92f));
    // The picture is a centred square; at a width of 720 its side is 576, leaving 72 on the left
    // and right.
    float side = screen.x * 0.8f;
    list.AddQuad({(screen.x - side) / 2, (screen.y - side) / 2, side, side}, Color::white(), *picture, kUpright);
    list.AddText("Ad", {12 * unit, screen.y - 24 * unit}, 14 * unit, Color(1, 1, 1, 0.8f));
    const char* call = "Tap to install";
    // Measured at the size it is drawn with, so that the line can be centred.
    Vector2 size = DrawList2D::MeasureText(call, 22 * unit);
    list.AddText(call, {(screen.x - size.x) / 2, (screen.y - side) / 2 - 40 * unit}, 22 * unit, Color::white());
    return;  // a full-screen ad covers the banner
  }
  if (auto image = BannerImage()) {
    float width = 320 * unit, height = 50 * unit;
    list.AddQuad({(screen.x - width) / 2, 0, width, height}, Color::white(), *image, kUpright);
  }
}

void WebViewOverlay::Install() {
  // Keeps repeated calls from subscribing twice, which would draw the translucent backdrop over
  // itself.
  static bool hooked = false;
  if (hooked) return;
  hooked = true;
  Renderer::onDraw2D().Subscribe([](World&, DrawList2D& list) { Draw(list); });
}

}  // namespace Platform
