/*
 * Recolours and starts particle effects from a list, passing over empty entries.
 */
#include "gameplay/visual/FXColorChanger.h"

namespace Nubra {

using namespace Platform;

void FXColorChanger::Play(int index) {
  if (index < 0 || size_t(index) >= m_fxList.size()) return;
  if (ParticleSystem* ps = m_fxList[size_t(index)].get()) ps->Play();
}

// Only the hue is replaced: dark red (0.5, 0, 0) with the hue of blue gives (0, 0, 0.5). A grey
// has no saturation, so it stays grey.
Color FXColorChanger::WithHue(Color c, Color hueOf) {
  float h, s, v, targetH, ts, tv;
  Color::RGBToHSV(c, h, s, v);
  Color::RGBToHSV(hueOf, targetH, ts, tv);
  Color out = Color::HSVToRGB(targetH, s, v);
  out.a = c.a;
  return out;
}

void FXColorChanger::ShiftHue(Color color) {
  for (auto& ref : m_fxList) {
    ParticleSystem* ps = ref.get();
    if (!ps) continue;
    ps->m_startColor = WithHue(ps->m_startColor, color);
    // The gradient's keys keep their times (evenly spaced) and alphas.
    for (Color& key : ps->m_colorOverLifetime) key = WithHue(key, color);
  }
}

// Leaves the colour-over-lifetime keys alone, unlike ShiftHue.
void FXColorChanger::ChangeColor(Color color) {
  for (auto& ref : m_fxList)
    if (ParticleSystem* ps = ref.get()) ps->m_startColor = Color(color.r, color.g, color.b, ps->m_startColor.a);
}

}  // namespace Nubra
