#pragma once
// The bursts of saves the crash test plays: burst n changes currencies, upgrades, unlocks
// and settings through the game's own data operations, then saves. Burst n leaves
// totalGameDoneCount at n, so a save file tells which burst it holds; playing bursts 1..n
// on a record that never touches the disk gives what that file must contain.
#include <string>

#include "app/core/GameAssets.h"
#include "app/core/GameConfig.h"
#include "app/core/GameDatas.h"

namespace CrashTest {

struct DesignerData {
  Nubra::GameConfig config;
  Nubra::GameAssets assets;
};
// The shipped configuration and catalogue (from the data folder given).
const DesignerData& Designer(const std::string& dataDir);

// Applies burst n (n >= 1) to `datas`; does not save.
void PlayBurst(Nubra::GameDatas& datas, int n);
// What burst n does to the settings alone. The settings reach the preference store after
// the file, so after a kill between the two they may lag the record by one burst.
void ApplySettings(Nubra::PlayerPrefDatas& settings, int n);
bool SameSettings(const Nubra::PlayerPrefDatas& a, const Nubra::PlayerPrefDatas& b);

// The record's JSON after bursts 1..n, as the save file must hold it.
class Model {
 public:
  explicit Model(const DesignerData& designer);
  const std::string& After(int n);  // n >= 0, computed once

 private:
  Nubra::GameDatas m_datas;
  std::vector<std::string> m_records;
};

}  // namespace CrashTest
