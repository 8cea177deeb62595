#pragma once
// The game settings that damage, the crowd, traffic and police read: the configuration's
// once the application root runs, else one process copy of the defaults (tests tune it).
#include <vector>

#include "app/core/GameConfig.h"
#include "platform/templates/TemplateRef.h"

namespace Nubra {

struct PlaySettings {
  static const GameSettings& Get();
  // The copy read while no application root runs.
  static GameSettings& Defaults();
  static void ResetDefaults();

  // Catalogue templates by the people mode (the catalogue's once the root runs).
  struct Templates {
    std::vector<Platform::TemplateRef> people, zombiePeople, npcCarSkins, zombieCarSkins, copsSkins, zombieCopsSkins;
    Platform::TemplateRef blood;
  };
  static const std::vector<Platform::TemplateRef>& People(bool zombie);
  static const std::vector<Platform::TemplateRef>& NpcCarSkins(bool zombie);
  static const std::vector<Platform::TemplateRef>& CopsSkins(bool zombie);
  static Templates& DefaultTemplates();
  static bool zombie() { return Get().peopleMode == PeopleMode::Zombie; }
};

}  // namespace Nubra
