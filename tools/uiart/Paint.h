#pragma once
// Painting sprites into an atlas from anti-aliased signed distance fields: the shapes
// (rounded rectangles, circles, segments, convex polygons), straight-alpha "over" and a
// few colour helpers. Shared by the atlas tools.
#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace Art {

constexpr float kPi = 3.14159265358979f;

struct RGBA {
  float r, g, b, a;
};

// An atlas of square cells; sprites are painted into one cell each.
struct Canvas {
  int width, height, cell, pad;
  std::vector<float> px;
  Canvas(int w, int h, int cellSize, int padding)
      : width(w), height(h), cell(cellSize), pad(padding), px(size_t(w) * size_t(h) * 4, 0.0f) {}
  int size() const { return cell - 2 * pad; }
  // Paints `color` over the sprite cell where `coverage(x, y)` (sprite pixels, y down) > 0.
  void Paint(int cx, int cy, const std::function<float(float, float)>& coverage,
             const std::function<RGBA(float, float)>& color) {
    const int n = size();
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        float fx = float(x) + 0.5f, fy = float(y) + 0.5f;
        float a = std::clamp(coverage(fx, fy), 0.0f, 1.0f);
        if (a <= 0) continue;
        RGBA c = color(fx, fy);
        a *= c.a;
        float* p = &px[(size_t(cy + pad + y) * size_t(width) + size_t(cx + pad + x)) * 4];
        // Straight alpha "over".
        float outA = a + p[3] * (1 - a);
        if (outA <= 0) continue;
        for (int k = 0; k < 3; ++k) {
          float src = k == 0 ? c.r : k == 1 ? c.g : c.b;
          p[k] = (src * a + p[k] * p[3] * (1 - a)) / outA;
        }
        p[3] = outA;
      }
  }
  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> rgba(px.size());
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = uint8_t(std::lround(std::clamp(px[i], 0.0f, 1.0f) * 255.0f));
    return rgba;
  }
};

// Signed distances (negative inside), in pixels.
inline float RoundRect(float x, float y, float cx, float cy, float hw, float hh, float r) {
  float qx = std::abs(x - cx) - (hw - r), qy = std::abs(y - cy) - (hh - r);
  float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}
inline float Circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }
inline float Segment(float x, float y, float ax, float ay, float bx, float by, float r) {
  float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
  float t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
  return std::hypot(px - dx * t, py - dy * t) - r;
}
// Convex polygon, points in order.
inline float Polygon(float x, float y, const std::vector<std::pair<float, float>>& pts) {
  float d = 1e9f;
  bool inside = true;
  for (size_t i = 0; i < pts.size(); ++i) {
    auto [ax, ay] = pts[i];
    auto [bx, by] = pts[(i + 1) % pts.size()];
    d = std::min(d, Segment(x, y, ax, ay, bx, by, 0));
    float cross = (bx - ax) * (y - ay) - (by - ay) * (x - ax);
    if (cross < 0) inside = false;
  }
  return inside ? -d : d;
}
inline float Cover(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }
inline RGBA Solid(float r, float g, float b, float a = 1) { return {r, g, b, a}; }
inline RGBA Mix(RGBA a, RGBA b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace Art
