/*
 * Compares the MD5 helper with known digests, through both its text and its byte-span overload,
 * for short inputs, lengths around the block boundary and non-ASCII bytes.
 */
#include <gtest/gtest.h>

#include "framework/core/CryptographyUtility.h"

using Vantor::CryptographyUtility;

TEST(CryptographyUtility, Md5MatchesRfc1321AndBlockBoundaries) {
  // The input is a std::string so that the boundary cases can be built from a length. The digests
  // are compared as text, so the helper has to return lowercase hex.
  struct Case {
    std::string input;
    const char* digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
      // Padding edges: 55 bytes fit one block, 56 need two; 63/64/65 around a full block.
      {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
      {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
      {std::string(63, 'a'), "b06521f39153d618550606be297466d5"},
      {std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
      {std::string(65, 'a'), "c743a45e0d2e6a95cb859adae0248435"},
      {"Gr\xC3\xBC\xC3\x9F"
       "e",
       "49c5f675b49037b6044b803ac9d1a6d7"},  // UTF-8 bytes of a non-ASCII text
  };
  for (auto& c : cases) {
    // A failure prints the length and not the input, because the length identifies the boundary
    // cases.
    EXPECT_EQ(CryptographyUtility::MD5(c.input), c.digest) << c.input.size() << " bytes";
    // The same bytes through the span overload must give the same digest.
    std::vector<uint8_t> bytes(c.input.begin(), c.input.end());
    EXPECT_EQ(CryptographyUtility::MD5(std::span<const uint8_t>(bytes)), c.digest);
  }
}
