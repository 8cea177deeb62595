/*
 * Produces a repeatable sequence of record changes, so that separate processes playing the same
 * bursts can be compared. PlayBurst derives each change from the burst number and the current
 * record, with no randomness, and Model replays it in memory to predict the JSON text. Any new
 * source of variation here would break that comparison.
 */
#include "tools/crashtest/SaveBursts.h"

#include <map>

#include "app/core/DesignerData.h"

namespace CrashTest {

using namespace Nubra;

// Loads each folder once per process. Map nodes do not move, so returned references stay valid
// when other folders are added.
const DesignerData& Designer(const std::string& dataDir) {
  static std::map<std::string, DesignerData> loaded;
  auto it = loaded.find(dataDir);
  if (it == loaded.end()) {
    it = loaded.try_emplace(dataDir).first;
    static_cast<GameConfigData&>(it->second.config) = LoadGameConfig(dataDir + "/app/config.json");
    it->second.assets = LoadGameAssets(dataDir + "/app/catalogue.json", [](const std::string&) { return true; });
  }
  return it->second;
}

void PlayBurst(GameDatas& d, int n) {
  // Earnings every burst, spending and unlocks now and then, settings in between.
  d.SetSoftCurrency(d.softCurrency() + 25 + static_cast<uint64_t>(n % 7));
  if (n % 4 == 0) d.SetHardCurrency(d.hardCurrency() + 1);
  if (n % 5 == 0) d.SetKeyCount(d.keyCount() + 1);
  if (n % 3 == 0) {
    auto type = static_cast<UpgradeType>(n % kUpgradeTypeCount);
    uint64_t price = d.GetCurrentUpgradePrice(type);
    // The price check comes first because the balance is unsigned and the subtraction would wrap.
    if (d.softCurrency() >= price && !d.IsUpgradeMaxed(type)) {
      d.SetSoftCurrency(d.softCurrency() - price);
      d.SetUpgradeLevel(type, d.GetUpgradeLevel(type) + 1);
    }
  }
  if (n % 11 == 0) {
    for (int t = 0; t < 3; ++t) {
      auto type = static_cast<UnlockableContentType>(t);
      const auto& contents = d.GetUnlockableContentArray(type);
      int index = (n / 11) % static_cast<int>(contents.size());
      // Stops at the first type that unlocks something, so a burst unlocks at most one item.
      if (d.UnlockContent(type, index)) {
        d.SetCurrentUnlockableContent(type, index);
        break;
      }
    }
  }
  PlayerPrefDatas s = d.playerPrefDatas();
  ApplySettings(s, n);
  d.SetIsSoundActive(s.soundActive);
  d.SetIsVibrationActive(s.vibrationActive);
  d.SetMusicVolume(s.musicVolume);
  d.SetSfxVolume(s.sfxVolume);
  d.SetLevelGiftProgression(static_cast<float>(n % 4) / 4.0f);
  d.SetTotalGameDoneCount(n);
}

void ApplySettings(PlayerPrefDatas& s, int n) {
  // Odd bursts leave sound alone; burst 2 turns it on, burst 4 off.
  if (n % 2 == 0) s.soundActive = n % 4 != 0;
  if (n % 6 == 0) s.vibrationActive = n % 12 != 0;
  s.musicVolume = static_cast<float>(n % 11) / 10.0f;
  if (n % 3 == 0) s.sfxVolume = static_cast<float>(n % 9) / 8.0f;
}

bool SameSettings(const PlayerPrefDatas& a, const PlayerPrefDatas& b) {
  return a.soundActive == b.soundActive && a.vibrationActive == b.vibrationActive && a.sfxVolume == b.sfxVolume &&
         a.musicVolume == b.musicVolume && a.firstTimeOEPopup == b.firstTimeOEPopup;
}

Model::Model(const DesignerData& designer) {
  m_datas.Bind(&designer.config, &designer.assets);
  m_datas.UpdateSaveDatas();
}

// Entry i holds the text after burst i, and entry 0 the untouched record. The reference lasts only
// until a later call grows the vector.
const std::string& Model::After(int n) {
  while (static_cast<int>(m_records.size()) <= n) {
    int next = static_cast<int>(m_records.size());
    if (next > 0) PlayBurst(m_datas, next);
    m_records.push_back(m_datas.ToJsonText());
  }
  return m_records[static_cast<size_t>(n)];
}

}  // namespace CrashTest
