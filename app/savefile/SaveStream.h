#pragma once
// The save file's container: a binary object stream holding one string object (the
// record's JSON text). Layout, little-endian:
//   00 | RootId=1 | HeaderId=-1 | Major=1 | Minor=0      stream header
//   06 | ObjectId=1 | length (7 bits per byte) | UTF-8   the string object
//   0B                                                   end of the stream
// The reader accepts any well-formed stream of the record kinds below and answers the root
// object when it is a string.
#include <optional>
#include <string>
#include <string_view>

namespace Nubra::SaveStream {

enum Record : unsigned char {
  SerializedStreamHeader = 0x00,
  BinaryObjectString = 0x06,
  MemberPrimitiveTyped = 0x08,
  ObjectNull = 0x0A,
  MessageEnd = 0x0B,
  BinaryLibrary = 0x0C,
  ArraySinglePrimitive = 0x0F,
};

// The whole stream for one root string.
std::string Encode(std::string_view text);

// The length prefix alone (1 to 5 bytes).
std::string EncodeLength(uint32_t length);

struct DecodeResult {
  std::optional<std::string> text;  // the root string, when the stream holds one
  std::string error;                // why not, for the log
};
DecodeResult Decode(std::string_view bytes);

}  // namespace Nubra::SaveStream
