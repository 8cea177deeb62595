/*
 * Converts between raw bytes and base64 text with OpenSSL's block functions, sizing each buffer up
 * front and trimming it to the real length afterwards.
 */
#include "platform/io/Base64.h"

#include <openssl/evp.h>

#include <algorithm>

namespace Platform {

std::string Base64Encode(std::string_view bytes) {
  // Every started group of 3 bytes becomes 4 characters, and the encoder adds a terminating NUL: 4
  // bytes need 8 + 1.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(size_t(std::max(n, 0)));
  return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::string out(3 * (text.size() / 4) + 1, '\0');
  int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0) return std::nullopt;
  // The decoder counts the padding as bytes: take them off again.
  size_t pad = size_t(std::count(text.end() - std::min<size_t>(2, text.size()), text.end(), '='));
  // For "TQ==" the decoder reports 3 bytes; two padding signs leave 1, the letter M.
  out.resize(size_t(n) - pad);
  return out;
}

}  // namespace Platform
