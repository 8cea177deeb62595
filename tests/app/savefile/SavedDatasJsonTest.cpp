/*
 * Covers the text form of the saved record: ToJson must write a fixed, compact layout, and
 * ApplyJson must read it back without loss. ApplyJson works on a record that already holds values,
 * so members that are absent or unfit leave those in place, while text that is not a JSON object
 * is refused as a whole. Floats and names get tests of their own, because number formatting and
 * invalid UTF-8 could otherwise alter a value or cost the player the record.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "app/savefile/SavedDatas.h"

namespace Nubra {
namespace {

// Fills in the two lists, which a default record does not have, with one default entry per content
// type and three upgrade levels.
SavedDatas Fresh(int types) {
  SavedDatas d;
  d.unlockableContentDataList = std::vector<UnlockableContentData>(static_cast<size_t>(types));
  d.upgradeLevelsList = std::vector<int32_t>{0, 0, 0};
  return d;
}

TEST(SavedDatasJson, AFreshRecordIsWrittenInFieldOrderWithoutWhitespace) {
  // The literal fixes the order and spelling of the members, so renaming, moving or adding a field
  // in the writer shows up here.
  EXPECT_EQ(ToJson(Fresh(3)),
            "{\"lastApplicationLaunchTime\":0,\"consecutiveDaysLaunches\":0,\"lastApplicationQuitTime\":0,"
            "\"firstApplicationLaunchTime\":0,\"sessionCount\":0,\"lifeTimeCollect\":0,\"rateboxShown\":0,"
            "\"fakeRVRetryUsed\":false,\"fakeRVclaimMultiplierUsed\":false,\"playerName\":\"PLAYER\","
            "\"softCurrency\":0,\"hardCurrency\":0,\"keyCount\":0,\"levelGiftProgression\":0,"
            "\"haveGotFirstChestSkin\":false,\"lastDailyGiftDate\":0,\"levelProgression\":0,"
            "\"postGameLevelDoneCount\":0,\"totalLevelDoneCount\":0,\"totalGameDoneCount\":0,"
            "\"currentLevelAttemps\":0,\"haveCompleteTutorial\":false,\"unlockableContentDataList\":["
            "{\"currentUnlockableContentID\":0,\"unlockedContentList\":[0]},"
            "{\"currentUnlockableContentID\":0,\"unlockedContentList\":[0]},"
            "{\"currentUnlockableContentID\":0,\"unlockedContentList\":[0]}],\"upgradeLevelsList\":[0,0,0]}");
}

TEST(SavedDatasJson, EveryFieldTypeRoundTripsAtItsExtremes) {
  // Each value set below differs from its default, so a field the writer or reader skips makes the
  // final comparison fail.
  SavedDatas d = Fresh(2);
  d.lastApplicationLaunchTime = std::numeric_limits<uint32_t>::max();
  d.consecutiveDaysLaunches = 1;
  // Above the largest signed 32-bit number, so passing it through an int32_t would not preserve
  // it.
  d.lastApplicationQuitTime = 4000000000u;
  d.firstApplicationLaunchTime = 1;
  d.sessionCount = 77;
  d.lifeTimeCollect = 3;
  d.rateboxShown = std::numeric_limits<int32_t>::min();
  d.fakeRVRetryUsed = true;
  d.fakeRVclaimMultiplierUsed = true;
  // Mixes characters JSON must escape, control characters, and UTF-8 sequences of two, three and
  // four bytes.
  d.playerName = "a \"quoted\" \\ name\n\t\x01\x1f caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x9A\x97";
  // A double cannot hold this number exactly, so reading it by way of floating point would lose
  // it.
  d.softCurrency = std::numeric_limits<uint64_t>::max();
  // Cut to 32 bits this would come back as 10.
  d.hardCurrency = (uint64_t{1} << 32) + 10;
  d.keyCount = std::numeric_limits<int32_t>::max();
  d.levelGiftProgression = 0.1f + 0.2f;
  d.haveGotFirstChestSkin = true;
  d.lastDailyGiftDate = 86399;
  d.levelProgression = -1;
  d.postGameLevelDoneCount = 5;
  d.totalLevelDoneCount = 6;
  d.totalGameDoneCount = 7;
  d.currentLevelAttemps = 8;
  d.haveCompleteTutorial = true;
  (*d.unlockableContentDataList)[1] = {3, std::vector<int32_t>{0, 3, 5}};
  d.upgradeLevelsList = std::vector<int32_t>{2, std::numeric_limits<int32_t>::min(), 29};

  std::string text = ToJson(d);
  EXPECT_EQ(std::count(text.begin(), text.end(), ' '), std::count(d.playerName.begin(), d.playerName.end(), ' '))
      << "no whitespace outside the name";
  EXPECT_NE(text.find(R"(\u0001\u001f)"), std::string::npos) << text;
  EXPECT_NE(text.find(R"(\"quoted\" \\ name\n\t)"), std::string::npos) << text;
  EXPECT_NE(text.find("caf\xC3\xA9"), std::string::npos) << "non-ASCII stays UTF-8";
  SavedDatas back;
  ASSERT_TRUE(ApplyJson(text, back));
  EXPECT_EQ(back, d);
}

TEST(SavedDatasJson, FloatsAreTheShortestTextThatReadsBackToTheSameBits) {
  // The fixed seed gives the same sample on each run, so a failure can be repeated.
  std::mt19937 rng(12345);
  int nineDigits = 0;
  for (int i = 0; i < 4000; ++i) {
    uint32_t bits = rng();
    float f;
    // Copying the bits covers the whole range of floats, very small and negative ones included,
    // without breaking aliasing rules.
    std::memcpy(&f, &bits, sizeof f);
    // JSON has no form for NaN or infinity; the last check shows NaN being written as 0.
    if (!std::isfinite(f)) continue;
    SavedDatas d;
    d.levelGiftProgression = f;
    std::string text = FormatFloat(f);
    size_t digits = 0;
    // Stops at the exponent, whose digits say nothing about precision.
    for (char c : text.substr(0, text.find('e'))) digits += std::isdigit(static_cast<unsigned char>(c)) ? 1 : 0;
    nineDigits += digits >= 9 ? 1 : 0;
    SavedDatas back;
    ASSERT_TRUE(ApplyJson(ToJson(d), back));
    uint32_t backBits;
    std::memcpy(&backBits, &back.levelGiftProgression, sizeof backBits);
    // Comparing bits is stricter than ==, which would accept 0 in place of -0.
    ASSERT_EQ(backBits, bits) << text;
  }
  EXPECT_GT(nineDigits, 0) << "the sample holds floats that need nine digits";
  EXPECT_EQ(FormatFloat(0.5f), "0.5");
  EXPECT_EQ(FormatFloat(16777216.0f), "16777216");
  EXPECT_EQ(FormatFloat(std::numeric_limits<float>::quiet_NaN()), "0");
}

TEST(SavedDatasJson, AppliesOverDefaultsIgnoringUnknownAndMistypedMembers) {
  SavedDatas d;
  ASSERT_TRUE(ApplyJson(R"({"softCurrency": 12, "futureField": {"x": [1,2]}, "keyCount": "three",
                            "sessionCount": -4, "hardCurrency": 1.0, "levelProgression": 2.5,
                            "playerName": null, "fakeRVRetryUsed": 1,
                            "upgradeLevelsList": [2], "unlockableContentDataList": [{"unlockedContentList": []}, 7]})",
                        d));
  EXPECT_EQ(d.softCurrency, 12u);
  EXPECT_EQ(d.keyCount, 0) << "a text where a number belongs keeps the default";
  EXPECT_EQ(d.sessionCount, 0u) << "a negative count does not fit";
  EXPECT_EQ(d.hardCurrency, 1u) << "an integral number written with a point is taken";
  // 2.5 is not a whole number, so it is ignored and neither rounded nor truncated, unlike the 1.0
  // above.
  EXPECT_EQ(d.levelProgression, 0);
  EXPECT_EQ(d.playerName, "PLAYER");
  EXPECT_FALSE(d.fakeRVRetryUsed);
  // The list is taken as it stands. Padding it to three levels is left to GameDatas::LoadDatas, as
  // is adding content 0 to an empty owned list.
  EXPECT_EQ(d.upgradeLevelsList, (std::vector<int32_t>{2}));
  ASSERT_TRUE(d.unlockableContentDataList);
  ASSERT_EQ(d.unlockableContentDataList->size(), 2u);
  EXPECT_EQ((*d.unlockableContentDataList)[0].unlockedContentList, std::vector<int32_t>{});
  // The 7 is not an object, but it still takes up a place as a default entry. Dropping it would
  // shift later entries to another content type.
  EXPECT_EQ((*d.unlockableContentDataList)[1], UnlockableContentData{});

  SavedDatas untouched;
  EXPECT_TRUE(ApplyJson("{}", untouched));
  EXPECT_EQ(untouched, SavedDatas{});
  for (const char* bad : {"", "[]", "\"text\"", "{\"softCurrency\":", "{} x", "nul"}) {
    SavedDatas r;
    // A value other than the default shows that refused text leaves the record untouched and does
    // not reset it.
    r.softCurrency = 9;
    EXPECT_FALSE(ApplyJson(bad, r)) << bad;
    EXPECT_EQ(r.softCurrency, 9u);
  }
}

TEST(SavedDatasJson, ANameThatIsNotUtf8StillReadsBackInsteadOfLosingTheRecord) {
  // The UTF-8 bytes of U+FFFD, the replacement character.
  const std::string bad = "\xEF\xBF\xBD";
  // A sequence that begins correctly but is cut short gives one replacement, as with E2 82. Bytes
  // that cannot start or continue a valid character are replaced one by one, so the three-byte
  // surrogate gives three. The literal with FF is split because the b after it would be read as
  // another hex digit.
  struct Case {
    std::string in, out;
  } cases[] = {
      {"Zo\xC3\xAB \xE2\x82\xAC \xF0\x9F\x9A\x97", "Zo\xC3\xAB \xE2\x82\xAC \xF0\x9F\x9A\x97"},
      {"Zo\xC3", "Zo" + bad},  // cut inside a character
      {"a\xFF"
       "b",
       "a" + bad + "b"},                            // a byte UTF-8 never uses
      {"\xC0\xAF", bad + bad},                      // overlong form of '/'
      {"\xED\xA0\x80", bad + bad + bad},            // a surrogate
      {"\xF4\x90\x80\x80", bad + bad + bad + bad},  // above U+10FFFF
      {"\xE2\x82x", bad + "x"},                     // two of three bytes
  };
  for (auto& c : cases) {
    EXPECT_EQ(ToValidUtf8(c.in), c.out) << c.in;
    SavedDatas d;
    d.playerName = c.in;
    d.softCurrency = 4200;
    SavedDatas back;
    ASSERT_TRUE(ApplyJson(ToJson(d), back)) << c.in;
    EXPECT_EQ(back.playerName, c.out);
    // The balance is checked next to the name, since a parser that refused the bad bytes would
    // lose the entire record.
    EXPECT_EQ(back.softCurrency, 4200u);
  }
  // A file written before, with the raw bytes in it, keeps its record too.
  SavedDatas old;
  // This text bypasses ToJson, so the repair has to take place on reading as well as on writing.
  ASSERT_TRUE(ApplyJson("{\"playerName\":\"Zo\xC3\",\"softCurrency\":7}", old));
  EXPECT_EQ(old.playerName, "Zo" + bad);
  EXPECT_EQ(old.softCurrency, 7u);
}

}  // namespace
}  // namespace Nubra
