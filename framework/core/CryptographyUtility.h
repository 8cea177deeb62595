#pragma once
// MD5 digests (RFC 1321) as 32 lowercase hexadecimal characters.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Vantor {

struct CryptographyUtility {
  // Of the text's UTF-8 bytes.
  static std::string MD5(std::string_view input);
  static std::string MD5(std::span<const uint8_t> bytes);
};

}  // namespace Vantor
