#pragma once
// Glyph atlases baked from the TrueType font (DejaVu Sans) at any pixel size, Latin-1.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

struct GlyphQuad {
  float x0, y0, x1, y1;  // pixels, y down from the baseline
  float s0, t0, s1, t1;  // atlas coordinates
  float advance;
};

class FontAtlas {
 public:
  int pixelSize = 0;  // the size its glyphs and metrics are for
  int width = 0, height = 0;
  // width × height, one byte per pixel; shared by the sizes baked from one bake.
  std::shared_ptr<const std::vector<uint8_t>> coverage;
  float ascent = 0, descent = 0, lineGap = 0;
  uint32_t version = 1;
  // False for characters outside the baked range (drawn as '?').
  bool Glyph(uint32_t codepoint, float& penX, GlyphQuad& out) const;
  float lineHeight() const { return ascent - descent + lineGap; }

  // The atlas of a size (rounded to whole pixels, clamped to 4..256). Glyphs are baked at a
  // few sizes only, each size drawing from the next larger bake at its own scale: auto-sized
  // texts meet new sizes all the time, and a bake per size grew without end. Null when no
  // font file can be read.
  static const FontAtlas* Get(float size);
  static std::string FontPath();
  // The sizes glyphs are baked at (the bakes made so far hold a few of them).
  static int BakeSizeFor(int pixelSize);

 private:
  std::shared_ptr<const std::vector<uint8_t>> m_packed;  // stbtt_packedchar array of the bake
  float m_scale = 1;                                     // this size over the bake's
};

// Decodes UTF-8, one code point at a time; invalid bytes become U+FFFD.
uint32_t NextCodepoint(const std::string& s, size_t& i);

}  // namespace Platform
