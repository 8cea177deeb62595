/*
 * Wraps a text in a small binary object stream and unwraps it again. Encode writes a fixed header,
 * one string record and the end mark; Decode walks the records with Reader, keeps strings by
 * object id and returns the one that the header's root id names. Integers are built by shifts, so
 * the layout does not depend on the machine's byte order.
 */
#include "app/savefile/SaveStream.h"

#include <cstdint>
#include <cstring>
#include <map>

namespace Nubra::SaveStream {

namespace {
void PutInt32(std::string& out, int32_t v) {
  // The unsigned copy gives negatives a defined bit pattern: -1 goes out as FF FF FF FF.
  auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

// Reads from a view it does not own, so the bytes must outlive it. m_pos never passes the end,
// which keeps size() - m_pos from wrapping. A failed String may already have consumed length
// bytes, so reading cannot resume after a failure.
class Reader {
 public:
  explicit Reader(std::string_view b) : m_b(b) {}
  bool Byte(uint8_t& v) {
    if (m_pos >= m_b.size()) return false;
    v = static_cast<uint8_t>(m_b[m_pos++]);
    return true;
  }
  bool Int32(int32_t& v) {
    if (m_b.size() - m_pos < 4) return false;
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(static_cast<uint8_t>(m_b[m_pos + i])) << (8 * i);
    m_pos += 4;
    v = static_cast<int32_t>(u);
    return true;
  }
  bool Skip(size_t n) {
    if (m_b.size() - m_pos < n) return false;
    m_pos += n;
    return true;
  }
  // Length-prefixed UTF-8 string: at most 5 length bytes, the fifth holding 3 bits.
  bool String(std::string& out) {
    uint32_t length = 0;
    for (int i = 0;; ++i) {
      uint8_t b;
      if (!Byte(b)) return false;
      // Four bytes give 28 bits and the fifth 3 more, 31 in all; the mask also refuses a
      // continuation bit here. AC 02 reads as 0x2C + (2 << 7) = 300.
      if (i == 4 && (b & 0xF8)) return false;
      length |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
      if (!(b & 0x80)) break;
      if (i == 4) return false;
    }
    if (length > 0x7FFFFFFFu || m_b.size() - m_pos < length) return false;
    out.assign(m_b.substr(m_pos, length));
    m_pos += length;
    return true;
  }

 private:
  std::string_view m_b;
  size_t m_pos = 0;
};

// Size in bytes of one value of a primitive type; 0 for types of variable or unknown size.
size_t PrimitiveSize(uint8_t type) {
  switch (type) {
    case 1: return 1;   // Boolean
    case 2: return 1;   // Byte
    case 3: return 2;   // Char (as UTF-16 unit here)
    case 6: return 8;   // Double
    case 7: return 2;   // Int16
    case 8: return 4;   // Int32
    case 9: return 8;   // Int64
    case 10: return 1;  // SByte
    case 11: return 4;  // Single
    case 12: return 8;  // TimeSpan
    case 13: return 8;  // DateTime
    case 14: return 2;  // UInt16
    case 15: return 4;  // UInt32
    case 16: return 8;  // UInt64
    default: return 0;
  }
}
}  // namespace

std::string EncodeLength(uint32_t length) {
  std::string out;
  // The body runs before the test, so length 0 still yields one byte, 00.
  do {
    uint8_t b = length & 0x7F;
    length >>= 7;
    if (length) b |= 0x80;
    out.push_back(static_cast<char>(b));
  } while (length);
  return out;
}

std::string Encode(std::string_view text) {
  std::string out;
  // 28 is 23 fixed bytes (1 + 16 + 1 + 4 + 1) plus the longest length prefix, 5.
  out.reserve(text.size() + 28);
  out.push_back(static_cast<char>(SerializedStreamHeader));
  PutInt32(out, 1);   // RootId
  PutInt32(out, -1);  // HeaderId
  PutInt32(out, 1);   // MajorVersion
  PutInt32(out, 0);   // MinorVersion
  out.push_back(static_cast<char>(BinaryObjectString));
  // Must equal RootId above, or Decode reports the root object as missing.
  PutInt32(out, 1);  // ObjectId
  out += EncodeLength(static_cast<uint32_t>(text.size()));
  out.append(text);
  out.push_back(static_cast<char>(MessageEnd));
  return out;
}

DecodeResult Decode(std::string_view bytes) {
  Reader r(bytes);
  uint8_t kind;
  if (!r.Byte(kind) || kind != SerializedStreamHeader) return {std::nullopt, "no stream header"};
  int32_t rootId, headerId, major, minor;
  if (!r.Int32(rootId) || !r.Int32(headerId) || !r.Int32(major) || !r.Int32(minor))
    return {std::nullopt, "truncated stream header"};
  if (major != 1 || minor != 0) return {std::nullopt, "unknown stream version"};

  std::map<int32_t, std::optional<std::string>> objects;  // id -> string (nullopt: not a string)
  for (;;) {
    if (!r.Byte(kind)) return {std::nullopt, "stream ends before its end record"};
    if (kind == MessageEnd) break;
    switch (kind) {
      case BinaryObjectString: {
        int32_t id;
        std::string s;
        if (!r.Int32(id) || !r.String(s)) return {std::nullopt, "truncated string record"};
        objects[id] = std::move(s);
        break;
      }
      case BinaryLibrary: {
        int32_t id;
        std::string name;
        if (!r.Int32(id) || !r.String(name)) return {std::nullopt, "truncated library record"};
        // Read only to step past it: the id is not stored, so a root id naming a library counts as
        // missing.
        break;
      }
      case ArraySinglePrimitive: {
        int32_t id, length;
        uint8_t type;
        if (!r.Int32(id) || !r.Int32(length) || !r.Byte(type)) return {std::nullopt, "truncated array record"};
        size_t size = PrimitiveSize(type);
        // The sign is checked before the cast, which would turn -1 into a huge size. Size 0 is
        // refused because the array's end could not be found.
        if (length < 0 || size == 0 || !r.Skip(size * static_cast<size_t>(length)))
          return {std::nullopt, "unreadable array record"};
        objects[id] = std::nullopt;
        break;
      }
      case MemberPrimitiveTyped: {
        uint8_t type;
        if (!r.Byte(type) || PrimitiveSize(type) == 0 || !r.Skip(PrimitiveSize(type)))
          return {std::nullopt, "unreadable primitive record"};
        break;
      }
      case ObjectNull: break;
      // Records carry no overall length, so an unknown one cannot be skipped and ends the reading.
      default: return {std::nullopt, "unsupported record type " + std::to_string(kind)};
    }
  }
  auto it = objects.find(rootId);
  if (it == objects.end()) return {std::nullopt, "the root object is missing"};
  // Tests whether the optional is set, not the text: an empty root string is a success.
  if (!it->second) return {std::nullopt, "the root object is not a string"};
  return {std::move(it->second), {}};
}

}  // namespace Nubra::SaveStream
