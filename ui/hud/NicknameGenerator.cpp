/*
 * Keeps one shared list of names, filled from a text file on first use, and picks from it at
 * random. Use and Forget replace or drop that list, which also changes what a reference from
 * NickNames shows.
 */
#include "ui/hud/NicknameGenerator.h"

#include <fstream>
#include <sstream>

#include "platform/io/Paths.h"
#include "platform/runtime/Console.h"
#include "platform/runtime/Random.h"

namespace Nubra {

std::vector<std::string> NicknameGenerator::Split(std::string_view text) {
  std::vector<std::string> out;
  size_t start = 0;
  // Includes the end position, so a last line without a line feed is still taken: "A\r\n\nB" gives
  // "A" and "B".
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) out.emplace_back(line);
    start = end + 1;
  }
  return out;
}

const std::vector<std::string>& NicknameGenerator::NickNames() {
  if (!m_initialized) {
    // Set before reading, so a missing or empty file is tried and warned about once, until Forget.
    m_initialized = true;
    auto file = Platform::Paths::dataPath() / "resources" / "nicknames.txt";
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    m_nicknames = Split(text.str());
    if (m_nicknames.empty()) Platform::Console::Warning("no nicknames in " + file.string());
  }
  return m_nicknames;
}

std::string NicknameGenerator::GetRandomNickname() {
  const auto& names = NickNames();
  if (names.empty()) return {};
  // Relies on Range leaving out its upper bound: three names give indices 0 to 2.
  return names[size_t(Platform::Random::Range(0, int(names.size())))];
}

void NicknameGenerator::Use(std::vector<std::string> names) {
  m_nicknames = std::move(names);
  m_initialized = true;
}

void NicknameGenerator::Forget() {
  m_nicknames.clear();
  m_initialized = false;
}

}  // namespace Nubra
