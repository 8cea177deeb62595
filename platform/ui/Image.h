#pragma once
// An image: a sprite of the sprite library (or a whole texture file), a flat colour when
// it has none. Simple (optionally keeping the sprite's aspect), nine-slice (the borders
// keep their size, the middle stretches) or filled (horizontal, vertical or radial 360,
// showing `m_fillAmount` of the image from `m_fillOrigin`).
#include <string>

#include "platform/ui/Graphic.h"

namespace Platform {

struct Sprite;

enum class ImageKind { Simple = 0, Sliced = 1, Filled = 3 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 4 };
// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top, 3 left.

class Image : public Graphic {
 public:
  std::string m_sprite;  // sprite name, or a texture file for a raw image
  ImageKind m_type = ImageKind::Simple;
  bool m_preserveAspect = false;
  FillMethod m_fillMethod = FillMethod::Radial360;
  int m_fillOrigin = 0;
  bool m_fillClockwise = true;
  float m_fillAmount = 1.0f;
  float m_pixelsPerUnitMultiplier = 1.0f;  // scales the nine-slice borders

  const std::string& sprite() const { return m_sprite; }
  void SetSprite(std::string sprite) { m_sprite = std::move(sprite); }
  float fillAmount() const { return m_fillAmount; }
  void SetFillAmount(float amount) { m_fillAmount = amount < 0 ? 0 : (amount > 1 ? 1 : amount); }

  void Populate(UIMeshSink& sink, const LocalRect& rect, Color tint, float pixelsPerUnit) override;

 private:
  void PopulateSliced(UIMeshSink& sink, const LocalRect& rect, const Sprite& sprite, Color tint);
  void PopulateFilled(UIMeshSink& sink, const LocalRect& rect, Vector4 uv, Color tint);
  const Sprite* Resolve();
  // The texture name drawn (kept here so the draw list can point at it for the frame).
  std::string m_texture;
  std::string m_resolvedFor;
  const Sprite* m_resolved = nullptr;
  bool m_resolvedOnce = false;
};

}  // namespace Platform
