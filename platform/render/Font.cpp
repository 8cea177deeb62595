/*
 * Bakes Latin-1 glyphs from a TrueType font into coverage atlases and hands out their metrics and
 * quads. Get maps a requested size to a whole pixel size, finds or makes the bake it draws from,
 * and stores an atlas that shares the bake's pixels and scales its metrics. Glyph then turns a
 * code point from NextCodepoint into a quad and moves the pen. The font bytes, bakes and atlases
 * are kept in statics for the life of the process.
 */
#include "platform/render/Font.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/io/AtomicFile.h"
#include "platform/runtime/Console.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

namespace Platform {

namespace {
constexpr int kFirst = 32;
constexpr int kCount = 256 - 32;

// Reads the font once. A failure is remembered too, so the error is logged a single time. The flag
// has no lock of its own; Get calls this while holding its mutex.
const std::vector<uint8_t>* FontBytes() {
  static std::vector<uint8_t> bytes;
  static bool tried = false;
  if (!tried) {
    tried = true;
    if (auto text = ReadWholeFile(FontAtlas::FontPath()))
      bytes.assign(text->begin(), text->end());
    else
      Console::Error("font file '" + FontAtlas::FontPath() + "' cannot be read; text is not drawn");
  }
  return bytes.empty() ? nullptr : &bytes;
}
}  // namespace

std::string FontAtlas::FontPath() {
  if (const char* p = std::getenv("NUBRA_FONT"); p && *p) return p;
  return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

// Picks the first bake size not below the request, so 25 gives 27, which Get then draws at 25/27,
// about 0.93.
int FontAtlas::BakeSizeFor(int pixelSize) {
  // About 12 % apart: a glyph is drawn at most that much below its bake.
  static constexpr int kBakes[] = {8,  9,  10, 11, 12, 14, 16, 18,  20,  22,  24,  27,  30,  34,  38,  42,
                                   48, 54, 60, 68, 76, 86, 96, 108, 122, 136, 152, 172, 192, 216, 242, 256};
  for (int b : kBakes)
    if (b >= pixelSize) return b;
  return 256;
}

namespace {
// One bake: the coverage and packed glyphs at one size, with its metrics.
struct Bake {
  std::shared_ptr<std::vector<uint8_t>> coverage;
  std::shared_ptr<std::vector<uint8_t>> packed;
  int side = 0;
  float ascent = 0, descent = 0, lineGap = 0;
};

// The side is an estimate: at 48 pixels the area needed is 48 * 48 * 224 * 7 / 10 = 361267, so 512
// is too small and 1024 is taken. If the glyphs still do not fit, the side is doubled, for three
// attempts in total. Null means that packing failed.
std::shared_ptr<const Bake> MakeBake(int px, const std::vector<uint8_t>& bytes) {
  auto bake = std::make_shared<Bake>();
  // Enough room for Latin-1 at this size, rounded up to a power of two.
  int side = 64;
  while (side * side < px * px * kCount * 7 / 10) side *= 2;
  auto coverage = std::make_shared<std::vector<uint8_t>>(size_t(side) * size_t(side), 0);
  auto packed = std::make_shared<std::vector<uint8_t>>(sizeof(stbtt_packedchar) * kCount);
  auto* chars = reinterpret_cast<stbtt_packedchar*>(packed->data());
  stbtt_pack_context pc;
  bool ok = false;
  for (int attempt = 0; attempt < 3 && !ok; ++attempt) {
    // The padding of 1 keeps linear filtering from picking up the neighbouring glyph.
    if (!stbtt_PackBegin(&pc, coverage->data(), side, side, 0, 1, nullptr)) break;
    ok = stbtt_PackFontRange(&pc, bytes.data(), 0, float(px), kFirst, kCount, chars) != 0;
    stbtt_PackEnd(&pc);
    if (!ok) {
      side *= 2;
      coverage->assign(size_t(side) * size_t(side), 0);
    }
  }
  if (!ok) return nullptr;
  stbtt_fontinfo info;
  stbtt_InitFont(&info, bytes.data(), stbtt_GetFontOffsetForIndex(bytes.data(), 0));
  int a, d, g;
  stbtt_GetFontVMetrics(&info, &a, &d, &g);
  float scale = stbtt_ScaleForPixelHeight(&info, float(px));
  bake->coverage = std::move(coverage);
  bake->packed = std::move(packed);
  bake->side = side;
  bake->ascent = float(a) * scale;
  bake->descent = float(d) * scale;
  bake->lineGap = float(g) * scale;
  return bake;
}
}  // namespace

// Returned pointers stay valid, because atlases are not removed from the map. A failure leaves the
// slot empty, so a later call tries again.
const FontAtlas* FontAtlas::Get(float size) {
  static std::map<int, std::shared_ptr<const Bake>> bakes;
  static std::map<int, std::unique_ptr<FontAtlas>> atlases;  // small: metrics and shared bakes
  static std::mutex lock;
  int px = std::clamp(int(std::lround(size)), 4, 256);
  std::lock_guard guard(lock);
  auto& slot = atlases[px];
  if (slot) return slot.get();
  const std::vector<uint8_t>* bytes = FontBytes();
  if (!bytes) return nullptr;
  const int bakeSize = BakeSizeFor(px);
  auto& bake = bakes[bakeSize];
  if (!bake) bake = MakeBake(bakeSize, *bytes);
  if (!bake) return nullptr;
  auto atlas = std::make_unique<FontAtlas>();
  atlas->pixelSize = px;
  atlas->width = atlas->height = bake->side;
  atlas->coverage = bake->coverage;
  atlas->m_packed = bake->packed;
  atlas->m_scale = float(px) / float(bakeSize);
  atlas->ascent = bake->ascent * atlas->m_scale;
  atlas->descent = bake->descent * atlas->m_scale;
  atlas->lineGap = bake->lineGap * atlas->m_scale;
  slot = std::move(atlas);
  return slot.get();
}

bool FontAtlas::Glyph(uint32_t cp, float& penX, GlyphQuad& out) const {
  bool known = cp >= uint32_t(kFirst) && cp < uint32_t(kFirst + kCount);
  // Unknown characters use the slot of '?', 63 - 32 = 31.
  int index = known ? int(cp) - kFirst : '?' - kFirst;
  auto* chars = reinterpret_cast<const stbtt_packedchar*>(m_packed->data());
  // The quad is taken with the pen at 0 and scaled before penX is added; starting from penX would
  // scale the pen's position as well.
  float x = 0, y = 0;
  stbtt_aligned_quad q;
  stbtt_GetPackedQuad(chars, width, height, index, &x, &y, &q, 0);
  const float s = m_scale;
  out = {penX + q.x0 * s, q.y0 * s, penX + q.x1 * s, q.y1 * s, q.s0, q.t0, q.s1, q.t1, x * s};
  penX += x * s;
  return known;
}

// Needs i < s.size() and moves i by at least one byte, so a loop over the text ends.
uint32_t NextCodepoint(const std::string& s, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  uint8_t c = byte(i++);
  if (c < 0x80) return c;
  int extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
  if (extra < 0 || i + size_t(extra) > s.size()) return 0xFFFD;
  // The mask keeps the lead byte's payload bits. For C3 A9: C3 & 1F = 3, then (3 << 6) | 29 = E9,
  // all in hexadecimal but the shift.
  uint32_t cp = c & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    uint8_t n = byte(i);
    // The byte that broke the sequence is not consumed, so it starts the next character.
    if ((n & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (n & 0x3F);
    ++i;
  }
  return cp;
}

}  // namespace Platform
