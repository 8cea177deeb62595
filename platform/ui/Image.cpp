/*
 * Draws an image as a single quad, a nine-slice grid, or a partial fill. Populate resolves the
 * sprite name, opens a run with its texture, fits the rectangle to the sprite's aspect if asked,
 * and hands over to the routine for the image kind. Each routine cuts positions and texture
 * coordinates by the same fractions, so the picture is cropped rather than squeezed.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/SpriteLibrary.h"

namespace Platform {

namespace {
Vector2 LerpUV(Vector4 uv, Vector2 t) { return {uv.x + (uv.z - uv.x) * t.x, uv.y + (uv.w - uv.y) * t.y}; }
}  // namespace

const Sprite* Image::Resolve() {
  // The name is compared at each use because m_sprite is public and can change without the setter.
  // Misses are cached too: the library is not asked again until the name changes.
  if (!m_resolvedOnce || m_resolvedFor != m_sprite) {
    m_resolvedOnce = true;
    m_resolvedFor = m_sprite;
    m_resolved = m_sprite.empty() ? nullptr : SpriteLibrary::Get().Find(m_sprite);
    // A name the library does not know is taken as a texture file.
    m_texture = m_resolved ? m_resolved->texture : m_sprite;
  }
  return m_resolved;
}

void Image::Populate(UIMeshSink& sink, const LocalRect& rectIn, Color tint, float) {
  const Sprite* sprite = Resolve();
  LocalRect rect = rectIn;
  // A whole texture is mapped with v = 1 at the bottom edge and v = 0 at the top.
  Vector4 uv = sprite ? sprite->uv : Vector4{0, 1, 1, 0};
  sink.Begin(m_texture);
  if (m_preserveAspect && sprite && m_type != ImageKind::Sliced && rect.width > 0 && rect.height > 0) {
    float spriteAspect = sprite->size.x / sprite->size.y, rectAspect = rect.width / rect.height;
    // A 200 x 100 sprite in a 100 x 100 rectangle has aspect 2 against 1, so the height becomes 50
    // and y moves up by 25 to centre it.
    if (spriteAspect > rectAspect) {
      float h = rect.width / spriteAspect;
      rect.y += (rect.height - h) * 0.5f;
      rect.height = h;
    } else {
      float w = rect.height * spriteAspect;
      rect.x += (rect.width - w) * 0.5f;
      rect.width = w;
    }
  }
  // A sliced image without a sprite has no borders to use and falls through to the plain quad.
  if (m_type == ImageKind::Sliced && sprite) {
    PopulateSliced(sink, rect, *sprite, tint);
  } else if (m_type == ImageKind::Filled) {
    PopulateFilled(sink, rect, uv, tint);
  } else {
    sink.AddQuad(rect, uv, tint);
  }
}

void Image::PopulateSliced(UIMeshSink& sink, const LocalRect& r, const Sprite& sp, Color tint) {
  float m = m_pixelsPerUnitMultiplier > 0 ? m_pixelsPerUnitMultiplier : 1.0f;
  // Border sizes in local units; shrunk together when the rectangle is smaller than both.
  float l = sp.border.x / m, b = sp.border.y / m, rt = sp.border.z / m, t = sp.border.w / m;
  // Borders of 30 and 10 in a width of 20 give k = 0.5, hence 15 and 5. The middle column is then
  // empty, and AddQuad drops cells without area.
  if (l + rt > r.width && l + rt > 0) {
    float k = r.width / (l + rt);
    l *= k;
    rt *= k;
  }
  if (b + t > r.height && b + t > 0) {
    float k = r.height / (b + t);
    b *= k;
    t *= k;
  }
  float xs[4] = {r.x, r.x + l, r.xMax() - rt, r.xMax()};
  float ys[4] = {r.y, r.y + b, r.yMax() - t, r.yMax()};
  // Taken from the unscaled borders, so a shrunken corner still shows its full part of the sprite:
  // a 16 pixel border on a 64 pixel sprite ends at 0.25.
  float us[4] = {0, sp.border.x / sp.size.x, 1 - sp.border.z / sp.size.x, 1};
  float vs[4] = {0, sp.border.y / sp.size.y, 1 - sp.border.w / sp.size.y, 1};
  for (int yi = 0; yi < 3; ++yi)
    for (int xi = 0; xi < 3; ++xi) {
      LocalRect cell{xs[xi], ys[yi], xs[xi + 1] - xs[xi], ys[yi + 1] - ys[yi]};
      Vector2 a = LerpUV(sp.uv, {us[xi], vs[yi]}), c = LerpUV(sp.uv, {us[xi + 1], vs[yi + 1]});
      sink.AddQuad(cell, {a.x, a.y, c.x, c.y}, tint);
    }
}

void Image::PopulateFilled(UIMeshSink& sink, const LocalRect& r, Vector4 uv, Color tint) {
  float amount = std::clamp(m_fillAmount, 0.0f, 1.0f);
  if (amount <= 0) return;
  if (m_fillMethod == FillMethod::Horizontal || m_fillMethod == FillMethod::Vertical) {
    bool horizontal = m_fillMethod == FillMethod::Horizontal;
    bool fromEnd = m_fillOrigin == 1;
    // An amount of 0.25 covers 0 to 0.25 from the start, or 0.75 to 1 from the end.
    float t0 = fromEnd ? 1 - amount : 0, t1 = fromEnd ? 1 : amount;
    LocalRect part = r;
    Vector2 a, c;
    if (horizontal) {
      part.x = r.x + r.width * t0;
      part.width = r.width * (t1 - t0);
      a = LerpUV(uv, {t0, 0});
      c = LerpUV(uv, {t1, 1});
    } else {
      part.y = r.y + r.height * t0;
      part.height = r.height * (t1 - t0);
      a = LerpUV(uv, {0, t0});
      c = LerpUV(uv, {1, t1});
    }
    sink.AddQuad(part, {a.x, a.y, c.x, c.y}, tint);
    return;
  }
  // Radial 360: a fan from the centre over the swept angle. The rectangle's corners are
  // added as fan points, so the straight edges between them are drawn exactly.
  constexpr float kPi = 3.14159265358979f;
  Vector2 centre = r.center();
  float hw = r.width * 0.5f, hh = r.height * 0.5f;
  if (hw <= 0 || hh <= 0) return;
  // Angles in the math sense (counter-clockwise from +x); origin 0 bottom, 1 right, 2 top, 3 left.
  static constexpr float kOriginAngle[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
  float start = kOriginAngle[std::clamp(m_fillOrigin, 0, 3)] * kPi / 180.0f;
  float sweep = amount * 2 * kPi * (m_fillClockwise ? -1.0f : 1.0f);
  // Extends a ray from the centre to whichever side it meets first. With hw = 50 and hh = 25 at 45
  // degrees, k is the smaller of 70.7 and 35.4, which lands on the top edge at offset (25, 25).
  // The 1e9 stands in for a side the ray runs parallel to.
  auto boundary = [&](float angle) {
    float dx = std::cos(angle), dy = std::sin(angle);
    float k =
        std::min(std::abs(dx) > 1e-6f ? hw / std::abs(dx) : 1e9f, std::abs(dy) > 1e-6f ? hh / std::abs(dy) : 1e9f);
    return Vector2{centre.x + dx * k, centre.y + dy * k};
  };
  auto uvAt = [&](Vector2 p) { return LerpUV(uv, {(p.x - r.x) / r.width, (p.y - r.y) / r.height}); };
  uint32_t c = sink.AddVertex(centre, uvAt(centre), tint);
  // Fan points: the start, every corner strictly inside the sweep, the end.
  float cornerAngles[4] = {std::atan2(hh, hw), std::atan2(hh, -hw), std::atan2(-hh, -hw), std::atan2(-hh, hw)};
  // Room for the start, at most four corners, and the end.
  float steps[6];
  int n = 0;
  steps[n++] = 0;
  float dir = sweep < 0 ? -1.0f : 1.0f;
  float sorted[4];
  int m = 0;
  for (float ca : cornerAngles) {
    // Distance along the sweep direction from the start, in [0, 2π).
    float d = std::fmod((ca - start) * dir + 4 * kPi, 2 * kPi);
    if (d > 1e-5f && d < std::abs(sweep) - 1e-5f) sorted[m++] = d;
  }
  std::sort(sorted, sorted + m);
  for (int i = 0; i < m; ++i) steps[n++] = sorted[i];
  steps[n++] = std::abs(sweep);
  uint32_t prev = 0;
  for (int i = 0; i < n; ++i) {
    Vector2 p = boundary(start + steps[i] * dir);
    uint32_t v = sink.AddVertex(p, uvAt(p), tint);
    // The first point only sets prev; each later one closes a triangle with the centre.
    if (i > 0) sink.AddTriangle(c, prev, v);
    prev = v;
  }
}

}  // namespace Platform
