#pragma once
// The game's configuration: seven records of designer values (data/app/config.json), some
// of which are overridden from remote parameters once the first remote fetch has an
// outcome. Until then isInitialized is false and the main panel waits.
#include <cstdint>
#include <string>
#include <vector>

#include "app/core/Enums.h"
#include "platform/math/Vector3.h"
#include "platform/runtime/Event.h"

namespace Nubra {

struct ApplicationConfig {
  std::string version = "1.0";
  int targetFrameRate = 60;
  bool enableShop = true;
  bool enableSettings = true;
  bool enableAds = false;
  bool enableFakeRV = false;
  bool enableUpgraders = false;
  bool enableWinPanelUnlockItemGauge = true;
  bool enableBonusCardPanel = false;
  bool enableDailyGift = true;
  bool enablePostProcessing = false;
  bool enableChangeCamButton = false;
  float vibrationOnUpdateTick = 0.5f;
  float vibrationOnUpdateResetTimer = 1.0f;
};

struct AdsSettings {
  int delayBetweenInterstitials = 0;     // seconds; 0 = no time rule
  int intervalBetweenInterstitials = 0;  // opportunities; 0 = no count rule
  int gamesBeforeFirstInterstitial = 2;
  bool useBanner = false;
  bool useInterstitial = false;
  bool rewardedResetsInterTimers = false;
  bool useTimeAndInterval = false;  // true: time and count rules ("and"); false: either ("or")
  bool reviewMode = false;
};

struct RateBoxSettings {
  bool useRatebox = false;
  int delayFirstShow = 0;
  int delayAfterLaunch = 0;  // minutes
  int minEventCount = 0;
  int intervalBetweenShow = 0;
};

struct GameSettings {
  float minSpeedForRatio = 40;
  float maxSpeedForRatio = 55;
  float smoothAccelDuration = 4;
  Platform::Vector3 spawnOffsetOnRevive{0, 2, 0};
  float damageTakenOnCarHighVel = 1;
  float damageTakenOnCarLowVel = 0.35f;
  float damageTakenOnSaw = 0.3f;
  float carDamage = 1;
  float sawbladesDamage = 0.35f;
  int pedestrianAmount = 60;
  int pedestrianStartAmount = 10;
  float pedestrianFullCapacityTime = 120;
  int carDetectionDistance = 20;
  int spawnAheadDistance = 120;
  int spawnRadius = 64;
  int respawnRadius = 128;
  int probaRunPercent = 20;
  int minRunSpeed = 4;
  int maxRunSpeed = 8;
  PeopleMode peopleMode = PeopleMode::Normal;
  int npcCarAmount = 9;
  int npcCarMaxDistance = 70;
  float copsAgentInitialMinSpeed = 15;
  float copsAgentInitialMaxSpeed = 20;
  int initialCopsAmount = 1;
  int maxCopsAmount = 10;
  int copsMaxSpawnDistance = 70;
  float countDownBeforeRespawn = 3;
  int defaultThreatLevel = 0;
  int nbOfKillToUpgradeThreat = 10;
  int nbOfKillToUpgradeThreatFirst = 10;
  // Follow camera; the designer values live in the data.
  Platform::Vector3 camOffsetFromTarget{0, 14, -12};
  float camLerpDamp = 5;
  float camRotateSpeed = 5;
  std::vector<Platform::Vector3> camOffsetFromTargetDebug;
};

struct UISettings {
  uint64_t softGainWithFreeRV = 250;
  bool interstitialBeforeWinPanel = true;
  float fadeTransitionDuration = 0.5f;
  float fadeScaleRatio = 8;
  float defaultCounterGainTimer = 1.5f;
  float defaultCounterLooseTimer = 1;
  float noThankBtnApparitionDelay = 3.5f;
  bool alwaysShowUpgradePrice = true;
  float gaugeMultiplierRVLoopDuration = 0.9f;
  bool bonusCardAppearOnlyAfterSimpleCollect = false;
  float bonusCardItemDropRate = 0.2f;
  float bonusCardGemBestGemDropRate = 0.4f;
  std::vector<int> bonusCardGemSmallRewardAvailableArray;
  std::vector<int> bonusCardGemBigRewardAvailableArray;
  int firstChestItemTypeIndex = -1;  // -1 = none
  int firstChestItemIndex = -1;
  std::vector<int> chestSmallCoinsGainArray;
};

struct UpgraderConfig {
  UpgradeType upgradeType = UpgradeType::Weapon;
  std::string displayPrefix;
  float prefixSize = -1;  // -1 = default size
  std::string displaySuffix;
  float suffixSize = -1;
  bool useEngineeringNotation = false;
  float baseValue = 1;
  float valueIncrease = 1;
  float maxValue = 30;
  float basePrice = 50;
  float upgradePriceIncrease = 100;
};

struct ProgressionSettings {
  int onBoardingGameLevelToSkipCount = 0;
  int levelCountToUnlockBonus = 4;
  uint64_t dailySoftCurrencyGiftValue = 500;
  int softGainPerCollectible = 1;
  // One per UpgradeType, indexed by its value.
  std::vector<UpgraderConfig> upgraderConfigArray;

  int onBoardingLevelToSkipCount() const { return onBoardingGameLevelToSkipCount; }
};

struct ThemeSettings {};

// The designer values alone (what the data file gives).
struct GameConfigData {
  ApplicationConfig application;
  AdsSettings ads;
  RateBoxSettings ratebox;
  GameSettings game;
  UISettings ui;
  ProgressionSettings meta;
  ThemeSettings theme;
};

class GameConfig : public GameConfigData {
 public:
  GameConfig() = default;
  explicit GameConfig(const GameConfigData& data) : GameConfigData(data) {}
  GameConfig(const GameConfig&) = delete;
  GameConfig& operator=(const GameConfig&) = delete;

  bool isInitialized = false;
  // Raised once at initialisation, then cleared: later subscribers are never called.
  Platform::Event<> onInitialized;

  int selectedTheme() const { return game.peopleMode == PeopleMode::Zombie ? 1 : 0; }

  // Called once by the boot: initialises now when the remote configuration has been
  // fetched, otherwise on the first fetch outcome.
  void Inititialize();
  void OnRemoteSettingsUpdate();

 private:
  Platform::ScopedSubscription m_fetchSucceeded;
  Platform::ScopedSubscription m_fetchFailed;
};

}  // namespace Nubra
