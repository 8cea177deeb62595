/*
 * Computes MD5 through OpenSSL and returns it as 32 lowercase hexadecimal characters. The text
 * overload passes its bytes on without copying, so embedded zero bytes count. Any failing library
 * step throws, so a partial digest is not returned.
 */
#include "framework/core/CryptographyUtility.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace Vantor {

std::string CryptographyUtility::MD5(std::string_view input) {
  return MD5(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(input.data()), input.size()));
}

std::string CryptographyUtility::MD5(std::span<const uint8_t> bytes) {
  // The smart pointer frees the context on the throwing path too.
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1 ||
      EVP_DigestUpdate(ctx.get(), bytes.data(), bytes.size()) != 1 ||
      EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1 || length != 16)
    throw std::runtime_error("MD5 is not available from the crypto library");
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text(32, '0');
  for (unsigned i = 0; i < 16; ++i) {
    // The high half comes first: byte 0x3F becomes "3f".
    text[2 * i] = kHex[digest[i] >> 4];
    text[2 * i + 1] = kHex[digest[i] & 0xF];
  }
  return text;
}

}  // namespace Vantor
