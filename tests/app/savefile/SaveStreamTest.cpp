/*
 * Pins the save container byte by byte: a 17-byte header, a string record holding the text, and an
 * end byte. Encode is compared with exact bytes, while Decode is given damaged or unusual streams
 * and must return no text unless the whole structure is sound.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/savefile/SaveStream.h"

namespace Nubra {
namespace {

// Builds the text from numbers, so zero bytes are kept and values above 127 need no cast at the
// call.
std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int x : b) s.push_back(static_cast<char>(x));
  return s;
}

TEST(SaveStream, WritesHeaderStringRecordAndEndExactly) {
  std::string out = SaveStream::Encode("{}");
  std::string expected = Bytes({0x00, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0,  // header
                                0x06, 1, 0, 0, 0, 2,    '{',  '}',                                 // string object
                                0x0B});
  EXPECT_EQ(out, expected);
}

TEST(SaveStream, ATextOf300BytesHasTheLengthBytesAC02) {
  std::string text(300, 'x');
  std::string out = SaveStream::Encode(text);
  // 17 bytes of header, a tag and a 4-byte id make 22; then come 2 length bytes, the text and the
  // end byte.
  ASSERT_EQ(out.size(), 22u + 2u + 300u + 1u);
  EXPECT_EQ(static_cast<unsigned char>(out[22]), 0xAC);
  EXPECT_EQ(static_cast<unsigned char>(out[23]), 0x02);
  EXPECT_EQ(out.substr(24, 300), text);
  EXPECT_EQ(static_cast<unsigned char>(out.back()), 0x0B);
  EXPECT_EQ(SaveStream::Decode(out).text, text);
}

TEST(SaveStream, LengthPrefixUsesSevenBitsPerByteLowGroupFirst) {
  // The high bit says that another byte follows. For 300, the low seven bits are 0x2C, written as
  // 0xAC, and 300 >> 7 = 2 gives 0x02.
  struct Case {
    uint32_t length;
    std::string bytes;
  } cases[] = {
      {0, Bytes({0x00})},
      {127, Bytes({0x7F})},
      {128, Bytes({0x80, 0x01})},
      {300, Bytes({0xAC, 0x02})},
      {16384, Bytes({0x80, 0x80, 0x01})},
      {0x7FFFFFFF, Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x07})},
  };
  for (auto& c : cases) EXPECT_EQ(SaveStream::EncodeLength(c.length), c.bytes) << c.length;
}

TEST(SaveStream, EveryTruncationOfAStreamIsRejected) {
  std::string good = SaveStream::Encode(R"({"softCurrency":5})");
  ASSERT_TRUE(SaveStream::Decode(good).text);
  // The longest prefix lacks only the end byte and must fail too, although its text is complete.
  for (size_t n = 0; n < good.size(); ++n)
    EXPECT_FALSE(SaveStream::Decode(good.substr(0, n)).text) << "prefix of " << n << " bytes";
}

TEST(SaveStream, AStreamWhoseRootIsNotAStringIsRejected) {
  std::string header = Bytes({0x00, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0});
  // Root 1 is an array of two Int32 values.
  std::string arrayRoot = header + Bytes({0x0F, 1, 0, 0, 0, 2, 0, 0, 0, 8, 5, 0, 0, 0, 6, 0, 0, 0, 0x0B});
  auto r = SaveStream::Decode(arrayRoot);
  EXPECT_FALSE(r.text);
  EXPECT_EQ(r.error, "the root object is not a string");
  // A string that is not the root (object 2) while root 1 is missing.
  EXPECT_FALSE(SaveStream::Decode(header + Bytes({0x06, 2, 0, 0, 0, 1, 'x', 0x0B})).text);
  // A library record before the root string is fine.
  std::string withLibrary = header + Bytes({0x0C, 2, 0, 0, 0, 3, 'l', 'i', 'b', 0x06, 1, 0, 0, 0, 1, 'x', 0x0B});
  EXPECT_EQ(SaveStream::Decode(withLibrary).text, "x");
}

TEST(SaveStream, MalformedHeadersAndLengthsAreRejected) {
  std::string good = SaveStream::Encode("abc");
  std::string noHeader = good;
  noHeader[0] = 0x06;
  EXPECT_FALSE(SaveStream::Decode(noHeader).text);
  std::string otherVersion = good;
  // Offset 9 is the low byte of the number that follows the tag and two 4-byte fields.
  otherVersion[9] = 2;
  EXPECT_FALSE(SaveStream::Decode(otherVersion).text);
  std::string header = good.substr(0, 17);
  // A length prefix of six bytes, and a length past the end of the stream.
  EXPECT_FALSE(SaveStream::Decode(header + Bytes({0x06, 1, 0, 0, 0, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01})).text);
  // The prefix promises 16 bytes, but only two remain.
  EXPECT_FALSE(SaveStream::Decode(header + Bytes({0x06, 1, 0, 0, 0, 0x10, 'a', 0x0B})).text);
  EXPECT_FALSE(SaveStream::Decode(header + Bytes({0x42})).text);
  EXPECT_FALSE(SaveStream::Decode("").text);
}

}  // namespace
}  // namespace Nubra
