/*
 * Picks the theme, pedestrians and traffic skins that match the configured people mode, and turns
 * the win-panel keys into pointers to catalogue entries.
 */
#include "app/core/GameAssets.h"

#include "app/core/GameConfig.h"

namespace Nubra {

const ThemeProfile* GameAssets::theme(const GameConfig& config) const {
  size_t i = static_cast<size_t>(config.selectedTheme());
  return i < themes.size() ? &themes[i] : nullptr;
}

const std::vector<Platform::TemplateRef>& GameAssets::people(const GameConfig& config) const {
  return config.game.peopleMode == PeopleMode::Zombie ? m_zombiePeople : m_normalPeople;
}

const std::vector<Platform::TemplateRef>& GameAssets::NpcCarSkins(const GameConfig& config) const {
  return config.game.peopleMode == PeopleMode::Zombie ? ZombieCarSkins : NormalCarSkins;
}

// The pointers lead into unlockableContentInfoArray, so they hold only while its vectors are not
// resized. Keys are used unchecked: type and index must name existing entries.
std::vector<const UnlockableContent*> GameAssets::WinPanelUnlockableContentArray() const {
  std::vector<const UnlockableContent*> out;
  out.reserve(winPanelContents.size());
  for (auto& k : winPanelContents)
    out.push_back(
        &unlockableContentInfoArray[static_cast<size_t>(k.type)].unlockableContentArray[static_cast<size_t>(k.index)]);
  return out;
}

}  // namespace Nubra
