#pragma once
// A decoded image: 8-bit RGBA rows, top row first.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Vantor::Assets {

struct Texture2D {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4
  std::string name;             // the file it came from
};

// The largest image decoded: a side of 8192 and 4096 x 4096 pixels in all (64 MiB as RGBA).
inline constexpr int kMaxTextureSide = 8192;
inline constexpr int64_t kMaxTexturePixels = int64_t(4096) * 4096;

// PNG, JPEG and GIF (its first frame); none when the bytes are no image of those kinds or
// the image is larger than the limits above.
std::shared_ptr<Texture2D> DecodeTexture(std::span<const uint8_t> bytes);

}  // namespace Vantor::Assets
