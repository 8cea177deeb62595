/*
 * Holds the player's progress and settings, keeps them on disk, and answers what is owned, worn,
 * affordable or upgraded. LoadDatas fills two records, settings from the preferences and progress
 * from the save file, and UpdateSaveDatas then completes the lists that the accessors index
 * without checking. Setters change a record and set dirty; SaveDatas writes both records only
 * while that flag is set. Changes to contents and upgrades also ask ApplicationManager for a save
 * at once, then raise their event. Prices, limits and contents come from the config and the
 * catalogue, with built-in defaults when either pointer is null.
 */
#include "app/core/GameDatas.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "app/core/ApplicationManager.h"
#include "app/savefile/SaveStream.h"
#include "platform/audio/AudioMixer.h"
#include "platform/clock/UtcClock.h"
#include "platform/host/EventsFile.h"
#include "platform/io/AtomicFile.h"
#include "platform/io/Paths.h"
#include "platform/prefs/Preferences.h"
#include "platform/runtime/Console.h"
#include "platform/runtime/Random.h"

namespace Nubra {

namespace {
// Stands in while m_config is null. A function-local static is built on first use and lives on, so
// references handed out from it stay valid.
const GameConfig& DefaultConfig() {
  static GameConfig c;
  return c;
}
const GameAssets& DefaultAssets() {
  static GameAssets a;
  return a;
}
// Gives GetUnlockableContentSaveArray something lasting to refer to when an entry has no list.
const std::vector<int32_t>& EmptyList() {
  static const std::vector<int32_t> empty;
  return empty;
}
// Maps 0..1 linearly onto -80..0 dB: 0 gives -80, 0.5 gives -40 and 1 gives 0.
float VolumeToDecibels(float v) { return v * 80.0f - 80.0f; }
}  // namespace

std::filesystem::path GameDatas::SaveFilePath() { return Platform::Paths::persistentDataPath() / FILENAME; }

// --- Load and save ---------------------------------------------------------------------

void GameDatas::LoadDatas() {
  using Platform::Preferences;
  // Starting from a fresh record lets each HasKey test below keep the default for a setting that
  // was never stored.
  m_playerPrefDatas = PlayerPrefDatas{};
  auto& p = m_playerPrefDatas;
  if (Preferences::HasKey(PreferenceKeys::soundActive))
    p.soundActive = Preferences::GetInt(PreferenceKeys::soundActive) != 0;
  if (Preferences::HasKey(PreferenceKeys::vibrationActive))
    p.vibrationActive = Preferences::GetInt(PreferenceKeys::vibrationActive) != 0;
  if (Preferences::HasKey(PreferenceKeys::sfxVolume)) p.sfxVolume = Preferences::GetFloat(PreferenceKeys::sfxVolume);
  if (Preferences::HasKey(PreferenceKeys::musicVolume))
    p.musicVolume = Preferences::GetFloat(PreferenceKeys::musicVolume);
  if (Preferences::HasKey(PreferenceKeys::firstTimeOEPopup))
    p.firstTimeOEPopup = Preferences::GetInt(PreferenceKeys::firstTimeOEPopup) != 0;

  // A remote copy is not used: the local file is the save.
  m_savedDatas = SavedDatas{};
  const std::filesystem::path path = SaveFilePath();
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) {
    auto bytes = Platform::ReadWholeFile(path);
    if (!bytes) {
      // Possibly readable later: keep it rather than lose it.
      Platform::Console::Error("GameDatas - the save file '" + path.string() +
                               "' cannot be read; starting with defaults");
    } else {
      auto decoded = SaveStream::Decode(*bytes);
      // A file that decodes but is not accepted by ApplyJson is treated like one that does not
      // decode: it is reported and removed below.
      bool applied = decoded.text && ApplyJson(*decoded.text, m_savedDatas);
      if (applied) {
        // Normalise the file; a failed write leaves the good file in place.
        WriteSaveFile("load");
      } else {
        std::string why = decoded.text ? "its text is not a JSON object" : decoded.error;
        Platform::EventsFile::Write("save_discarded", {{"path", path.string()}, {"reason", why}});
        // The error_code overload does not throw, so a file that cannot be removed does not stop
        // the load.
        std::filesystem::remove(path, ec);
      }
    }
  }
  // Runs after every outcome above, with or without a file, so the lists exist before
  // onLoadComplete lets others read them.
  UpdateSaveDatas();
  dirty = false;
  onLoadComplete.Invoke();
}

// Writes the progress record only and leaves dirty alone: LoadDatas calls it regardless of the
// flag, and SaveDatas clears the flag itself. The write count and the "save" event cover
// successful writes only.
bool GameDatas::WriteSaveFile(const char* reason) {
  const std::filesystem::path path = SaveFilePath();
  std::string bytes = SaveStream::Encode(ToJson(m_savedDatas));
  auto result = Platform::WriteFileAtomically(path, bytes);
  if (!result.ok) {
    Platform::Console::Error("GameDatas - the save file could not be written: " + result.message);
    Platform::EventsFile::Write("save_failed",
                                {{"path", path.string()}, {"error", result.error}, {"message", result.message}});
    return false;
  }
  ++m_writeCount;
  Platform::EventsFile::Write("save", {{"path", path.string()}, {"bytes", bytes.size()}, {"reason", reason}});
  return true;
}

bool GameDatas::SaveDatas() {
  if (!dirty) return true;
  if (!WriteSaveFile("save")) return false;  // still dirty: the next save tries again
  using Platform::Preferences;
  // The preferences are stored only after the save file succeeded, and dirty is cleared last, so a
  // failed file write leaves both records to be saved again.
  const auto& p = m_playerPrefDatas;
  Preferences::SetInt(PreferenceKeys::soundActive, p.soundActive ? 1 : 0);
  Preferences::SetInt(PreferenceKeys::vibrationActive, p.vibrationActive ? 1 : 0);
  Preferences::SetFloat(PreferenceKeys::sfxVolume, p.sfxVolume);
  Preferences::SetFloat(PreferenceKeys::musicVolume, p.musicVolume);
  Preferences::SetInt(PreferenceKeys::firstTimeOEPopup, p.firstTimeOEPopup ? 1 : 0);
  Preferences::Save();
  dirty = false;
  return true;
}

// Goes through the setters to bring the audio mixer in line with the loaded values. They set dirty
// although nothing has changed, so it is cleared at the end; call this before any real change,
// whose mark would be cleared too.
void GameDatas::LoadSettings() {
  SetIsSoundActive(m_playerPrefDatas.soundActive);
  SetMusicVolume(m_playerPrefDatas.musicVolume);
  SetSfxVolume(m_playerPrefDatas.sfxVolume);
  dirty = false;
}

// Only adds what is missing and never shortens a list, so entries from a save with more types than
// the catalogue survive.
void GameDatas::UpdateSaveDatas() {
  auto& d = m_savedDatas;
  if (d.playerName.empty()) d.playerName = "PLAYER";
  const GameAssets& assets = m_assets ? *m_assets : DefaultAssets();
  if (!d.unlockableContentDataList) d.unlockableContentDataList.emplace();
  while (d.unlockableContentDataList->size() < assets.unlockableContentInfoArray.size())
    d.unlockableContentDataList->emplace_back();
  // Content 0 is owned from the start, so an absent or empty list becomes {0}.
  for (auto& e : *d.unlockableContentDataList)
    if (!e.unlockedContentList || e.unlockedContentList->empty()) e.unlockedContentList = std::vector<int32_t>{0};
  // After this there is at least one level per UpgradeType, with missing ones at 0.
  if (!d.upgradeLevelsList) d.upgradeLevelsList.emplace();
  while (d.upgradeLevelsList->size() < kUpgradeTypeCount) d.upgradeLevelsList->push_back(0);
}

// The flag has to be set before the save is requested, because SaveDatas returns at once when
// nothing is dirty.
void GameDatas::ListsChanged() {
  dirty = true;
  ApplicationManager::SaveGameDatas();
}

// --- Settings ------------------------------------------------------------------------------

void GameDatas::SetIsSoundActive(bool on) {
  // Muting acts on the "Master" level alone, so the music and effects volumes keep their values
  // for when sound returns.
  m_playerPrefDatas.soundActive = on;
  dirty = true;
  Platform::AudioMixer::Main().SetFloat("Master", on ? 0.0f : Platform::AudioMixer::kSilentDecibels);
}

void GameDatas::SetMusicVolume(float v) {
  m_playerPrefDatas.musicVolume = v;
  dirty = true;
  Platform::AudioMixer::Main().SetFloat("Music", VolumeToDecibels(v));
}

void GameDatas::SetSfxVolume(float v) {
  m_playerPrefDatas.sfxVolume = v;
  dirty = true;
  Platform::AudioMixer::Main().SetFloat("Sfx", VolumeToDecibels(v));
}

void GameDatas::SetIsVibrationActive(bool on) {
  m_playerPrefDatas.vibrationActive = on;
  dirty = true;
}

void GameDatas::SetFirstTimeOEPopup(bool v) {
  m_playerPrefDatas.firstTimeOEPopup = v;
  dirty = true;
}

// --- Daily gift -------------------------------------------------------------------------------

bool GameDatas::hasDailyGiftAvailable() const {
  // The difference is signed: a clock set back before the last gift gives a negative value, hence
  // no gift. A gift taken at second 1000 makes the next one available from second 87400.
  int64_t elapsed = static_cast<int64_t>(Platform::UtcClock::NowSeconds()) - m_savedDatas.lastDailyGiftDate;
  return elapsed >= 24 * 3600;
}

void GameDatas::UpdateLastDailyGiftDate() {
  // Only marks the change; unlike ListsChanged it requests no save, so the date reaches the disk
  // with the next SaveDatas.
  m_savedDatas.lastDailyGiftDate = ApplicationManager::utcTime();
  dirty = true;
}

// The result counts ticks of the time point's own duration, which need not be the seconds held in
// the save.
int64_t GameDatas::lastDailyGiftDateTime() const {
  return ApplicationManager::ConvertTimeStampToDateTime(m_savedDatas.lastDailyGiftDate).time_since_epoch().count();
}

// --- Unlockable content -------------------------------------------------------------------------

UnlockableContentData& GameDatas::Entry(UnlockableContentType type) {
  // Neither the optional nor the index is checked. UpdateSaveDatas must have run with the current
  // catalogue, and type must be one of its types.
  return (*m_savedDatas.unlockableContentDataList)[static_cast<size_t>(type)];
}
const UnlockableContentData& GameDatas::Entry(UnlockableContentType type) const {
  return (*m_savedDatas.unlockableContentDataList)[static_cast<size_t>(type)];
}

// Returns the catalogue's own vector, not a copy, which is what lets GetContentIndex recognise an
// entry by its address. The type must exist in the catalogue.
const std::vector<UnlockableContent>& GameDatas::GetUnlockableContentArray(UnlockableContentType type) const {
  const GameAssets& assets = m_assets ? *m_assets : DefaultAssets();
  return assets.unlockableContentInfoArray[static_cast<size_t>(type)].unlockableContentArray;
}

const UnlockableContent& GameDatas::GetUnlockableContent(UnlockableContentType type, int index) const {
  return GetUnlockableContentArray(type)[static_cast<size_t>(index)];
}

// Compares addresses, not values: a copy with equal fields gives -1. The content's own type field
// decides which array is searched.
int GameDatas::GetContentIndex(const UnlockableContent& content) const {
  const auto& array = GetUnlockableContentArray(content.unlockableContentType);
  for (size_t i = 0; i < array.size(); ++i)
    if (&array[i] == &content) return static_cast<int>(i);
  return -1;
}

const std::vector<int32_t>& GameDatas::GetUnlockableContentSaveArray(UnlockableContentType type) const {
  const auto& list = Entry(type).unlockedContentList;
  return list ? *list : EmptyList();
}

int GameDatas::GetCurrentUnlockableContentID(UnlockableContentType type) const {
  return Entry(type).currentUnlockableContentID;
}

const UnlockableContent& GameDatas::GetCurrentUnlockableContent(UnlockableContentType type) const {
  // The worn index comes from the save file: one outside the catalogue (an edited file, a
  // catalogue with fewer contents) wears the starting content instead of reading past the
  // array. The saved index itself is left as it is.
  int id = GetCurrentUnlockableContentID(type);
  // With 5 contents, a saved index of 7 or -1 shows content 0, so each type needs at least one
  // content.
  if (id < 0 || static_cast<size_t>(id) >= GetUnlockableContentArray(type).size()) id = 0;
  return GetUnlockableContent(type, id);
}

// Stores the index without checking ownership or range, so callers pass an unlocked content of the
// catalogue. The event comes last, when listeners can already read the new choice.
void GameDatas::SetCurrentUnlockableContent(UnlockableContentType type, int index) {
  Entry(type).currentUnlockableContentID = index;
  ListsChanged();
  onEquipUnlockableContent.Invoke(GetUnlockableContent(type, index));
}

// The content overloads take catalogue entries; anything else (a copy, a content of no
// catalogue) is not a position in the saved lists and changes nothing.
void GameDatas::SetCurrentUnlockableContent(const UnlockableContent& content) {
  int index = GetContentIndex(content);
  if (index >= 0) SetCurrentUnlockableContent(content.unlockableContentType, index);
}

bool GameDatas::IsContentUnlocked(UnlockableContentType type, int index) const {
  const auto& list = GetUnlockableContentSaveArray(type);
  // The list holds catalogue indices in the order they were unlocked, not sorted, hence the linear
  // search.
  return std::find(list.begin(), list.end(), index) != list.end();
}

bool GameDatas::IsContentUnlocked(const UnlockableContent& content) const {
  int index = GetContentIndex(content);
  return index >= 0 && IsContentUnlocked(content.unlockableContentType, index);
}

// Returns true only for a new unlock. The early exit keeps an index from being added twice, which
// matters because HasShopPurchaseAvailable goes by the list's length.
bool GameDatas::UnlockContent(UnlockableContentType type, int index) {
  if (IsContentUnlocked(type, index)) return false;
  auto& entry = Entry(type);
  if (!entry.unlockedContentList) entry.unlockedContentList.emplace();
  entry.unlockedContentList->push_back(index);
  // The first-chest item is recognised however it was unlocked. With the default of -1 no type
  // matches. The flag is set before ListsChanged so that it belongs to the same save.
  const GameConfig& config = m_config ? *m_config : DefaultConfig();
  if (static_cast<int>(type) == config.ui.firstChestItemTypeIndex && index == config.ui.firstChestItemIndex)
    SetHaveGotFirstChestSkin(true);
  ListsChanged();
  return true;
}

bool GameDatas::UnlockContent(const UnlockableContent& content) {
  int index = GetContentIndex(content);
  // An index of -1 stops here and never reaches the saved list.
  return index >= 0 && UnlockContent(content.unlockableContentType, index);
}

// Counts what a random draw may return: contents claimed through the shop and not yet owned.
// Contents with another claim type are left out even when locked.
int GameDatas::RandomUnlockableContentRemainingCount(UnlockableContentType type) const {
  const auto& array = GetUnlockableContentArray(type);
  int n = 0;
  for (size_t i = 0; i < array.size(); ++i)
    if (array[i].claimType == ClaimType::Shop && !IsContentUnlocked(type, static_cast<int>(i))) ++n;
  return n;
}

bool GameDatas::HasRandomUnlockableContentRemaining() const {
  const GameAssets& assets = m_assets ? *m_assets : DefaultAssets();
  for (size_t t = 0; t < assets.unlockableContentInfoArray.size(); ++t)
    if (RandomUnlockableContentRemainingCount(static_cast<UnlockableContentType>(t)) > 0) return true;
  return false;
}

// Draws a type first, then a content within it, so the number of contents left in a type does not
// affect that type's chance. Types with nothing left are not in the draw.
const UnlockableContent* GameDatas::SelectRandomUnlockableContent() {
  const GameAssets& assets = m_assets ? *m_assets : DefaultAssets();
  std::vector<UnlockableContentType> types;
  for (size_t t = 0; t < assets.unlockableContentInfoArray.size(); ++t)
    if (RandomUnlockableContentRemainingCount(static_cast<UnlockableContentType>(t)) > 0)
      types.push_back(static_cast<UnlockableContentType>(t));
  if (types.empty()) return nullptr;
  UnlockableContentType type = types[static_cast<size_t>(Platform::Random::Range(0, static_cast<int>(types.size())))];
  return SelectRandomUnlockableContent(type, 0).first;
}

// A remaining of 0 means "count it here"; a caller that has just counted can pass the number
// instead. It has to match the current state, since it bounds the draw.
std::pair<const UnlockableContent*, int> GameDatas::SelectRandomUnlockableContent(UnlockableContentType type,
                                                                                  int remaining) {
  if (remaining == 0) remaining = RandomUnlockableContentRemainingCount(type);
  const auto& array = GetUnlockableContentArray(type);
  // Take four contents: owned, free, not for sale, free. Two remain, and a draw of 1 moves to 2 at
  // the owned entry and to 3 at the one not for sale, ending on index 3.
  int r = Platform::Random::Range(0, remaining);
  // Skip what is not for sale or already owned: r ends on the r-th free shop content.
  for (int i = 0; i <= r && i < static_cast<int>(array.size()); ++i)
    if (array[static_cast<size_t>(i)].claimType != ClaimType::Shop || IsContentUnlocked(type, i)) ++r;
  // When nothing is left, every entry pushes r one further, so it ends past the array and no
  // content is returned.
  if (r < 0 || r >= static_cast<int>(array.size())) return {nullptr, -1};
  return {&array[static_cast<size_t>(r)], r};
}

const UnlockableContent* GameDatas::UnlockRandomUnlockableContent(UnlockableContentType type, int remaining) {
  auto [content, index] = SelectRandomUnlockableContent(type, remaining);
  // Unlocking also records and saves the content. With no candidate, nothing changes and the
  // caller gets nullptr.
  if (content) UnlockContent(type, index);
  return content;
}

bool GameDatas::HasWinPanelUnlockableContentRemaining() const {
  return SelectNextWinPanelUnlockableContent() != nullptr;
}

// Follows the catalogue's win-panel order and returns the first content not owned, so the next
// reward is predictable rather than drawn. The pointer leads into the catalogue; nullptr means all
// are owned.
const UnlockableContent* GameDatas::SelectNextWinPanelUnlockableContent() const {
  const GameAssets& assets = m_assets ? *m_assets : DefaultAssets();
  for (const UnlockableContent* c : assets.WinPanelUnlockableContentArray())
    if (!IsContentUnlocked(*c)) return c;
  return nullptr;
}

bool GameDatas::HasShopPurchaseAvailable(UnlockableContentType type) const {
  const GameAssets& assets = m_assets ? *m_assets : DefaultAssets();
  const auto& info = assets.unlockableContentInfoArray[static_cast<size_t>(type)];
  // The balance is compared as a 32-bit signed value (its low 32 bits).
  auto balance = static_cast<int32_t>(static_cast<uint32_t>(m_savedDatas.softCurrency & 0xFFFFFFFFu));
  if (balance >= info.classicBuyPrice && RandomUnlockableContentRemainingCount(type) > 0) return true;
  // The first-buy price applies while fewer than two contents are owned, that is, just the
  // starting one. With a balance of 150, a first price of 100 and a classic price of 500, the
  // answer is true for {0} and false once a second content is owned.
  if (balance >= info.firstBuyPrice && GetUnlockableContentSaveArray(type).size() < 2) return true;
  return false;
}

bool GameDatas::HasShopPurchaseAvailable() const {
  const GameAssets& assets = m_assets ? *m_assets : DefaultAssets();
  for (auto& info : assets.unlockableContentInfoArray)
    if (HasShopPurchaseAvailable(info.unlockableContentType)) return true;
  return false;
}

// --- Upgrades ----------------------------------------------------------------------------------

const UpgraderConfig& GameDatas::Upgrader(UpgradeType type) const {
  const GameConfig& config = m_config ? *m_config : DefaultConfig();
  // Used when the configuration has no entry for the type. It is static because the function
  // returns a reference.
  static const UpgraderConfig fallback;
  size_t i = static_cast<size_t>(type);
  return i < config.meta.upgraderConfigArray.size() ? config.meta.upgraderConfigArray[i] : fallback;
}

// A missing list or entry reads as level 0, so this works even before UpdateSaveDatas has run.
int GameDatas::GetUpgradeLevel(UpgradeType type) const {
  size_t i = static_cast<size_t>(type);
  const auto& list = m_savedDatas.upgradeLevelsList;
  return list && i < list->size() ? (*list)[i] : 0;
}

void GameDatas::SetUpgradeLevel(UpgradeType type, int level) {
  if (!m_savedDatas.upgradeLevelsList) m_savedDatas.upgradeLevelsList.emplace();
  auto& list = *m_savedDatas.upgradeLevelsList;
  size_t i = static_cast<size_t>(type);
  // Levels skipped over start at 0: setting type 2 in a list of one entry gives {old, 0, level}.
  if (list.size() <= i) list.resize(i + 1, 0);
  list[i] = level;
  ListsChanged();
  onUpgradeApplied.Invoke(type);
}

float GameDatas::GetUpgradeBaseValue(UpgradeType type) const { return Upgrader(type).baseValue; }
float GameDatas::GetUpgradeMaxValue(UpgradeType type) const { return Upgrader(type).maxValue; }

// Grows linearly with the level: base 1 and increase 1 at level 4 give 5. The value is not capped
// at maxValue.
float GameDatas::GetCurrentUpgradeValue(UpgradeType type) const {
  const auto& u = Upgrader(type);
  return u.baseValue + u.valueIncrease * static_cast<float>(GetUpgradeLevel(type));
}

// The value one level up, also uncapped; compare with GetUpgradeMaxValue or ask IsUpgradeMaxed
// before offering it.
float GameDatas::GetNextUpgradeValue(UpgradeType type) const {
  const auto& u = Upgrader(type);
  return u.baseValue + u.valueIncrease * static_cast<float>(GetUpgradeLevel(type) + 1);
}

// The limit is on the value, not the level: with base 1, increase 1 and maximum 30, it is reached
// at level 29.
bool GameDatas::IsUpgradeMaxed(UpgradeType type) const {
  return GetCurrentUpgradeValue(type) >= Upgrader(type).maxValue;
}

// Share of the way from base to maximum: base 1, maximum 30 and a current value of 15.5 give 0.5.
// It needs a maxValue different from baseValue.
float GameDatas::GetUpgradeProgression01(UpgradeType type) const {
  const auto& u = Upgrader(type);
  return (GetCurrentUpgradeValue(type) - u.baseValue) / (u.maxValue - u.baseValue);
}

uint64_t GameDatas::GetCurrentUpgradePrice(UpgradeType type) const {
  const auto& u = Upgrader(type);
  // Base 50 and increase 100 at level 3 give 350.
  float price = u.basePrice + u.upgradePriceIncrease * static_cast<float>(GetUpgradeLevel(type));
  // Written as a negated test so that NaN also ends up as 0, along with zero and negative prices.
  if (!(price > 0.0f)) return 0;
  // As a float this constant rounds to 2^64, the first value that does not fit. Converting it or
  // anything larger to uint64_t would be undefined, so the price is held at the maximum.
  if (price >= 18446744073709551615.0f) return UINT64_MAX;
  return static_cast<uint64_t>(price);
}

bool GameDatas::HasUpgradedAtLeastOneTime() const {
  return GetUpgradeLevel(UpgradeType::Armour) != 0 || GetUpgradeLevel(UpgradeType::MoneyEarning) != 0 ||
         GetUpgradeLevel(UpgradeType::Weapon) != 0;
}

}  // namespace Nubra
