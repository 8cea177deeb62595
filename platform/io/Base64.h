#pragma once
// Bytes as text for JSON files (recordings carry files and HTTP answers this way).
#include <optional>
#include <string>
#include <string_view>

namespace Platform {

std::string Base64Encode(std::string_view bytes);
// None when `text` is not base64.
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace Platform
