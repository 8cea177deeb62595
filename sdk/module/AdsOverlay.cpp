#include "sdk/module/AdsOverlay.h"

#include <cstdio>

#include "platform/render/DrawList2D.h"
#include "platform/render/RenderModule.h"
#include "platform/render/Renderer.h"
#include "sdk/ads/AdLedger.h"
#include "sdk/facade/QZSDK.h"
#include "sdk/mediation/AdImpressionTracker.h"
#include "sdk/mediation/AppLovinProvider.h"

namespace Mireo::VidavIzudid {

namespace {

std::string Revenue() {
  QZSDK* sdk = QZSDK::wasDestroyed ? nullptr : QZSDK::Instance();
  auto* adapter = sdk ? dynamic_cast<AppLovinProvider*>(sdk->adsProvider) : nullptr;
  AdImpressionTracker* tracker = adapter ? adapter->impressionTracker() : nullptr;
  if (!tracker) return "ads not initialised";
  char text[64];
  std::snprintf(text, sizeof text, "lifetime revenue $%.4f", tracker->lifetimeRevenue());
  return text;
}

Platform::Color SourceColour(AdSource source) {
  switch (source) {
    case AdSource::Mediation: return Platform::Color(0.55f, 0.85f, 1.0f, 1.0f);
    case AdSource::CrossPromotion: return Platform::Color(1.0f, 0.8f, 0.35f, 1.0f);
    case AdSource::None: return Platform::Color(0.75f, 0.75f, 0.75f, 1.0f);
  }
  return Platform::Color::white();
}

std::string Line(const ServedAd& ad) {
  std::string line = ad.kind + "  " + ToString(ad.source);
  if (!ad.placement.empty()) line += "  " + ad.placement;
  if (!ad.detail.empty()) line += "  (" + ad.detail + ")";
  return line;
}

void Draw(Platform::DrawList2D& list) {
  if (!Platform::RenderService::Instance().showStats) return;
  const auto& recent = AdLedger::Get().recent();
  constexpr float kSize = 18, kLine = 22;
  std::string title = "Ads: " + Revenue();
  float width = Platform::DrawList2D::MeasureText(title, kSize).x;
  for (auto& ad : recent) width = std::max(width, Platform::DrawList2D::MeasureText(Line(ad), kSize).x);
  float lines = 1.0f + static_cast<float>(recent.size());
  // Under the frame statistics in the top-left corner.
  float top = list.screenSize.y - 56;
  list.AddQuad({8, top - lines * kLine - 8, width + 16, lines * kLine + 8}, Platform::Color(0, 0, 0, 0.5f));
  float y = top - kLine + 4;
  list.AddText(title, {16, y}, kSize, Platform::Color::white());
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

void InstallAdsOverlay() {
  static bool hooked = false;
  if (hooked) return;
  hooked = true;
  Platform::Renderer::onDraw2D().Subscribe([](Platform::World&, Platform::DrawList2D& list) { Draw(list); });
}

}  // namespace Mireo::VidavIzudid
