#pragma once
// A screenshot's pixels (RGBA, rows from the top) read from a PNG, and the region queries
// the screen tests ask of them. The image reader is compiled into each test including this.
#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace Testing {

struct Picture {
  using Match = std::function<bool(const uint8_t*)>;

  int w = 0, h = 0;
  std::vector<uint8_t> px;

  // False when the file is missing or not an image.
  bool Load(const std::filesystem::path& file) {
    int comp = 0;
    unsigned char* d = stbi_load(file.string().c_str(), &w, &h, &comp, 4);
    if (!d) return false;
    px.assign(d, d + size_t(w) * size_t(h) * 4);
    stbi_image_free(d);
    return true;
  }
  const uint8_t* at(int x, int y) const { return &px[(size_t(y) * size_t(w) + size_t(x)) * 4]; }
  // Pixels that match in a region (x0, y0 inclusive, x1, y1 exclusive; cut to the picture).
  int Count(const Match& match, int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(w, x1); ++x) n += match(at(x, y));
    return n;
  }
  // Share of the pixels of a region (fractions of the picture) that match.
  double Share(double x0, double y0, double x1, double y1, const Match& match) const {
    int n = 0, hit = 0;
    for (int y = int(y0 * h); y < int(y1 * h); ++y)
      for (int x = int(x0 * w); x < int(x1 * w); ++x, ++n) hit += match(at(x, y));
    return n ? double(hit) / n : 0;
  }
  // Bounding box (x0, y0, x1, y1) of the pixels that match inside a region; x1 < 0 for none.
  std::array<int, 4> Box(const Match& match, int rx0, int ry0, int rx1, int ry1) const {
    std::array<int, 4> b{w, h, -1, -1};
    for (int y = ry0; y < ry1; ++y)
      for (int x = rx0; x < rx1; ++x)
        if (match(at(x, y))) {
          b[0] = std::min(b[0], x);
          b[1] = std::min(b[1], y);
          b[2] = std::max(b[2], x);
          b[3] = std::max(b[3], y);
        }
    return b;
  }
};

}  // namespace Testing
