/*
 * Holds the process's sprites by name and fills them from JSON sheets. LoadSheet checks the
 * sheet's header, then checks, converts and adds one sprite at a time through Add, so sprites
 * before a bad entry stay in the library when it throws. Nothing here locks the map.
 */
#include "platform/ui/SpriteLibrary.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace Platform {

SpriteLibrary& SpriteLibrary::Get() {
  static SpriteLibrary library;
  return library;
}

void SpriteLibrary::Add(Sprite sprite) {
  std::string name = sprite.name;
  // A repeated name replaces the earlier sprite in place: pointers from Find stay valid but then
  // show the new data. Clear() ends their validity.
  m_sprites[name] = std::move(sprite);
}

const Sprite* SpriteLibrary::Find(const std::string& name) const {
  auto it = m_sprites.find(name);
  return it == m_sprites.end() ? nullptr : &it->second;
}

void SpriteLibrary::LoadSheet(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error(file.string() + ": cannot be read");
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(in);
  } catch (const std::exception& e) {
    throw std::runtime_error(file.string() + ": not JSON (" + e.what() + ")");
  }
  // Always throws, so the code after each check can rely on what was checked.
  auto fail = [&](const std::string& what) { throw std::runtime_error(file.string() + ": " + what); };
  if (!j.is_object() || !j.contains("texture") || !j["texture"].is_string()) fail("'texture' must be a file name");
  if (!j.contains("size") || !j["size"].is_array() || j["size"].size() != 2) fail("'size' must be [width, height]");
  float tw = j["size"][0].get<float>(), th = j["size"][1].get<float>();
  if (tw <= 0 || th <= 0) fail("'size' must be positive");
  if (!j.contains("sprites") || !j["sprites"].is_object()) fail("'sprites' must be an object of named sprites");
  for (auto& [name, s] : j["sprites"].items()) {
    if (!s.contains("rect") || !s["rect"].is_array() || s["rect"].size() != 4)
      fail("sprite '" + name + "': 'rect' must be [x, y, width, height]");
    Sprite sp;
    sp.name = name;
    sp.texture = j["texture"].get<std::string>();
    float x = s["rect"][0].get<float>(), y = s["rect"][1].get<float>();
    float w = s["rect"][2].get<float>(), h = s["rect"][3].get<float>();
    // Touching the texture's edge is allowed: x 192 and width 64 fit a texture 256 wide.
    if (w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > tw || y + h > th)
      fail("sprite '" + name + "': 'rect' must lie inside the texture");
    sp.size = {w, h};
    // Textures are uploaded top row first, so v grows downwards: v0 is the bottom edge.
    sp.uv = {x / tw, (y + h) / th, (x + w) / tw, y / th};
    if (s.contains("border")) {
      if (!s["border"].is_array() || s["border"].size() != 4)
        fail("sprite '" + name + "': 'border' must be [left, bottom, right, top]");
      sp.border = {s["border"][0].get<float>(), s["border"][1].get<float>(), s["border"][2].get<float>(),
                   s["border"][3].get<float>()};
    }
    Add(std::move(sp));
  }
}

}  // namespace Platform
