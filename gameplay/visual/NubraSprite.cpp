/*
 * Keeps hue shift, saturation, value, grey-scale and tint for a sprite and passes them to its mesh
 * renderer through the property block. The setters store a value in its field first and then write
 * the shader property, which is skipped when there is no renderer or the material lacks it. A
 * group carries one set of the same values and copies it to its sprites in the late-frame step,
 * but only after a change, so a value set directly on a member lasts until the group's next copy.
 */
#include "gameplay/visual/NubraSprite.h"

#include <algorithm>

#include "platform/runtime/SceneObject.h"
#include "platform/tween/Tweens.h"

namespace Nubra {

using namespace Platform;

// The renderer is looked up on first use and kept. A non-null result also means that `renderer` is
// set, which is why callers test the block before they touch renderer->material().
MaterialPropertyBlock* NubraSpriteRenderer::propertyBlock() {
  if (!renderer) renderer = GetComponent<MeshRenderer>();
  return renderer ? &renderer->propertyBlock() : nullptr;
}

void NubraSpriteRenderer::Write(const char* property, float v) {
  MaterialPropertyBlock* block = propertyBlock();
  if (block && renderer->material().HasProperty(property)) block->SetFloat(property, v);
}

void NubraSpriteRenderer::WriteAll() {
  Write("_HueShift", hueShift);
  Write("_Saturation", saturation);
  Write("_Value", value);
  Write("_GrayscaleAmount", grayscale);
  MaterialPropertyBlock* block = propertyBlock();
  if (block && renderer->material().HasProperty("_Tint")) block->SetColor("_Tint", color);
}

void NubraSpriteRenderer::OnCreate() { WriteAll(); }

void NubraSpriteRenderer::SetHSV(float h, float s, float v) {
  SetHueShift(h);
  SetSaturation(s);
  SetValue(v);
}
void NubraSpriteRenderer::SetHueShift(float h) {
  hueShift = h;
  Write("_HueShift", h);
}
void NubraSpriteRenderer::SetSaturation(float s) {
  saturation = s;
  Write("_Saturation", s);
}
void NubraSpriteRenderer::SetValue(float v) {
  value = v;
  Write("_Value", v);
}
void NubraSpriteRenderer::SetGrayScale(float g) {
  grayscale = g;
  Write("_GrayscaleAmount", g);
}
void NubraSpriteRenderer::SetColor(Color c) {
  color = c;
  MaterialPropertyBlock* block = propertyBlock();
  if (block && renderer->material().HasProperty("_Tint")) block->SetColor("_Tint", c);
}

// The material gets the destination once, and then only the blend weight runs from 0 to 1.
// hueShift keeps the old hue until the blend completes.
void NubraSpriteRenderer::BlendHue(float to, float duration, Ease ease) {
  if (m_blendTween.IsActive()) m_blendTween.Pause();
  Write("_HueDestination", to);
  Ref<NubraSpriteRenderer> self(this);
  m_blendTween = Tweens::Value<float>(0.0f, 1.0f, duration,
                                      [self](float blend) {
                                        if (self) self->Write("_HueBlend", blend);
                                      })
                     .SetEase(ease)
                     .SetLink(*this)
                     .OnComplete([self, to] {
                       if (!self) return;
                       // The destination becomes the plain shift and the weight returns to 0, so
                       // the next blend starts from this hue.
                       self->Write("_HueShift", to);
                       self->Write("_HueBlend", 0.0f);
                       self->hueShift = to;
                     });
}

void NubraSpriteGroup::OnCreate() {
  // Children are searched only when the list is empty; a list filled beforehand is kept as it is.
  if (m_nubraSprites.empty()) {
    std::vector<NubraSpriteRenderer*> found;
    sceneObject().GetComponentsInChildren(found, true);
    for (auto* s : found) m_nubraSprites.emplace_back(s);
  }
  Apply(true);
}

void NubraSpriteGroup::Apply(bool force) {
  float now[4] = {hueShift, saturation, value, grayscale};
  // m_applied makes the first pass go through whatever m_last holds. Later, a saturation going
  // from 1 to 0.5 makes one element differ and all values are sent again.
  if (!force && m_applied && m_lastColor == color && std::equal(now, now + 4, m_last)) return;
  m_applied = true;
  m_lastColor = color;
  std::copy(now, now + 4, m_last);
  for (auto& ref : m_nubraSprites) {
    NubraSpriteRenderer* s = ref.get();
    if (!s) continue;
    s->SetColor(color);
    s->SetHSV(hueShift, saturation, value);
    s->SetGrayScale(grayscale);
  }
}

}  // namespace Nubra
