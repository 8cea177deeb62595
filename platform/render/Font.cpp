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

const FontAtlas* FontAtlas::Get(float size) {
  static std::map<int, std::unique_ptr<FontAtlas>> atlases;
  static std::mutex lock;
  int px = std::clamp(int(std::lround(size)), 4, 256);
  std::lock_guard guard(lock);
  auto& slot = atlases[px];
  if (slot) return slot.get();
  const std::vector<uint8_t>* bytes = FontBytes();
  if (!bytes) return nullptr;
  auto atlas = std::make_unique<FontAtlas>();
  atlas->pixelSize = px;
  // Enough room for Latin-1 at this size, rounded up to a power of two.
  int side = 64;
  while (side * side < px * px * kCount * 7 / 10) side *= 2;
  atlas->width = atlas->height = side;
  atlas->coverage.assign(size_t(side) * size_t(side), 0);
  atlas->m_packed.resize(sizeof(stbtt_packedchar) * kCount);
  auto* chars = reinterpret_cast<stbtt_packedchar*>(atlas->m_packed.data());
  stbtt_pack_context pc;
  bool ok = false;
  for (int attempt = 0; attempt < 3 && !ok; ++attempt) {
    if (!stbtt_PackBegin(&pc, atlas->coverage.data(), side, side, 0, 1, nullptr)) break;
    ok = stbtt_PackFontRange(&pc, bytes->data(), 0, float(px), kFirst, kCount, chars) != 0;
    stbtt_PackEnd(&pc);
    if (!ok) {
      side *= 2;
      atlas->width = atlas->height = side;
      atlas->coverage.assign(size_t(side) * size_t(side), 0);
    }
  }
  if (!ok) return nullptr;
  stbtt_fontinfo info;
  stbtt_InitFont(&info, bytes->data(), stbtt_GetFontOffsetForIndex(bytes->data(), 0));
  int a, d, g;
  stbtt_GetFontVMetrics(&info, &a, &d, &g);
  float scale = stbtt_ScaleForPixelHeight(&info, float(px));
  atlas->ascent = float(a) * scale;
  atlas->descent = float(d) * scale;
  atlas->lineGap = float(g) * scale;
  slot = std::move(atlas);
  return slot.get();
}

bool FontAtlas::Glyph(uint32_t cp, float& penX, GlyphQuad& out) const {
  bool known = cp >= uint32_t(kFirst) && cp < uint32_t(kFirst + kCount);
  int index = known ? int(cp) - kFirst : '?' - kFirst;
  auto* chars = reinterpret_cast<const stbtt_packedchar*>(m_packed.data());
  float y = 0;
  stbtt_aligned_quad q;
  float x = penX;
  stbtt_GetPackedQuad(chars, width, height, index, &x, &y, &q, 0);
  out = {q.x0, q.y0, q.x1, q.y1, q.s0, q.t0, q.s1, q.t1, x - penX};
  penX = x;
  return known;
}

uint32_t NextCodepoint(const std::string& s, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  uint8_t c = byte(i++);
  if (c < 0x80) return c;
  int extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
  if (extra < 0 || i + size_t(extra) > s.size()) return 0xFFFD;
  uint32_t cp = c & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    uint8_t n = byte(i);
    if ((n & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (n & 0x3F);
    ++i;
  }
  return cp;
}

}  // namespace Platform
