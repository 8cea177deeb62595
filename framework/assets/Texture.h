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

// PNG, JPEG and GIF (its first frame); none when the bytes are no image of those kinds.
std::shared_ptr<Texture2D> DecodeTexture(std::span<const uint8_t> bytes);

}  // namespace Vantor::Assets
