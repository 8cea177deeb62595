#pragma once
// A texture a video is played into: RGBA pixels, top row first, and a counter that grows
// with every new frame so a renderer uploads only what changed.
#include <cstdint>
#include <vector>

namespace Platform {

struct VideoTexture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4
  uint64_t version = 0;
};

}  // namespace Platform
