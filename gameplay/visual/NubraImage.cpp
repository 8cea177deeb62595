/*
 * Builds UI quads whose vertices carry colour adjustments, and submits them to the 2D layer.
 * Enabled images register in a shared list, which DrawNubraImages walks to build and add each
 * mesh. A canvas group pushes its own adjustments into the images it collected, overwriting
 * theirs, and marks their geometry as changed.
 */
#include "gameplay/visual/NubraImage.h"

#include <algorithm>

#include "platform/runtime/SceneObject.h"

namespace Nubra {

using namespace Platform;

// Removal here as well as in OnDisable keeps a dangling pointer out of the shared list however the
// image ends; erasing an absent entry does nothing.
NubraImage::~NubraImage() { std::erase(s_all, this); }
void NubraImage::OnEnable() {
  // The search prevents a double entry, which would draw the image twice.
  if (std::find(s_all.begin(), s_all.end(), this) == s_all.end()) s_all.push_back(this);
}
void NubraImage::OnDisable() { std::erase(s_all, this); }

// Example: a 200 by 100 sprite in a 100 by 100 rectangle with a centred pivot becomes 50 high and
// moves up 25. The scale is then 0.5, so a left padding of 20 insets it by 10. A sprite size of
// zero or less returns the plain rectangle, which avoids dividing by zero.
ScreenRect NubraImage::DrawingRect() const {
  ScreenRect r{m_rect.x, m_rect.y, m_rect.z, m_rect.w};
  Vector2 size = m_spriteSize;
  if (size.x <= 0 || size.y <= 0) return r;
  // The whole sprite (padding included) is fitted first, so the insets below shrink both
  // sides by the same scale and the drawn part keeps its own proportions.
  if (m_preserveAspect && r.width > 0 && r.height > 0) {
    float spriteAspect = size.x / size.y, rectAspect = r.width / r.height;
    if (spriteAspect > rectAspect) {
      float h = r.width / spriteAspect;
      r.y += (r.height - h) * m_pivot.y;
      r.height = h;
    } else {
      float w = r.height * spriteAspect;
      r.x += (r.width - w) * m_pivot.x;
      r.width = w;
    }
  }
  // Padding insets scale with the rectangle relative to the sprite's own size.
  float sx = r.width / size.x, sy = r.height / size.y;
  return {r.x + m_spritePadding.x * sx, r.y + m_spritePadding.y * sy,
          r.width - (m_spritePadding.x + m_spritePadding.z) * sx,
          r.height - (m_spritePadding.y + m_spritePadding.w) * sy};
}

void NubraImage::BuildMesh(std::vector<UIVertex>& v, std::vector<uint32_t>& idx) const {
  // Resets the caller's buffers completely, so they can be reused from one image to the next.
  v.assign(4, UIVertex{});
  idx = {0, 1, 2, 2, 3, 0};
  bool spritePath = m_type == ImageType::Simple && !m_sprite.empty();
  ScreenRect r = spritePath ? DrawingRect() : ScreenRect{m_rect.x, m_rect.y, m_rect.z, m_rect.w};
  v[0].position = {r.x, r.y, 0};
  v[1].position = {r.x, r.yMax(), 0};
  v[2].position = {r.xMax(), r.yMax(), 0};
  v[3].position = {r.xMax(), r.y, 0};
  for (auto& x : v) {
    x.color = m_color;
    // One layout for both paths, so the image shader reads them alike.
    x.uv1 = {outlineColor.a, 0};
    x.normal = {outlineColor.r, outlineColor.g, outlineColor.b};
    x.tangent = {grayscale, hueShift, saturation, value};
  }
  if (spritePath) {
    Vector4 uv = m_spriteUV;
    v[0].uv0 = {uv.x, uv.y};
    v[1].uv0 = {uv.x, uv.w};
    v[2].uv0 = {uv.z, uv.w};
    v[3].uv0 = {uv.z, uv.y};
    if (gradientType == GradientType::Vertical) {
      // Corners 0 and 3 are the bottom edge; the top keeps m_color and the colours blend between
      // them.
      v[0].color = v[3].color = gradientColor.WithAlpha(m_color.a);
    } else if (gradientType == GradientType::Horizontal) {
      v[2].color = v[3].color = gradientColor;
    }
  } else {
    v[0].uv0 = {0, 0};
    v[1].uv0 = {0, 1};
    v[2].uv0 = {1, 1};
    v[3].uv0 = {1, 0};
  }
}

void NubraCanvasGroup::CollectImages() {
  std::vector<NubraImage*> found;
  sceneObject().GetComponentsInChildren(found, true);
  // Images collected after the first Apply receive nothing until a value changes or Apply(true) is
  // called.
  m_nubraImages.clear();
  for (NubraImage* i : found) m_nubraImages.emplace_back(i);
}

void NubraCanvasGroup::OnCreate() {
  CollectImages();
  Apply(true);
}

void NubraCanvasGroup::Apply(bool force) {
  float now[4] = {hueShift, saturation, value, grayscale};
  // m_applied makes the first call copy even if the values happen to equal the initial ones.
  if (!force && m_applied && m_lastOutline == outlineColor && std::equal(now, now + 4, m_last)) return;
  m_applied = true;
  m_lastOutline = outlineColor;
  std::copy(now, now + 4, m_last);
  for (auto& ref : m_nubraImages) {
    NubraImage* img = ref.get();
    if (!img) continue;
    img->outlineColor = outlineColor;
    img->hueShift = hueShift;
    img->saturation = saturation;
    img->value = value;
    img->grayscale = grayscale;
    img->SetVerticesDirty();
  }
}

void DrawNubraImages(DrawList2D& list) {
  std::vector<UIVertex> v;
  std::vector<uint32_t> idx;
  // Meshes are added in the order the images were enabled, so disabling and re-enabling one moves
  // it to the end.
  for (NubraImage* img : NubraImage::all()) {
    if (!img->m_drawInOverlay || !img->isActiveAndEnabled()) continue;
    img->BuildMesh(v, idx);
    list.AddMesh(v, idx, img->m_sprite);
  }
}

}  // namespace Nubra
