#pragma once
// The catalogue of the game's content (data/app/catalogue.json): levels, themes, the
// unlockable content by type, the people and traffic templates of both people modes.
// References to objects are template ids; icons and materials are asset names.
#include <string>
#include <vector>

#include "app/core/Enums.h"
#include "platform/math/Color.h"
#include "platform/templates/TemplateRef.h"

namespace Nubra {

struct UnlockableContent {
  UnlockableContentType unlockableContentType = UnlockableContentType::CAR;  // copied from its info at boot
  ClaimType claimType = ClaimType::Shop;
  std::string icon;
  Platform::TemplateRef contentToLoad;
};

struct UnlockableContentInfo {
  UnlockableContentType unlockableContentType = UnlockableContentType::CAR;
  UnlockableContentInstantiationType unlockableContentInstantiationType =
      UnlockableContentInstantiationType::ON_CHARACTER;
  int firstBuyPrice = 0;
  int classicBuyPrice = 0;
  std::string tabIcon;
  // Index 0 is owned from the start.
  std::vector<UnlockableContent> unlockableContentArray;
};

struct ThemeProfile {
  std::string skybox;
  bool enableFog = false;
  Platform::Color fogColor{0, 0, 0, 1};
};

struct UpgradeParticles {
  Platform::TemplateRef particles;
  UpgradeType upgradeType = UpgradeType::Weapon;
};

// A content of the catalogue named by its type and index.
struct ContentKey {
  int type = 0;
  int index = 0;
};

class GameConfig;

struct GameAssets {
  std::string audioMixer = "Main";
  std::vector<Platform::TemplateRef> gameLevels;
  Platform::TemplateRef defaultChunk;
  Platform::TemplateRef rescueArea;
  Platform::TemplateRef blocus;
  std::vector<ThemeProfile> themes;                               // entry 0 normal, entry 1 zombie
  std::vector<UnlockableContentInfo> unlockableContentInfoArray;  // entry t describes type t
  std::vector<ContentKey> winPanelContents;                       // the win-panel gauge's contents, in order
  Platform::TemplateRef sparks;
  std::vector<UpgradeParticles> upgradeParticles;
  std::vector<Platform::TemplateRef> m_normalPeople;
  std::vector<Platform::TemplateRef> m_zombiePeople;
  Platform::TemplateRef moneyBill;
  Platform::TemplateRef NpcCarController;
  std::vector<Platform::TemplateRef> NormalCarSkins;
  std::vector<Platform::TemplateRef> ZombieCarSkins;
  Platform::TemplateRef basicPoliceCar;
  std::vector<Platform::TemplateRef> ZombieCopsSkins;
  std::vector<Platform::TemplateRef> HumanCopsSkins;

  const std::vector<Platform::TemplateRef>& levels() const { return gameLevels; }
  // The entry of the people mode; nullptr when the catalogue has no such theme.
  const ThemeProfile* theme(const GameConfig& config) const;
  const std::vector<Platform::TemplateRef>& people(const GameConfig& config) const;
  const std::vector<Platform::TemplateRef>& NpcCarSkins(const GameConfig& config) const;
  // The win-panel contents as catalogue entries, in order.
  std::vector<const UnlockableContent*> WinPanelUnlockableContentArray() const;
};

}  // namespace Nubra
