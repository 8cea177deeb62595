/*
 * Draws the mediation network's ads and a text box of ad statistics over the game's 2D layer, and
 * hands the same text out as strings. A single subscription to the renderer's 2D event runs Draw,
 * which reads the network's state, the ad ledger and the adapter's revenue tracker afresh at each
 * call and keeps nothing between frames. The box and AdsOverlayLines build their text with the
 * same helpers, Revenue and Line, so a change to either helper shows in both.
 */
#include "sdk/module/AdsOverlay.h"

#include <cstdio>

#include "platform/render/DrawList2D.h"
#include "platform/render/RenderModule.h"
#include "platform/render/Renderer.h"
#include "platform/sdks/mediation/MediationNetwork.h"
#include "sdk/ads/AdLedger.h"
#include "sdk/facade/QZSDK.h"
#include "sdk/mediation/AdImpressionTracker.h"
#include "sdk/mediation/AppLovinProvider.h"

namespace Mireo::VidavIzudid {

namespace {

// The destroyed flag is tested before Instance() is called, and null is passed on from step to
// step, so a destroyed SDK, a provider that is absent or of another class, and a missing tracker
// all end in the same message.
std::string Revenue() {
  QZSDK* sdk = QZSDK::wasDestroyed ? nullptr : QZSDK::Instance();
  auto* adapter = sdk ? dynamic_cast<AppLovinProvider*>(sdk->adsProvider) : nullptr;
  AdImpressionTracker* tracker = adapter ? adapter->impressionTracker() : nullptr;
  if (!tracker) return "ads not initialised";
  char text[64];
  // Four decimals keep amounts far below a cent visible: 0.01234 reads $0.0123.
  std::snprintf(text, sizeof text, "lifetime revenue $%.4f", tracker->lifetimeRevenue());
  return text;
}

Platform::Color SourceColour(AdSource source) {
  switch (source) {
    case AdSource::Mediation: return Platform::Color(0.55f, 0.85f, 1.0f, 1.0f);
    case AdSource::CrossPromotion: return Platform::Color(1.0f, 0.8f, 0.35f, 1.0f);
    case AdSource::None: return Platform::Color(0.75f, 0.75f, 0.75f, 1.0f);
  }
  // Reached only by a value outside the enumerators; with no default label, a compiler can warn
  // when a new source is not handled above.
  return Platform::Color::white();
}

std::string Line(const ServedAd& ad) {
  std::string line = ad.kind + "  " + ToString(ad.source);
  if (!ad.placement.empty()) line += "  " + ad.placement;
  if (!ad.detail.empty()) line += "  (" + ad.detail + ")";
  return line;
}

// What the mediation network itself puts on screen: its bottom banner and, over
// everything, the full-screen ad with its network and placement.
void DrawMediationAds(Platform::DrawList2D& list) {
  using Platform::StandIns::MediationNetwork;
  // In this layer y grows upwards from the bottom edge, so the banner's quad at y 0 lies along the
  // bottom.
  Platform::Vector2 screen = list.screenSize;
  if (MediationNetwork::bannerVisible()) {
    float h = 100;
    list.AddQuad({0, 0, screen.x, h}, Platform::Color(0.12f, 0.16f, 0.3f, 0.95f));
    std::string text = MediationNetwork::settings().networkName + "  banner ad";
    Platform::Vector2 size = Platform::DrawList2D::MeasureText(text, 28);
    list.AddText(text, {(screen.x - size.x) / 2, h / 2 - 10}, 28, Platform::Color(0.85f, 0.9f, 1, 1));
  }
  auto shown = MediationNetwork::Displayed();
  if (!shown) return;
  list.AddQuad({0, 0, screen.x, screen.y}, Platform::Color(0.06f, 0.07f, 0.12f, 0.97f));
  // The card is centred: on a screen 1000 wide it is 800 wide and starts at x 100, and it covers
  // the height from 35% to 65%.
  float card = screen.x * 0.8f;
  list.AddQuad({(screen.x - card) / 2, screen.y * 0.35f, card, screen.y * 0.3f},
               Platform::Color(0.2f, 0.45f, 0.85f, 1));
  std::string title = shown->rewarded ? "Rewarded video" : "Interstitial";
  std::string lines[] = {title, MediationNetwork::settings().networkName, shown->placement};
  float y = screen.y * 0.58f;
  float sizes[] = {52, 30, 26};
  for (int i = 0; i < 3; ++i) {
    Platform::Vector2 size = Platform::DrawList2D::MeasureText(lines[i], sizes[i]);
    list.AddText(lines[i], {(screen.x - size.x) / 2, y}, sizes[i], Platform::Color::white());
    // Steps down by 1.8 times the size of the line just drawn, so larger text gets more room: 93.6
    // after the title, 54 after the network name.
    y -= sizes[i] * 1.8f;
  }
}

void Draw(Platform::DrawList2D& list) {
  Platform::RenderService& render = Platform::RenderService::Instance();
  // In a window, or when asked for (--show-stats); headless screenshots of the game stay
  // free of the stand-in's drawing otherwise.
  if (render.windowRenderer() || render.showStats) DrawMediationAds(list);
  if (!render.showStats) return;
  const auto& recent = AdLedger::Get().recent();
  constexpr float kSize = 18, kLine = 22;
  std::string title = "Ads: " + Revenue();
  float width = Platform::DrawList2D::MeasureText(title, kSize).x;
  // The box must fit its longest line, so each one is measured with the size it is later drawn in.
  for (auto& ad : recent) width = std::max(width, Platform::DrawList2D::MeasureText(Line(ad), kSize).x);
  float lines = 1.0f + static_cast<float>(recent.size());
  // Under the frame statistics and the top counters, on the left.
  float top = list.screenSize.y - 130;
  // Grows downwards from `top`: with three ads there are four lines, so the quad is 4 * 22 + 8 =
  // 96 high and its upper edge stays in place.
  list.AddQuad({8, top - lines * kLine - 8, width + 16, lines * kLine + 8}, Platform::Color(0, 0, 0, 0.5f));
  float y = top - kLine + 4;
  list.AddText(title, {16, y}, kSize, Platform::Color::white());
  // Runs backwards, so the ledger's last entry stands directly under the title.
  for (auto it = recent.rbegin(); it != recent.rend(); ++it) {
    y -= kLine;
    list.AddText(Line(*it), {16, y}, kSize, SourceColour(it->source));
  }
}

}  // namespace

std::vector<std::string> AdsOverlayLines() {
  std::vector<std::string> lines{"Ads: " + Revenue()};
  const auto& recent = AdLedger::Get().recent();
  for (auto it = recent.rbegin(); it != recent.rend(); ++it) lines.push_back(Line(*it));
  return lines;
}

// The static flag makes further calls do nothing; a second subscription would draw everything
// twice in each frame.
void InstallAdsOverlay() {
  static bool hooked = false;
  if (hooked) return;
  hooked = true;
  Platform::Renderer::onDraw2D().Subscribe([](Platform::World&, Platform::DrawList2D& list) { Draw(list); });
}

}  // namespace Mireo::VidavIzudid
