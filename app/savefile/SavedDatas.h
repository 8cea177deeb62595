#pragma once
// The save file's record and its JSON text. The text is one object without whitespace,
// one member per field in declaration order; floats are written as the shortest text that
// reads back to the same 32-bit value. Reading applies the text over a record: members
// present overwrite, absent ones keep their value, unknown ones are ignored, and a member
// of the wrong type keeps the value it would have replaced.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Nubra {

struct UnlockableContentData {
  int32_t currentUnlockableContentID = 0;
  // Absent only when a file said null; the update step gives it [0] then.
  std::optional<std::vector<int32_t>> unlockedContentList = std::vector<int32_t>{0};
  bool operator==(const UnlockableContentData&) const = default;
};

struct SavedDatas {
  uint32_t lastApplicationLaunchTime = 0;
  uint32_t consecutiveDaysLaunches = 0;
  uint32_t lastApplicationQuitTime = 0;
  uint32_t firstApplicationLaunchTime = 0;
  uint32_t sessionCount = 0;
  uint32_t lifeTimeCollect = 0;
  int32_t rateboxShown = 0;
  bool fakeRVRetryUsed = false;
  bool fakeRVclaimMultiplierUsed = false;
  std::string playerName = "PLAYER";
  uint64_t softCurrency = 0;
  uint64_t hardCurrency = 0;
  int32_t keyCount = 0;
  float levelGiftProgression = 0.0f;
  bool haveGotFirstChestSkin = false;
  uint32_t lastDailyGiftDate = 0;
  int32_t levelProgression = 0;
  int32_t postGameLevelDoneCount = 0;
  int32_t totalLevelDoneCount = 0;
  int32_t totalGameDoneCount = 0;
  int32_t currentLevelAttemps = 0;
  bool haveCompleteTutorial = false;
  std::optional<std::vector<UnlockableContentData>> unlockableContentDataList;
  std::optional<std::vector<int32_t>> upgradeLevelsList;

  bool operator==(const SavedDatas&) const = default;
};

// The record's JSON text (missing lists are written as empty arrays).
std::string ToJson(const SavedDatas& record);
// False when the text is not a JSON object; the record is then unchanged.
bool ApplyJson(std::string_view text, SavedDatas& record);

// Shortest text that reads back as the same float ("0" for values JSON cannot hold).
std::string FormatFloat(float value);
// A JSON string literal with the standard escapes; non-ASCII stays as UTF-8, and bytes
// that are not UTF-8 become U+FFFD.
void AppendJsonString(std::string& out, std::string_view text);
// The text with every ill-formed UTF-8 sequence replaced by U+FFFD.
std::string ToValidUtf8(std::string_view text);

}  // namespace Nubra
