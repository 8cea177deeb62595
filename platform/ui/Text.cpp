/*
 * Lays text out into glyph quads and sends them to a mesh sink, one batch per font atlas. Build
 * measures the glyphs, breaks them into lines, checks whether they fit and, when committing,
 * stores their positions. Populate calls it only when a value it compares has changed, after
 * trying sizes if auto-size is on. Stored glyphs are relative to the rectangle's top-left corner,
 * so moving the rectangle or changing the tint needs no rebuild.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Font.h"

namespace Platform {

namespace {
struct RawGlyph {
  float x0, x1, y0, y1;  // units, relative to the pen and the baseline (y down)
  Vector4 uv;
  float advance;
  int atlas;
  bool space;
  bool newline;
  float ascent, lineHeight;
};
// The end is exclusive. The width leaves out trailing spaces, so they do not shift centred or
// right-aligned text.
struct Line {
  size_t begin, end;  // raw glyph range
  float width;
  float ascent, height;
};
}  // namespace

// Returns whether the text fits. Without commit the members stay untouched, so sizes can be tried
// freely. Glyphs are measured in pixels and divided by ppu: size 20 at ppu 2 asks for a 40 pixel
// font.
bool Text::Build(const LocalRect& rect, float ppu, float size, bool commit) {
  if (ppu <= 0) ppu = 1;
  static thread_local std::vector<RawGlyph> raw;
  static thread_local std::vector<Line> lines;
  raw.clear();
  lines.clear();
  if (commit) {
    m_glyphs.clear();
    m_atlasNames.clear();
  }
  std::vector<TextRun> runs;
  if (m_richText)
    runs = ParseRichText(m_text, size);
  else
    runs.push_back({m_text, size});
  std::vector<int> atlasSizes;
  float defaultAscent = 0, defaultLine = 0;
  for (const TextRun& run : runs) {
    const FontAtlas* atlas = FontAtlas::Get(run.size * ppu);
    if (!atlas) continue;
    auto found = std::find(atlasSizes.begin(), atlasSizes.end(), atlas->pixelSize);
    // Runs with the same pixel size share an index, which later also selects the name in
    // m_atlasNames, filled in the same order.
    int index = int(found - atlasSizes.begin());
    if (found == atlasSizes.end()) atlasSizes.push_back(atlas->pixelSize);
    float ascent = atlas->ascent / ppu, lineHeight = atlas->lineHeight() / ppu;
    if (defaultLine == 0) {
      defaultAscent = ascent;
      defaultLine = lineHeight;
    }
    size_t i = 0;
    while (i < run.text.size()) {
      uint32_t cp = NextCodepoint(run.text, i);
      RawGlyph g{0, 0, 0, 0, {}, 0, index, cp == ' ', cp == '\n', ascent, lineHeight};
      if (!g.newline) {
        float pen = 0;
        GlyphQuad q;
        // The pen starts at 0, so the quad is relative to the glyph's origin and pen ends up as
        // its advance.
        atlas->Glyph(cp, pen, q);
        g = {q.x0 / ppu, q.x1 / ppu, q.y0 / ppu, q.y1 / ppu, {q.s0, q.t1, q.s1, q.t0}, pen / ppu, index,
             cp == ' ',  false,      ascent,     lineHeight};
      }
      raw.push_back(g);
    }
  }
  // Lines: forced breaks at '\n'; with wrapping, a line that would pass the width breaks
  // after its last space (or before the glyph when a single word is wider).
  Line line{0, 0, 0, 0, 0};
  size_t lastSpace = SIZE_MAX;
  float pen = 0;
  auto finish = [&](size_t end) {
    line.end = end;
    line.width = 0;
    line.ascent = 0;
    line.height = 0;
    float x = 0;
    for (size_t k = line.begin; k < end; ++k) {
      if (raw[k].newline) continue;
      x += raw[k].advance;
      if (!raw[k].space) line.width = x;
      line.ascent = std::max(line.ascent, raw[k].ascent);
      line.height = std::max(line.height, raw[k].lineHeight);
    }
    // An empty line takes its height from the newline before it; an empty text uses the first font
    // found.
    if (line.height == 0) {
      line.ascent = end > 0 && end <= raw.size() ? raw[end - 1].ascent : defaultAscent;
      line.height = end > 0 && end <= raw.size() ? raw[end - 1].lineHeight : defaultLine;
    }
    lines.push_back(line);
  };
  for (size_t k = 0; k < raw.size(); ++k) {
    const RawGlyph& g = raw[k];
    if (g.newline) {
      finish(k);
      line = {k + 1, 0, 0, 0, 0};
      pen = 0;
      lastSpace = SIZE_MAX;
      continue;
    }
    // Spaces may hang over the edge without causing a break. Requiring k > line.begin leaves at
    // least one glyph on a line, even in a rectangle narrower than that glyph.
    if (m_wrap && !g.space && pen + g.x1 > rect.width + 0.01f && k > line.begin) {
      size_t breakAt = lastSpace != SIZE_MAX ? lastSpace + 1 : k;
      finish(breakAt);
      line = {breakAt, 0, 0, 0, 0};
      pen = 0;
      // Glyphs after the break are already on the new line. With a width of 50 and glyphs 10 wide,
      // "aaa bbb" breaks at the second b, and the pen restarts at 10 for the first.
      for (size_t q = breakAt; q < k; ++q) pen += raw[q].advance;
      lastSpace = SIZE_MAX;
    }
    if (g.space) lastSpace = k;
    pen += g.advance;
  }
  finish(raw.size());

  float totalHeight = 0, widest = 0;
  for (const Line& l : lines) {
    totalHeight += l.height * m_lineSpacing;
    widest = std::max(widest, l.width);
  }
  bool fits = widest <= rect.width + 0.5f && totalHeight <= rect.height + 0.5f;
  if (!commit) return fits;

  m_extent = {widest, totalHeight};
  m_lines = int(lines.size());
  m_resolvedSize = size;
  for (int px : atlasSizes) m_atlasNames.push_back("font:" + std::to_string(px));
  int column = int(m_alignment) % 3, row = int(m_alignment) / 3;
  // With a height of 100 and text 40 high, the middle row starts at -30 and the bottom row at -60.
  float top = row == 0 ? 0 : row == 1 ? -(rect.height - totalHeight) * 0.5f : -(rect.height - totalHeight);
  float y = top;  // top of the current line, relative to the rectangle's top (y up, so ≤ 0)
  for (const Line& l : lines) {
    float baseline = y - l.ascent;
    // The first line that does not fit whole is dropped with all after it. m_extent and m_lines
    // still count them.
    if (m_truncate && y - l.height * m_lineSpacing < -rect.height - 0.5f) break;
    float x = column == 0 ? 0 : column == 1 ? (rect.width - l.width) * 0.5f : rect.width - l.width;
    for (size_t k = l.begin; k < l.end; ++k) {
      const RawGlyph& g = raw[k];
      if (g.newline) continue;
      if (g.x1 > g.x0 && !g.space)
        m_glyphs.push_back({{x + g.x0, baseline - g.y1, g.x1 - g.x0, g.y1 - g.y0}, g.uv, g.atlas});
      x += g.advance;
    }
    y -= l.height * m_lineSpacing;
  }
  return fits;
}

void Text::Populate(UIMeshSink& sink, const LocalRect& rect, Color tint, float ppu) {
  // The alignment takes the low four bits and each switch one bit above, so one comparison covers
  // them all.
  int flags = int(m_alignment) | (m_richText << 4) | (m_wrap << 5) | (m_truncate << 6) | (m_autoSize << 7);
  bool same = m_builtText == m_text && m_builtSize == m_fontSize && m_builtW == rect.width && m_builtH == rect.height &&
              m_builtScale == ppu && m_builtFlags == flags;
  if (!same) {
    float size = m_fontSize;
    if (m_autoSize) {
      // Tries whole sizes downwards: a maximum of 40.5 starts at 40. If none above the minimum
      // fits, the minimum is used even when the text overflows.
      size = std::floor(m_maxSize);
      while (size > m_minSize && !Build(rect, ppu, size, false)) size -= 1;
      size = std::max(size, m_minSize);
    }
    Build(rect, ppu, size, true);
    m_builtText = m_text;
    // Stores the requested size, not the one auto-size chose, since the check above compares it
    // with m_fontSize.
    m_builtSize = m_fontSize;
    m_builtW = rect.width;
    m_builtH = rect.height;
    m_builtScale = ppu;
    m_builtFlags = flags;
  }
  for (size_t a = 0; a < m_atlasNames.size(); ++a) {
    sink.Begin(m_atlasNames[a]);
    for (const Glyph& g : m_glyphs) {
      // One pass per atlas keeps each atlas's quads together under its own Begin.
      if (g.atlas != int(a)) continue;
      LocalRect r{rect.x + g.rect.x, rect.yMax() + g.rect.y, g.rect.width, g.rect.height};
      sink.AddQuad(r, g.uv, tint);
    }
  }
}

}  // namespace Platform
