#pragma once
// Everything the game remembers between runs: the saved record (one save file in the
// persistent data folder) and the sound and haptics settings (five preference keys).
// Every property write marks the data dirty; a save writes only dirty data. A save
// replaces the file atomically, and a failed write keeps the data dirty for the next try.
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/core/Enums.h"
#include "app/core/GameAssets.h"
#include "app/core/GameConfig.h"
#include "app/savefile/SavedDatas.h"
#include "platform/runtime/Event.h"

namespace Nubra {

struct PlayerPrefDatas {
  bool soundActive = true;
  bool vibrationActive = true;
  float sfxVolume = 1;
  float musicVolume = 1;
  bool firstTimeOEPopup = true;
};

struct PreferenceKeys {
  static constexpr const char* soundActive = "muM46mbgv4674mblh353";
  static constexpr const char* vibrationActive = "kb457hfj343jbj3535l2";
  static constexpr const char* sfxVolume = "35ljnmh3546754jkbj078jh";
  static constexpr const char* musicVolume = "387649jvukg3563jv2gvhjkh";
  static constexpr const char* firstTimeOEPopup = "sfg57d3g496z8edf32g1sdhs";
};

#define NUBRA_SAVED_PROPERTY(Type, name, Name)    \
  Type name() const { return m_savedDatas.name; } \
  void Set##Name(Type v) {                        \
    m_savedDatas.name = std::move(v);             \
    dirty = true;                                 \
  }

class GameDatas {
 public:
  static constexpr const char* FILENAME = "product.sav";

  // Raised when loading has finished (subscribing is safe from any thread).
  static inline Platform::ConcurrentEvent<> onLoadComplete;
  // A content became the worn one of its type.
  static inline Platform::Event<const UnlockableContent&> onEquipUnlockableContent;
  // An upgrade's level changed, however it was paid for (soft currency or a rewarded video).
  static inline Platform::Event<UpgradeType> onUpgradeApplied;

  // The configuration and catalogue the content and upgrade operations read.
  void Bind(const GameConfig* config, const GameAssets* assets) {
    m_config = config;
    m_assets = assets;
  }

  static std::filesystem::path SaveFilePath();

  // Preferences, then the save file (a file that does not parse is deleted), the update
  // step, then onLoadComplete.
  void LoadDatas();
  // Writes the file and the preference keys when dirty. False when the file could not be
  // written (the data stays dirty).
  bool SaveDatas();
  // Applies the sound switch and volumes to the mixer, then clears the dirty mark.
  void LoadSettings();
  // Adds what a loaded or new record lacks (name, one content entry per type, three
  // upgrade levels); does not mark dirty.
  void UpdateSaveDatas();

  bool dirty = false;
  int writeCount() const { return m_writeCount; }
  const SavedDatas& savedDatas() const { return m_savedDatas; }
  const PlayerPrefDatas& playerPrefDatas() const { return m_playerPrefDatas; }

  // --- Saved fields ----------------------------------------------------------------------
  NUBRA_SAVED_PROPERTY(uint32_t, lastApplicationLaunchTime, LastApplicationLaunchTime)
  NUBRA_SAVED_PROPERTY(uint32_t, consecutiveDaysLaunches, ConsecutiveDaysLaunches)
  NUBRA_SAVED_PROPERTY(uint32_t, lastApplicationQuitTime, LastApplicationQuitTime)
  NUBRA_SAVED_PROPERTY(uint32_t, firstApplicationLaunchTime, FirstApplicationLaunchTime)
  NUBRA_SAVED_PROPERTY(uint32_t, sessionCount, SessionCount)
  NUBRA_SAVED_PROPERTY(uint32_t, lifeTimeCollect, LifeTimeCollect)
  NUBRA_SAVED_PROPERTY(int32_t, rateboxShown, RateboxShown)
  NUBRA_SAVED_PROPERTY(bool, fakeRVRetryUsed, FakeRVRetryUsed)
  NUBRA_SAVED_PROPERTY(bool, fakeRVclaimMultiplierUsed, FakeRVclaimMultiplierUsed)
  NUBRA_SAVED_PROPERTY(std::string, playerName, PlayerName)
  NUBRA_SAVED_PROPERTY(uint64_t, softCurrency, SoftCurrency)
  NUBRA_SAVED_PROPERTY(uint64_t, hardCurrency, HardCurrency)
  NUBRA_SAVED_PROPERTY(int32_t, keyCount, KeyCount)
  NUBRA_SAVED_PROPERTY(float, levelGiftProgression, LevelGiftProgression)
  NUBRA_SAVED_PROPERTY(bool, haveGotFirstChestSkin, HaveGotFirstChestSkin)
  NUBRA_SAVED_PROPERTY(uint32_t, lastDailyGiftDate, LastDailyGiftDate)
  NUBRA_SAVED_PROPERTY(int32_t, levelProgression, LevelProgression)
  NUBRA_SAVED_PROPERTY(int32_t, postGameLevelDoneCount, PostGameLevelDoneCount)
  NUBRA_SAVED_PROPERTY(int32_t, totalLevelDoneCount, TotalLevelDoneCount)
  NUBRA_SAVED_PROPERTY(int32_t, totalGameDoneCount, TotalGameDoneCount)
  NUBRA_SAVED_PROPERTY(int32_t, currentLevelAttemps, CurrentLevelAttemps)
  NUBRA_SAVED_PROPERTY(bool, haveCompleteTutorial, HaveCompleteTutorial)

  // --- Settings (preference keys) ---------------------------------------------------------
  bool isSoundActive() const { return m_playerPrefDatas.soundActive; }
  void SetIsSoundActive(bool on);  // "Master" 0 dB on, -80 dB off
  float musicVolume() const { return m_playerPrefDatas.musicVolume; }
  void SetMusicVolume(float v);  // "Music" v * 80 - 80 dB
  float sfxVolume() const { return m_playerPrefDatas.sfxVolume; }
  void SetSfxVolume(float v);  // "Sfx" v * 80 - 80 dB
  bool isVibrationActive() const { return m_playerPrefDatas.vibrationActive; }
  void SetIsVibrationActive(bool on);
  bool firstTimeOEPopup() const { return m_playerPrefDatas.firstTimeOEPopup; }
  void SetFirstTimeOEPopup(bool v);

  // --- Daily gift -------------------------------------------------------------------------
  bool hasDailyGiftAvailable() const;
  void UpdateLastDailyGiftDate();
  int64_t lastDailyGiftDateTime() const;  // seconds since 1970 as a date-time value

  // --- Unlockable content -----------------------------------------------------------------
  const std::vector<UnlockableContent>& GetUnlockableContentArray(UnlockableContentType type) const;
  const UnlockableContent& GetUnlockableContent(UnlockableContentType type, int index) const;
  int GetContentIndex(const UnlockableContent& content) const;
  const std::vector<int32_t>& GetUnlockableContentSaveArray(UnlockableContentType type) const;
  // The worn content; content 0 when the saved index lies outside the type's array.
  const UnlockableContent& GetCurrentUnlockableContent(UnlockableContentType type) const;
  int GetCurrentUnlockableContentID(UnlockableContentType type) const;
  void SetCurrentUnlockableContent(UnlockableContentType type, int index);
  void SetCurrentUnlockableContent(const UnlockableContent& content);
  bool IsContentUnlocked(UnlockableContentType type, int index) const;
  bool IsContentUnlocked(UnlockableContentType type, int index, ClaimType) const {
    return IsContentUnlocked(type, index);
  }
  bool IsContentUnlocked(const UnlockableContent& content) const;
  bool UnlockContent(UnlockableContentType type, int index);
  bool UnlockContent(const UnlockableContent& content);
  int RandomUnlockableContentRemainingCount(UnlockableContentType type) const;
  bool HasRandomUnlockableContentRemaining() const;
  const UnlockableContent* SelectRandomUnlockableContent();
  // The content and its index; the r-th shop content not yet owned, r uniform in [0, remaining).
  std::pair<const UnlockableContent*, int> SelectRandomUnlockableContent(UnlockableContentType type, int remaining);
  const UnlockableContent* UnlockRandomUnlockableContent(UnlockableContentType type, int remaining);
  bool HasWinPanelUnlockableContentRemaining() const;
  const UnlockableContent* SelectNextWinPanelUnlockableContent() const;
  bool HasShopPurchaseAvailable(UnlockableContentType type) const;
  bool HasShopPurchaseAvailable() const;

  // --- Upgrades -----------------------------------------------------------------------------
  int GetUpgradeLevel(UpgradeType type) const;
  void SetUpgradeLevel(UpgradeType type, int level);
  float GetUpgradeBaseValue(UpgradeType type) const;
  float GetUpgradeMaxValue(UpgradeType type) const;
  float GetCurrentUpgradeValue(UpgradeType type) const;
  float GetNextUpgradeValue(UpgradeType type) const;
  bool IsUpgradeMaxed(UpgradeType type) const;
  float GetUpgradeProgression01(UpgradeType type) const;
  uint64_t GetCurrentUpgradePrice(UpgradeType type) const;
  bool HasUpgradedAtLeastOneTime() const;

  // The saved record as JSON (snapshots).
  std::string ToJsonText() const { return ToJson(m_savedDatas); }
  // Replaces the record (tests, tools); marks dirty.
  void ReplaceSavedDatas(SavedDatas record) {
    m_savedDatas = std::move(record);
    dirty = true;
  }

 private:
  bool WriteSaveFile(const char* reason);
  void ListsChanged();
  UnlockableContentData& Entry(UnlockableContentType type);
  const UnlockableContentData& Entry(UnlockableContentType type) const;
  const UpgraderConfig& Upgrader(UpgradeType type) const;

  SavedDatas m_savedDatas;
  PlayerPrefDatas m_playerPrefDatas;
  const GameConfig* m_config = nullptr;
  const GameAssets* m_assets = nullptr;
  int m_writeCount = 0;
};

#undef NUBRA_SAVED_PROPERTY

}  // namespace Nubra
