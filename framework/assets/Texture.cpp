#include "framework/assets/Texture.h"

#include <climits>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_GIF
#define STBI_NO_STDIO
#include <stb_image.h>

namespace Vantor::Assets {

std::shared_ptr<Texture2D> DecodeTexture(std::span<const uint8_t> bytes) {
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) return nullptr;
  int w = 0, h = 0, channels = 0;
  // Images come from remote servers: a few bytes may declare a huge canvas, so the size is
  // checked from the header before anything is allocated for the pixels.
  if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels)) return nullptr;
  if (w <= 0 || h <= 0 || w > kMaxTextureSide || h > kMaxTextureSide || static_cast<int64_t>(w) * h > kMaxTexturePixels)
    return nullptr;
  stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (!data) return nullptr;
  auto texture = std::make_shared<Texture2D>();
  texture->width = w;
  texture->height = h;
  texture->pixels.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(data);
  return texture;
}

}  // namespace Vantor::Assets
