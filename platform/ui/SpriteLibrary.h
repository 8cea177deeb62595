#pragma once
// Named sprites: a region of a texture with its pixel size and nine-slice borders. The
// UI's sprites live in one atlas (one texture, so a screen batches into few draws),
// described by a sheet file in the designer data.
#include <filesystem>
#include <map>
#include <string>

#include "platform/math/Vector2.h"
#include "platform/math/Vector4.h"

namespace Platform {

struct Sprite {
  std::string name;
  std::string texture;         // texture file, relative to the data folder
  Vector4 uv{0, 1, 1, 0};      // (u0, v0, u1, v1) of the bottom-left and top-right corners
  Vector2 size{1, 1};          // pixels
  Vector4 border{0, 0, 0, 0};  // nine-slice insets in pixels: left, bottom, right, top
};

class SpriteLibrary {
 public:
  // The process's library (sprites are designer data, the same for every world).
  static SpriteLibrary& Get();

  // Reads a sheet: {"texture": "ui/atlas.png", "size": [w, h], "sprites": {"name":
  // {"rect": [x, y, w, h], "border": [l, b, r, t]}}} with rects in pixels from the top-left.
  // Throws std::runtime_error naming the file and the entry when it cannot be used.
  void LoadSheet(const std::filesystem::path& file);
  void Add(Sprite sprite);
  // Null for names no sheet defines.
  const Sprite* Find(const std::string& name) const;
  void Clear() { m_sprites.clear(); }
  size_t size() const { return m_sprites.size(); }

 private:
  std::map<std::string, Sprite, std::less<>> m_sprites;
};

}  // namespace Platform
