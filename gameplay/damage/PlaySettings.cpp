/*
 * Picks where settings and templates are read from: the application's configuration and assets
 * once it is initialised, otherwise shared in-process defaults. The choice is made at each call,
 * so a reference taken before the application starts keeps pointing at the defaults.
 */
#include "gameplay/damage/PlaySettings.h"

#include "app/core/ApplicationManager.h"

namespace Nubra {

GameSettings& PlaySettings::Defaults() {
  static GameSettings s;
  return s;
}

const GameSettings& PlaySettings::Get() {
  return ApplicationManager::isInitialized() ? ApplicationManager::config().game : Defaults();
}

PlaySettings::Templates& PlaySettings::DefaultTemplates() {
  static Templates t;
  return t;
}

// Assigns into the same objects, so references from Defaults and DefaultTemplates stay valid, but
// iterators into the old template lists do not.
void PlaySettings::ResetDefaults() {
  Defaults() = GameSettings{};
  DefaultTemplates() = Templates{};
}

const std::vector<Platform::TemplateRef>& PlaySettings::People(bool zombie) {
  if (!ApplicationManager::isInitialized()) return zombie ? DefaultTemplates().zombiePeople : DefaultTemplates().people;
  const GameAssets& a = ApplicationManager::assets();
  return zombie ? a.m_zombiePeople : a.m_normalPeople;
}

const std::vector<Platform::TemplateRef>& PlaySettings::NpcCarSkins(bool zombie) {
  if (!ApplicationManager::isInitialized())
    return zombie ? DefaultTemplates().zombieCarSkins : DefaultTemplates().npcCarSkins;
  const GameAssets& a = ApplicationManager::assets();
  return zombie ? a.ZombieCarSkins : a.NormalCarSkins;
}

const std::vector<Platform::TemplateRef>& PlaySettings::CopsSkins(bool zombie) {
  if (!ApplicationManager::isInitialized())
    return zombie ? DefaultTemplates().zombieCopsSkins : DefaultTemplates().copsSkins;
  const GameAssets& a = ApplicationManager::assets();
  return zombie ? a.ZombieCopsSkins : a.HumanCopsSkins;
}

}  // namespace Nubra
