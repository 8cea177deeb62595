/*
 * Runs the player's saved record against a real save file: what a load repairs or rejects, when a
 * write happens, and how ownership, shop, upgrade and daily-gift queries are answered. The fixture
 * binds a configuration and a small catalogue to the record holder, and a test may edit either
 * before or after loading. Tests meet the file from both sides, planting bytes ahead of LoadDatas
 * or decoding what SaveDatas left. Preferences, the clock, the random generator and the save
 * countdown are shared by the process, so tests that depend on particular values set them first.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "app/core/GameDatas.h"
#include "app/savefile/SaveStream.h"
#include "platform/io/AtomicFile.h"
#include "platform/runtime/Random.h"
#include "tests/app/core/AppTestSupport.h"

namespace Nubra::Test {
namespace {

class GameDatasTest : public AppTest {
 protected:
  GameDatasTest() {
    assets = SmallCatalogue();
    // Bind receives addresses, so edits a test makes to config or assets later on are seen by
    // datas without binding again.
    datas.Bind(&config, &assets);
  }
  // The temporary stream closes at the end of the statement, so the bytes are in the file before a
  // following load. Binary mode keeps control bytes in the stream from being translated.
  void WriteFile(const std::string& bytes) { std::ofstream(SaveFile(), std::ios::binary) << bytes; }
  // A missing file reads as empty text, which makes a comparison fail instead of dereferencing an
  // empty optional.
  std::string ReadFile() { return Platform::ReadWholeFile(SaveFile()).value_or(""); }
  // Decodes the file without going through datas, so a check on the result concerns what reached
  // the disk and not what is in memory. If decoding fails, the && stops before the dereference,
  // the test is marked failed and a default record is returned.
  SavedDatas FileRecord() {
    auto decoded = SaveStream::Decode(ReadFile());
    SavedDatas r;
    EXPECT_TRUE(decoded.text && ApplyJson(*decoded.text, r));
    return r;
  }

  // Declared ahead of datas, so the objects it points to are built before it and destroyed after
  // it.
  GameConfig config;
  GameAssets assets;
  GameDatas datas;
};

TEST_F(GameDatasTest, AFreshInstallUsesDefaultsAndWritesNothingUntilAChange) {
  int loads = 0;
  auto sub = Platform::Listen(GameDatas::onLoadComplete, [&] { ++loads; });
  datas.LoadDatas();
  EXPECT_EQ(loads, 1);
  EXPECT_FALSE(datas.dirty);
  EXPECT_EQ(datas.playerName(), "PLAYER");
  ASSERT_EQ(datas.savedDatas().unlockableContentDataList->size(), 3u);
  EXPECT_EQ(datas.savedDatas().upgradeLevelsList, (std::vector<int32_t>{0, 0, 0}));
  // With nothing to write, SaveDatas still returns true; false is kept for a write that failed.
  EXPECT_TRUE(datas.SaveDatas());
  EXPECT_FALSE(fs::exists(SaveFile())) << "nothing dirty, nothing written";

  datas.SetSoftCurrency(25);
  EXPECT_TRUE(datas.dirty);
  EXPECT_TRUE(datas.SaveDatas());
  EXPECT_FALSE(datas.dirty);
  EXPECT_EQ(FileRecord().softCurrency, 25u);
  // Encoding the record in memory again gives the same bytes, so the file holds the complete
  // record and the save left no difference between the two.
  EXPECT_EQ(ReadFile(), SaveStream::Encode(datas.ToJsonText()));
}

TEST_F(GameDatasTest, LoadingNormalisesTheFileAndCompletesTheRecord) {
  // Each oddity here triggers one repair: spaces in the text, an empty name, lists shorter than
  // the catalogue, an empty owned list and an unknown member.
  WriteFile(SaveStream::Encode(R"({ "softCurrency" : 40, "playerName": "",
      "upgradeLevelsList": [2], "unlockableContentDataList": [{"currentUnlockableContentID": 2, "unlockedContentList": []}],
      "somethingOld": true })"));
  datas.LoadDatas();
  EXPECT_EQ(datas.softCurrency(), 40u);
  EXPECT_EQ(datas.playerName(), "PLAYER");
  // The saved level keeps its position and the missing ones are filled with zero: [2] becomes [2,
  // 0, 0].
  EXPECT_EQ(datas.savedDatas().upgradeLevelsList, (std::vector<int32_t>{2, 0, 0}));
  const auto& list = *datas.savedDatas().unlockableContentDataList;
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].currentUnlockableContentID, 2);
  // An empty owned list gains content 0, the starting content. The equipped index 2 stays as saved
  // although it is not in the list.
  EXPECT_EQ(list[0].unlockedContentList, std::vector<int32_t>{0});
  EXPECT_FALSE(datas.dirty) << "the update step does not mark dirty";
  // The file was rewritten at once in the writer's own form.
  std::string text = *SaveStream::Decode(ReadFile()).text;
  // Searching for a single space is enough, because no value in this record contains one.
  EXPECT_EQ(text.find(' '), std::string::npos);
  EXPECT_EQ(text.find("somethingOld"), std::string::npos);
  EXPECT_EQ(FileRecord().softCurrency, 40u);
}

TEST_F(GameDatasTest, AWornIndexOutsideTheCatalogueWearsTheStartingContent) {
  // CAR has 4 contents, TYPE2 3, TYPE3 2.
  WriteFile(SaveStream::Encode(R"({"unlockableContentDataList": [{"currentUnlockableContentID": 9},
      {"currentUnlockableContentID": -1}, {"currentUnlockableContentID": 1}]})"));
  datas.LoadDatas();
  struct Case {
    UnlockableContentType type;
    int saved, worn;
  } cases[] = {
      {UnlockableContentType::CAR, 9, 0}, {UnlockableContentType::TYPE2, -1, 0}, {UnlockableContentType::TYPE3, 1, 1}};
  for (auto& c : cases) {
    EXPECT_EQ(datas.GetCurrentUnlockableContentID(c.type), c.saved) << "the saved index is kept";
    // Addresses are compared, so the result must be the catalogue entry itself and not an equal
    // copy. Index 9 in CAR's list of four and index -1 both fall back to entry 0, while 1 is
    // within TYPE3's two and is used.
    EXPECT_EQ(&datas.GetCurrentUnlockableContent(c.type), &datas.GetUnlockableContent(c.type, c.worn));
  }
}

TEST_F(GameDatasTest, AnUnreadableFileIsDeletedAndDefaultsUsed) {
  // The first 17 bytes are the stream header, so a case can put a record of its own behind a valid
  // start.
  std::string header = SaveStream::Encode("").substr(0, 17);
  // The case with a non-string root passes the length 15 explicitly, since a string built from the
  // literal alone would end at its first zero byte. The truncated case keeps 30 of 42 bytes: 17 of
  // header, 5 of tag and id, 1 of length and only 7 of the 18 text bytes.
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"not a stream", "{\"softCurrency\":5}"},
      {"root is not a string", header + std::string("\x0F\x01\0\0\0\x01\0\0\0\x08\x05\0\0\0\x0B", 15)},
      {"malformed JSON", SaveStream::Encode("{\"softCurrency\":")},
      {"JSON that is not an object", SaveStream::Encode("[1,2]")},
      {"truncated", SaveStream::Encode("{\"softCurrency\":5}").substr(0, 30)},
  };
  for (auto& c : cases) {
    WriteFile(c.bytes);
    datas.LoadDatas();
    // The file stays absent after the load: the defaults are not written in its place until
    // something changes.
    EXPECT_FALSE(fs::exists(SaveFile())) << c.what;
    // Two of the inputs visibly contain a balance of 5, so zero shows that nothing is salvaged
    // from a rejected file.
    EXPECT_EQ(datas.softCurrency(), 0u) << c.what;
    EXPECT_EQ(datas.savedDatas().upgradeLevelsList->size(), 3u) << c.what;
  }
}

TEST_F(GameDatasTest, AFileThatLoadedIsKeptWhenTheWriteBackFails) {
  // The spaces and the absent members matter: a successful write-back would produce different
  // bytes, so finding the original bytes below proves that it did not happen.
  std::string original = SaveStream::Encode(R"({"softCurrency":777, "keyCount": 2})");
  WriteFile(original);
  // The temporary file cannot be created: the folder entry is taken by a directory.
  fs::create_directories(dir / "product.sav.tmp");
  datas.LoadDatas();
  EXPECT_EQ(datas.softCurrency(), 777u);
  // A failed write-back must not be treated like an unreadable file, which the load deletes.
  ASSERT_TRUE(fs::exists(SaveFile()));
  EXPECT_EQ(ReadFile(), original);
}

TEST_F(GameDatasTest, AFailedSaveKeepsThePreviousFileAndTheDirtyMarkUntilAWriteSucceeds) {
  datas.LoadDatas();
  datas.SetSoftCurrency(10);
  ASSERT_TRUE(datas.SaveDatas());
  std::string before = ReadFile();

  fs::create_directories(dir / "product.sav.tmp");
  datas.SetSoftCurrency(20);
  EXPECT_FALSE(datas.SaveDatas());
  // The mark has to survive the failure, because SaveDatas writes nothing when the record is not
  // dirty and a later attempt would then lose the balance of 20.
  EXPECT_TRUE(datas.dirty);
  EXPECT_EQ(ReadFile(), before);

  // Once the name is free the same call succeeds, with no new change to the record needed.
  fs::remove_all(dir / "product.sav.tmp");
  EXPECT_TRUE(datas.SaveDatas());
  EXPECT_FALSE(datas.dirty);
  EXPECT_EQ(FileRecord().softCurrency, 20u);
}

TEST_F(GameDatasTest, TheFiveSettingsLiveInTheirPreferenceKeys) {
  Platform::Preferences::SetInt(PreferenceKeys::soundActive, 0);
  Platform::Preferences::SetInt(PreferenceKeys::vibrationActive, 7);
  Platform::Preferences::SetFloat(PreferenceKeys::musicVolume, 0.25f);
  datas.LoadDatas();
  EXPECT_FALSE(datas.isSoundActive());
  EXPECT_TRUE(datas.isVibrationActive()) << "non-zero reads as on";
  EXPECT_EQ(datas.musicVolume(), 0.25f);
  // The two keys that were not set above read as their defaults, full volume and true.
  EXPECT_EQ(datas.sfxVolume(), 1.0f);
  EXPECT_TRUE(datas.firstTimeOEPopup());

  datas.LoadSettings();
  EXPECT_FALSE(datas.dirty);
  float db = 0;
  ASSERT_TRUE(Platform::AudioMixer::Main().GetFloat("Master", db));
  EXPECT_EQ(db, -80.0f);
  ASSERT_TRUE(Platform::AudioMixer::Main().GetFloat("Music", db));
  // The levels fit a straight line from -80 dB at volume 0 to 0 dB at volume 1: 0.25 * 80 - 80 =
  // -60. A logarithmic conversion would give about -12 here.
  EXPECT_EQ(db, -60.0f);
  ASSERT_TRUE(Platform::AudioMixer::Main().GetFloat("Sfx", db));
  EXPECT_EQ(db, 0.0f);

  datas.SetSfxVolume(0.5f);
  datas.SetFirstTimeOEPopup(false);
  datas.SetIsSoundActive(true);
  ASSERT_TRUE(datas.SaveDatas());
  // Reloading between the save and the checks makes them concern the stored preferences, not
  // values left in memory by the setters.
  Platform::Preferences::Reload();
  EXPECT_EQ(Platform::Preferences::GetInt(PreferenceKeys::soundActive), 1);
  EXPECT_EQ(Platform::Preferences::GetInt(PreferenceKeys::firstTimeOEPopup), 0);
  EXPECT_EQ(Platform::Preferences::GetFloat(PreferenceKeys::sfxVolume), 0.5f);
  EXPECT_EQ(Platform::Preferences::GetFloat(PreferenceKeys::musicVolume), 0.25f);
}

TEST_F(GameDatasTest, ContentChangesMarkDirtyAndRequestTheDeferredSave) {
  // Names TYPE2's content 1 as the first chest item. Unlocking that entry further down is what
  // turns haveGotFirstChestSkin on.
  config.ui.firstChestItemTypeIndex = 1;
  config.ui.firstChestItemIndex = 1;
  datas.LoadDatas();
  std::vector<int> equipped;
  auto sub = Platform::Listen(GameDatas::onEquipUnlockableContent,
                              [&](const UnlockableContent& c) { equipped.push_back(datas.GetContentIndex(c)); });

  struct Change {
    const char* what;
    std::function<void()> apply;
  } changes[] = {
      {"unlock", [&] { EXPECT_TRUE(datas.UnlockContent(UnlockableContentType::CAR, 2)); }},
      {"equip", [&] { datas.SetCurrentUnlockableContent(UnlockableContentType::CAR, 2); }},
      {"upgrade", [&] { datas.SetUpgradeLevel(UpgradeType::Armour, 4); }},
  };
  for (auto& c : changes) {
    // Both traces are cleared before each change, so a change cannot pass on the mark or countdown
    // left by the one before it.
    datas.dirty = false;
    ApplicationManager::m_timeBeforeSave = 0;
    c.apply();
    EXPECT_TRUE(datas.dirty) << c.what;
    EXPECT_GT(ApplicationManager::m_timeBeforeSave, 0.0f) << c.what;
  }
  // One entry only: equipping raises the event once, and neither the unlock nor the upgrade raises
  // it.
  EXPECT_EQ(equipped, std::vector<int>{2});
  EXPECT_EQ(datas.GetCurrentUnlockableContentID(UnlockableContentType::CAR), 2);
  EXPECT_FALSE(datas.UnlockContent(UnlockableContentType::CAR, 2)) << "already owned";
  EXPECT_FALSE(datas.haveGotFirstChestSkin());
  EXPECT_TRUE(datas.UnlockContent(datas.GetUnlockableContent(UnlockableContentType::TYPE2, 1)));
  EXPECT_TRUE(datas.haveGotFirstChestSkin());
  EXPECT_TRUE(datas.IsContentUnlocked(UnlockableContentType::TYPE2, 1, ClaimType::RV));

  ASSERT_TRUE(datas.SaveDatas());
  SavedDatas file = FileRecord();
  // Ownership is added to the starting content, so [0] becomes [0, 2] after content 2 is unlocked.
  EXPECT_EQ((*file.unlockableContentDataList)[0].unlockedContentList, (std::vector<int32_t>{0, 2}));
  EXPECT_EQ((*file.unlockableContentDataList)[0].currentUnlockableContentID, 2);
  EXPECT_EQ(file.upgradeLevelsList, (std::vector<int32_t>{0, 4, 0}));
}

TEST_F(GameDatasTest, AContentOutsideTheCatalogueChangesNothing) {
  datas.LoadDatas();
  int equips = 0;
  auto sub = Platform::Listen(GameDatas::onEquipUnlockableContent, [&](const UnlockableContent&) { ++equips; });
  // The copy has the same fields but another address. Contents are identified by their place in
  // the catalogue, so its index is -1 and each call below must refuse it without touching the
  // record.
  UnlockableContent copy = datas.GetUnlockableContent(UnlockableContentType::CAR, 2);
  EXPECT_EQ(datas.GetContentIndex(copy), -1);
  EXPECT_FALSE(datas.UnlockContent(copy));
  datas.SetCurrentUnlockableContent(copy);
  EXPECT_FALSE(datas.IsContentUnlocked(copy));
  EXPECT_EQ(datas.GetUnlockableContentSaveArray(UnlockableContentType::CAR), std::vector<int32_t>{0})
      << "no -1 in the saved list";
  EXPECT_EQ(datas.GetCurrentUnlockableContentID(UnlockableContentType::CAR), 0);
  EXPECT_EQ(equips, 0);
  EXPECT_FALSE(datas.dirty);
}

TEST_F(GameDatasTest, RandomPicksChooseTheRthShopContentNotYetOwned) {
  // [shop owned, reward-only, shop free, shop free]: r = 0 selects 2, r = 1 selects 3.
  assets.unlockableContentInfoArray[0].unlockableContentArray[1].claimType = ClaimType::RV;
  datas.LoadDatas();
  EXPECT_EQ(datas.RandomUnlockableContentRemainingCount(UnlockableContentType::CAR), 2);
  std::set<int> seen;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    // Seeding twice lets the test predict the pick: the first draw reveals r, and the second
    // seeding makes the selection see the same number. This holds only while the selection's first
    // draw is Range(0, 2), so an extra draw ahead of it would break the expectation.
    Platform::Random::InitState(seed);
    int r = Platform::Random::Range(0, 2);
    Platform::Random::InitState(seed);
    // The 2 equals the remaining count checked above and matches the upper bound of the predicted
    // draw, which is exclusive.
    auto [content, index] = datas.SelectRandomUnlockableContent(UnlockableContentType::CAR, 2);
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(index, r == 0 ? 2 : 3);
    EXPECT_EQ(content, &datas.GetUnlockableContent(UnlockableContentType::CAR, index));
    seen.insert(index);
  }
  // Both candidates must turn up within the 40 seeds, otherwise the loop would have tested only
  // one of the two branches.
  EXPECT_EQ(seen, (std::set<int>{2, 3}));
}

TEST_F(GameDatasTest, APickAmongTypesOnlyComesFromTypesWithContentLeft) {
  datas.LoadDatas();
  // CAR: every shop content owned; TYPE2: one left; TYPE3: all owned.
  datas.UnlockContent(UnlockableContentType::CAR, 2);
  datas.UnlockContent(UnlockableContentType::CAR, 3);
  datas.UnlockContent(UnlockableContentType::TYPE3, 1);
  datas.UnlockContent(UnlockableContentType::TYPE2, 2);  // the win-panel one, not for sale
  EXPECT_EQ(datas.RandomUnlockableContentRemainingCount(UnlockableContentType::TYPE2), 1);
  datas.SetCurrentUnlockableContent(UnlockableContentType::TYPE2, 0);
  // CAR's content 1 is still not owned, but it belongs to the win panel and does not count, so
  // TYPE2's content 1 is the only candidate left.
  EXPECT_TRUE(datas.HasRandomUnlockableContentRemaining());
  for (uint32_t seed = 1; seed <= 30; ++seed) {
    Platform::Random::InitState(seed);
    // Selecting does not unlock, which is why every round can return the same content.
    const UnlockableContent* c = datas.SelectRandomUnlockableContent();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->unlockableContentType, UnlockableContentType::TYPE2);
    EXPECT_EQ(datas.GetContentIndex(*c), 1);
  }
  const UnlockableContent* last = datas.UnlockRandomUnlockableContent(UnlockableContentType::TYPE2, 0);
  ASSERT_NE(last, nullptr);
  EXPECT_TRUE(datas.IsContentUnlocked(*last));
  EXPECT_FALSE(datas.HasRandomUnlockableContentRemaining());
}

TEST_F(GameDatasTest, TheWinPanelGivesItsContentsInOrder) {
  datas.LoadDatas();
  ASSERT_TRUE(datas.HasWinPanelUnlockableContentRemaining());
  // The order is not that of the types: TYPE2's entry comes before CAR's. Asking does not advance
  // it; the next entry appears once the current one is owned.
  EXPECT_EQ(datas.SelectNextWinPanelUnlockableContent(), &datas.GetUnlockableContent(UnlockableContentType::TYPE2, 2));
  datas.UnlockContent(UnlockableContentType::TYPE2, 2);
  EXPECT_EQ(datas.SelectNextWinPanelUnlockableContent(), &datas.GetUnlockableContent(UnlockableContentType::CAR, 1));
  datas.UnlockContent(UnlockableContentType::CAR, 1);
  EXPECT_EQ(datas.SelectNextWinPanelUnlockableContent(), nullptr);
  EXPECT_FALSE(datas.HasWinPanelUnlockableContentRemaining());
}

TEST_F(GameDatasTest, ShopAvailabilityReadsTheLow32BitsOfTheBalance) {
  datas.LoadDatas();
  // CAR: first buy 100, later buys 500.
  struct Case {
    uint64_t balance;
    bool ownsASecond;
    bool expected;
  } cases[] = {
      {99, false, false},
      {100, false, true},                         // first purchase
      {100, true, false},                         // first price no longer applies
      {500, true, true},                          // classic price with content left
      {(uint64_t{1} << 32) + 10, false, false},   // seen as 10
      {(uint64_t{1} << 32) + 100, false, true},   // seen as 100
      {(uint64_t{1} << 31) + 600, false, false},  // seen as negative
  };
  for (auto& c : cases) {
    // No save file exists in this test, so loading again returns to the defaults. Without it, the
    // content unlocked in one case would still be owned in the next and the first price would no
    // longer apply.
    datas.LoadDatas();
    if (c.ownsASecond) datas.UnlockContent(UnlockableContentType::CAR, 2);
    datas.SetSoftCurrency(c.balance);
    EXPECT_EQ(datas.HasShopPurchaseAvailable(UnlockableContentType::CAR), c.expected) << c.balance;
  }
  // The low 32 bits are 60, which covers TYPE3's 50 but not CAR's 100, so one affordable type is
  // enough.
  datas.SetSoftCurrency((uint64_t{1} << 32) + 60);
  EXPECT_TRUE(datas.HasShopPurchaseAvailable()) << "TYPE3's first buy costs 50";
}

TEST_F(GameDatasTest, UpgradeCurvesFollowLevelBaseAndIncrease) {
  config.meta.upgraderConfigArray.assign(3, UpgraderConfig{});
  datas.LoadDatas();
  EXPECT_FALSE(datas.HasUpgradedAtLeastOneTime());
  // With the default curve the value is 1 + level and the price 50 + 100 * level, so level 3 gives
  // 4 and 350. Level 29 reaches the maximum of 30; level 40 counts as maxed too, yet its value and
  // price are not clamped.
  struct Case {
    int level;
    float value;
    uint64_t price;
    bool maxed;
  } cases[] = {
      {0, 1, 50, false}, {3, 4, 350, false}, {28, 29, 2850, false}, {29, 30, 2950, true}, {40, 41, 4050, true}};
  for (auto& c : cases) {
    datas.SetUpgradeLevel(UpgradeType::MoneyEarning, c.level);
    EXPECT_EQ(datas.GetCurrentUpgradeValue(UpgradeType::MoneyEarning), c.value) << c.level;
    EXPECT_EQ(datas.GetNextUpgradeValue(UpgradeType::MoneyEarning), c.value + 1) << c.level;
    EXPECT_EQ(datas.GetCurrentUpgradePrice(UpgradeType::MoneyEarning), c.price) << c.level;
    EXPECT_EQ(datas.IsUpgradeMaxed(UpgradeType::MoneyEarning), c.maxed) << c.level;
  }
  datas.SetUpgradeLevel(UpgradeType::MoneyEarning, 3);
  // Progress is measured against level 29, the first maxed one, and not against the maximum value
  // of 30.
  EXPECT_FLOAT_EQ(datas.GetUpgradeProgression01(UpgradeType::MoneyEarning), 3.0f / 29.0f);
  EXPECT_TRUE(datas.HasUpgradedAtLeastOneTime());
  EXPECT_EQ(datas.GetUpgradeBaseValue(UpgradeType::Weapon), 1.0f);
  EXPECT_EQ(datas.GetUpgradeMaxValue(UpgradeType::Weapon), 30.0f);
  // The price is computed in float and truncated.
  config.meta.upgraderConfigArray[0].basePrice = 10.9f;
  // At level 1 the sum is 10.9 + 0.5 = 11.4, giving 11. Truncating the base before adding would
  // give 10.
  config.meta.upgraderConfigArray[0].upgradePriceIncrease = 0.5f;
  datas.SetUpgradeLevel(UpgradeType::Weapon, 1);
  EXPECT_EQ(datas.GetCurrentUpgradePrice(UpgradeType::Weapon), 11u);
}

TEST_F(GameDatasTest, TheDailyGiftComesBackAfterAWholeDay) {
  Platform::UtcClock::Set(kJune15Noon);
  ApplicationManager::utcLaunchTime = static_cast<uint32_t>(kJune15Noon);
  datas.LoadDatas();
  EXPECT_TRUE(datas.hasDailyGiftAvailable()) << "a fresh save's gift date is 1970";
  datas.UpdateLastDailyGiftDate();
  EXPECT_TRUE(datas.dirty);
  EXPECT_EQ(datas.lastDailyGiftDate(), static_cast<uint32_t>(kJune15Noon));
  EXPECT_EQ(datas.lastDailyGiftDateTime(), static_cast<int64_t>(kJune15Noon));
  // The limit is inclusive: 23 hours after the gift it is still withheld, and at exactly 24 hours
  // it is available.
  Platform::UtcClock::Set(kJune15Noon + 23 * 3600);
  EXPECT_FALSE(datas.hasDailyGiftAvailable());
  Platform::UtcClock::Set(kJune15Noon + 24 * 3600);
  EXPECT_TRUE(datas.hasDailyGiftAvailable());
}

}  // namespace
}  // namespace Nubra::Test
