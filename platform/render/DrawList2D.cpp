/*
 * Collects 2D quads, meshes and text into one vertex buffer, one index buffer and a list of draw
 * commands that a renderer can upload and replay in order. Quads and glyphs end in the pointer
 * form of AddMesh, which asks CommandFor for a command and appends to it. The clip on top of the
 * stack is stored in a command when it is made, so PushClip and PopClip affect later additions
 * only. Text is first split into runs of one size by ParseRichText, then placed glyph by glyph.
 */
#include "platform/render/DrawList2D.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "platform/render/Font.h"

namespace Platform {

ScreenRect ScreenRect::Intersect(const ScreenRect& o) const {
  float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
  float x1 = std::min(xMax(), o.xMax()), y1 = std::min(yMax(), o.yMax());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

void DrawList2D::Clear() {
  m_vertices.clear();
  m_indices.clear();
  m_commands.clear();
  m_clips.clear();
}

// Extends the last command when texture, kind and clip all match, otherwise starts one at the
// current end of the indices. Looking no further back keeps the drawing order and each command's
// indices contiguous. The reference holds until the next command is added.
DrawCommand2D& DrawList2D::CommandFor(const std::string& texture, bool alpha) {
  bool hasClip = !m_clips.empty();
  ScreenRect clip = hasClip ? m_clips.back() : ScreenRect{};
  if (!m_commands.empty()) {
    auto& last = m_commands.back();
    if (last.texture == texture && last.alphaTexture == alpha && last.hasClip == hasClip &&
        (!hasClip || last.clip == clip))
      return last;
  }
  DrawCommand2D c;
  c.texture = texture;
  c.alphaTexture = alpha;
  c.hasClip = hasClip;
  c.clip = clip;
  c.firstIndex = uint32_t(m_indices.size());
  m_commands.push_back(c);
  return m_commands.back();
}

// `uv` holds the bottom-left corner in x, y and the top-right one in z, w.
void DrawList2D::AddQuad(const ScreenRect& r, Color color, const std::string& texture, Vector4 uv) {
  std::array<UIVertex, 4> v;
  v[0].position = {r.x, r.y, 0};
  v[1].position = {r.x, r.yMax(), 0};
  v[2].position = {r.xMax(), r.yMax(), 0};
  v[3].position = {r.xMax(), r.y, 0};
  v[0].uv0 = {uv.x, uv.y};
  v[1].uv0 = {uv.x, uv.w};
  v[2].uv0 = {uv.z, uv.w};
  v[3].uv0 = {uv.z, uv.y};
  for (auto& x : v) x.color = color;
  static constexpr uint32_t kQuad[6] = {0, 1, 2, 2, 3, 0};
  AddMesh(v.data(), v.size(), kQuad, 6, texture);
}

void DrawList2D::AddMesh(const std::vector<UIVertex>& vertices, const std::vector<uint32_t>& indices,
                         const std::string& texture) {
  AddMesh(vertices.data(), vertices.size(), indices.data(), indices.size(), texture);
}

void DrawList2D::AddMesh(const UIVertex* vertices, size_t vertexCount, const uint32_t* indices, size_t indexCount,
                         const std::string& texture) {
  bool alpha = texture.rfind("font:", 0) == 0;
  DrawCommand2D& c = CommandFor(texture, alpha);
  uint32_t base = uint32_t(m_vertices.size());
  m_vertices.insert(m_vertices.end(), vertices, vertices + vertexCount);
  // Mesh indices count from 0, so they are shifted past the vertices already stored: with 4 in the
  // list, index 2 becomes 6.
  for (size_t i = 0; i < indexCount; ++i) m_indices.push_back(base + indices[i]);
  c.indexCount += uint32_t(indexCount);
}

// Stores the intersection with the enclosing clip, so a nested clip can shrink the visible area
// but not widen it.
void DrawList2D::PushClip(const ScreenRect& r) { m_clips.push_back(m_clips.empty() ? r : m_clips.back().Intersect(r)); }
void DrawList2D::PopClip() {
  if (!m_clips.empty()) m_clips.pop_back();
}

// Keeps a stack of sizes whose bottom entry, baseSize, is not popped. With base 20,
// "a<size=48>b</size>c" gives a at 20, b at 48 and c at 20. A tag that is unknown, unclosed or has
// a bad number stays in the text as written.
std::vector<TextRun> ParseRichText(std::string_view text, float baseSize) {
  std::vector<TextRun> runs;
  std::vector<float> sizes{baseSize};
  std::string current;
  auto flush = [&] {
    if (!current.empty()) runs.push_back({current, sizes.back()});
    current.clear();
  };
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      size_t close = text.find('>', i);
      if (close != std::string_view::npos) {
        std::string_view tag = text.substr(i + 1, close - i - 1);
        if (tag.rfind("size=", 0) == 0) {
          float v = 0;
          auto num = tag.substr(5);
          auto [p, ec] = std::from_chars(num.data(), num.data() + num.size(), v);
          if (ec == std::errc() && p == num.data() + num.size() && v > 0) {
            flush();
            sizes.push_back(v);
            i = close + 1;
            continue;
          }
        } else if (tag == "/size" && sizes.size() > 1) {
          flush();
          sizes.pop_back();
          i = close + 1;
          continue;
        }
      }
    }
    current.push_back(text[i++]);
  }
  flush();
  return runs;
}

float DrawList2D::AddText(std::string_view text, Vector2 position, float size, Color color) {
  float pen = position.x, baseline = position.y, widest = 0;
  float lineHeight = 0;
  for (const TextRun& run : ParseRichText(text, size)) {
    const FontAtlas* atlas = FontAtlas::Get(run.size);
    if (!atlas) continue;
    lineHeight = std::max(lineHeight, atlas->lineHeight());
    // Named by the rounded size, so sizes 24 and 24.3 share "font:24" and can share a command.
    std::string tex = "font:" + std::to_string(atlas->pixelSize);
    size_t i = 0;
    while (i < run.text.size()) {
      uint32_t cp = NextCodepoint(run.text, i);
      if (cp == '\n') {
        widest = std::max(widest, pen - position.x);
        pen = position.x;
        // Drops by the largest line height met so far in the whole text, not just on this line.
        baseline -= lineHeight;
        continue;
      }
      GlyphQuad q;
      atlas->Glyph(cp, pen, q);
      // A glyph without width, such as a space, has already moved the pen and needs no quad.
      if (q.x1 <= q.x0) continue;
      // The atlas is y-down; the screen is y-up from the baseline.
      ScreenRect r{q.x0, baseline - q.y1, q.x1 - q.x0, q.y1 - q.y0};
      AddQuad(r, color, tex, {q.s0, q.t1, q.s1, q.t0});
    }
  }
  return std::max(widest, pen - position.x);
}

// Walks the text as AddText does, so the width agrees with what AddText returns. Empty text has no
// runs and measures 0 by 0.
Vector2 DrawList2D::MeasureText(std::string_view text, float size) {
  float pen = 0, widest = 0, lineHeight = 0;
  int lines = 1;
  for (const TextRun& run : ParseRichText(text, size)) {
    const FontAtlas* atlas = FontAtlas::Get(run.size);
    if (!atlas) continue;
    lineHeight = std::max(lineHeight, atlas->lineHeight());
    size_t i = 0;
    while (i < run.text.size()) {
      uint32_t cp = NextCodepoint(run.text, i);
      if (cp == '\n') {
        widest = std::max(widest, pen);
        pen = 0;
        ++lines;
        continue;
      }
      GlyphQuad q;
      atlas->Glyph(cp, pen, q);
    }
  }
  return {std::max(widest, pen), lineHeight * float(lines)};
}

}  // namespace Platform
