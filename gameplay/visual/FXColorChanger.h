#pragma once
// Recolours a list of particle effects: plays one by index, moves their hues to a colour
// (keeping saturation, brightness and alpha) or sets their colour outright.
#include <vector>

#include "platform/effects/ParticleSystem.h"
#include "platform/math/Color.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace Nubra {

class FXColorChanger : public Platform::Component {
 public:
  Platform::Color m_targetColor = Platform::Color::white();
  std::vector<Platform::Ref<Platform::ParticleSystem>> m_fxList;

  void Play(int index);
  void ShiftHue() { ShiftHue(m_targetColor); }
  void ShiftHue(Platform::Color color);
  void ChangeColor(Platform::Color color);

  // `c` with the hue of `hueOf`; saturation, value and alpha of `c` kept.
  static Platform::Color WithHue(Platform::Color c, Platform::Color hueOf);
};

}  // namespace Nubra
