/*
 * Turns raw UTF-8 into the form in which a player's name is stored and shown. The bytes are
 * decoded into code points, filtered or mapped one by one, and encoded again, so a cut falls
 * between characters and not inside one. FromEntry chains the steps: upper case, then control
 * characters and outer spaces out, then the cut. No state is kept, so the calls need no order.
 */
#include "ui/settings/PlayerName.h"

#include <cstdint>
#include <vector>

namespace Nubra {

namespace {

// Decodes well-formed UTF-8 (no overlongs, surrogates or values past U+10FFFF); a broken
// sequence is skipped a byte at a time.
std::vector<char32_t> Decode(const std::string& s) {
  std::vector<char32_t> out;
  size_t i = 0, n = s.size();
  // The bounds test comes first, so a sequence cut off by the end of the string fails here instead
  // of reading past it.
  auto cont = [&](size_t k) { return k < n && (uint8_t(s[k]) & 0xC0) == 0x80; };
  while (i < n) {
    uint8_t b = uint8_t(s[i]);
    char32_t cp = 0;
    size_t len = 0;
    if (b < 0x80) {
      cp = b;
      len = 1;
    } else if (b >= 0xC2 && b <= 0xDF && cont(i + 1)) {
      // Five bits and six bits: C3 A9 gives 3 << 6 | 0x29 = 0xE9. The lead bytes C0 and C1 could
      // spell nothing but values below 0x80, so the range starts at C2.
      cp = char32_t(b & 0x1F) << 6 | (uint8_t(s[i + 1]) & 0x3F);
      len = 2;
    } else if (b >= 0xE0 && b <= 0xEF && cont(i + 1) && cont(i + 2)) {
      cp = char32_t(b & 0x0F) << 12 | char32_t(uint8_t(s[i + 1]) & 0x3F) << 6 | (uint8_t(s[i + 2]) & 0x3F);
      len = 3;
      // E0 80 80 would spell 0 and ED A0 80 the surrogate 0xD800; length 0 sends both to the skip
      // below.
      if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) len = 0;
    } else if (b >= 0xF0 && b <= 0xF4 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
      cp = char32_t(b & 0x07) << 18 | char32_t(uint8_t(s[i + 1]) & 0x3F) << 12 |
           char32_t(uint8_t(s[i + 2]) & 0x3F) << 6 | (uint8_t(s[i + 3]) & 0x3F);
      len = 4;
      if (cp < 0x10000 || cp > 0x10FFFF) len = 0;
    }
    if (len == 0) {
      // Dropping one byte and not the whole sequence keeps a good character that follows a broken
      // lead: in E2 41 the A survives.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += len;
  }
  return out;
}

// Does no range check, so it relies on code points that came out of Decode.
void Encode(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

// The zero-width characters and direction marks are included because they would use up the limit
// without being seen. The zero-width joiner is one of them, so a joined emoji comes apart into its
// pieces.
bool IsControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || c == 0xFEFF ||
         (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool IsSpace(char32_t c) { return c == ' ' || c == 0xA0 || c == 0x3000 || (c >= 0x2000 && c <= 0x200A); }

// Maps one code point to one, so upper case leaves the character count as it was. Letters without
// a single-character capital here, such as sharp s (0xDF), come back unchanged.
char32_t UpperInvariant(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c == 0xB5) return 0x39C;                                     // micro sign -> Greek capital mu
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 32;        // Latin-1 (not the division sign)
  if (c == 0xFF) return 0x178;                                     // y with diaeresis
  if (c >= 0x100 && c <= 0x17F) {                                  // Latin Extended-A: pairs
    if (c == 0x131) return 'I';                                    // dotless i
    // Capitals are odd in these stretches, so 0x13A becomes 0x139; in the rest of the block they
    // are even, so 0x101 becomes 0x100.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))  // odd-first pairs
      return (c % 2 == 0) ? c - 1 : c;
    if (c == 0x17F) return 'S';              // long s
    if (c == 0x138 || c == 0x149) return c;  // kra, n preceded by apostrophe
    return (c % 2 == 1) ? c - 1 : c;
  }
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 32;  // Greek
  if (c == 0x3C2) return 0x3A3;                               // final sigma
  if (c == 0x3CA || c == 0x3CB) return c - 32;
  if (c == 0x3AC) return 0x386;
  if (c >= 0x3AD && c <= 0x3AF) return c - 37;
  if (c == 0x3CC) return 0x38C;
  if (c == 0x3CD || c == 0x3CE) return c - 63;
  if (c >= 0x430 && c <= 0x44F) return c - 32;  // Cyrillic
  if (c >= 0x450 && c <= 0x45F) return c - 80;
  if (((c >= 0x461 && c <= 0x481) || (c >= 0x48B && c <= 0x4BF) || (c >= 0x4D1 && c <= 0x4FF)) && c % 2 == 1)
    return c - 1;
  if (c >= 0xFF41 && c <= 0xFF5A) return c - 32;  // fullwidth Latin
  return c;
}

}  // namespace

std::string PlayerName::ToUpperInvariant(const std::string& utf8) {
  std::string out;
  for (char32_t c : Decode(utf8)) Encode(UpperInvariant(c), out);
  return out;
}

int PlayerName::CharacterCount(const std::string& utf8) { return int(Decode(utf8).size()); }

std::string PlayerName::Clean(const std::string& utf8, int limit) {
  if (limit <= 0) limit = kDefaultLimit;
  std::string out;
  int n = 0;
  for (char32_t c : Decode(utf8)) {
    // Skipped before the limit is tested, so a dropped character takes no place in the name.
    if (IsControl(c)) continue;
    if (n == limit) break;
    Encode(c, out);
    ++n;
  }
  return out;
}

std::string PlayerName::FromEntry(const std::string& utf8, int limit) {
  std::vector<char32_t> cps = Decode(ToUpperInvariant(utf8));
  std::vector<char32_t> kept;
  for (char32_t c : cps)
    if (!IsControl(c)) kept.push_back(c);
  // Text made up of spaces ends with b equal to e and gives an empty name.
  size_t b = 0, e = kept.size();
  while (b < e && IsSpace(kept[b])) ++b;
  while (e > b && IsSpace(kept[e - 1])) --e;
  std::string trimmed;
  for (size_t i = b; i < e; ++i) Encode(kept[i], trimmed);
  // Trimmed first, then cut: the limit counts the characters that will be shown.
  std::string out = Clean(trimmed, limit);
  // A cut may leave trailing spaces.
  std::vector<char32_t> tail = Decode(out);
  while (!tail.empty() && IsSpace(tail.back())) tail.pop_back();
  // With limit 4, "ABC DE" is cut to "ABC " and leaves here as "ABC".
  out.clear();
  for (char32_t c : tail) Encode(c, out);
  return out;
}

}  // namespace Nubra
