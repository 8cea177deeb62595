#pragma once
// Colour-adjustable sprites: per-renderer overrides of the sprite material's hue shift,
// saturation, value, grey-scale and tint, and a timed hue blend.
#include <vector>

#include "platform/math/Color.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/tween/Tween.h"

namespace Nubra {

class NubraSpriteRenderer : public Platform::Component {
 public:
  Platform::Ref<Platform::MeshRenderer> renderer;  // the sprite renderer of this object
  Platform::Color color = Platform::Color::white();
  float hueShift = 0.0f;
  float saturation = 1.0f;
  float value = 1.0f;
  float grayscale = 0.0f;
  Platform::Tween m_blendTween;

  Platform::MaterialPropertyBlock* propertyBlock();

  void SetHSV(float h, float s, float v);
  void SetHueShift(float h);
  void SetSaturation(float s);
  void SetValue(float v);
  void SetGrayScale(float g);
  void SetColor(Platform::Color c);
  // Blends the hue from the current shift to `to` over `duration`; a running blend pauses.
  void BlendHue(float to, float duration, Platform::Ease ease = Platform::Ease::Linear);

  void OnCreate() override;

 private:
  void Write(const char* property, float v);
  void WriteAll();
};

class NubraSpriteGroup : public Platform::Component {
 public:
  NubraSpriteGroup() : Component(Platform::Steps::Late) {}
  std::vector<Platform::Ref<NubraSpriteRenderer>> m_nubraSprites;
  Platform::Color color = Platform::Color::white();
  float hueShift = 0.0f;
  float saturation = 1.0f;
  float value = 1.0f;
  float grayscale = 0.0f;

  void Apply(bool force = false);
  void OnCreate() override;
  void OnLateFrame() override { Apply(); }

 private:
  bool m_applied = false;
  Platform::Color m_lastColor;
  float m_last[4] = {0, 0, 0, 0};
};

}  // namespace Nubra
