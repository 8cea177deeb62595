#pragma once
// The sprite table of an atlas the art tools draw: each sprite's cell and nine-slice border,
// written with the picture as <ui>/<png> and <ui>/<table> (the layout the UI module loads).
#include <filesystem>
#include <string>
#include <vector>

#include "tools/uiart/Paint.h"

namespace Art {

struct SpriteEntry {
  std::string name;
  int x, y;    // the cell's top-left corner; the sprite starts `pad` inside it
  int border;  // nine-slice border in pixels on every side; 0 for none
};

// False when the picture cannot be written.
bool WriteSpriteSheet(const std::filesystem::path& ui, const std::string& png, const std::string& table,
                      const Canvas& canvas, const std::vector<SpriteEntry>& entries);

}  // namespace Art
