/*
 * Saves an atlas picture first and then a JSON table of where each sprite lies in it, so a failed
 * picture leaves the old table untouched.
 */
#include "tools/uiart/SpriteSheet.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/render/Renderer.h"

namespace Art {

bool WriteSpriteSheet(const std::filesystem::path& ui, const std::string& png, const std::string& table,
                      const Canvas& canvas, const std::vector<SpriteEntry>& entries) {
  std::filesystem::create_directories(ui);
  if (!Platform::WritePng(ui / png, canvas.width, canvas.height, canvas.Bytes())) return false;
  const int size = canvas.size();
  nlohmann::json sheet = {
      {"texture", "ui/" + png}, {"size", {canvas.width, canvas.height}}, {"sprites", nlohmann::json::object()}};
  for (const SpriteEntry& e : entries) {
    // The rectangle leaves out the padding: a cell at x 128 with padding 4 gives 132.
    nlohmann::json s = {{"rect", {e.x + canvas.pad, e.y + canvas.pad, size, size}}};
    if (e.border > 0) s["border"] = {e.border, e.border, e.border, e.border};
    // Entries are keyed by name, so a repeated name keeps only the last.
    sheet["sprites"][e.name] = s;
  }
  std::ofstream(ui / table) << sheet.dump(2) << "\n";
  return true;
}

}  // namespace Art
