/*
 * Boots the application root in a stepped world with a save folder of its own and checks what it
 * keeps in memory against what reaches the disk. A typical test first puts the stored record,
 * designer data, preferences and clock in place, then creates the root, because boot reads them.
 * From there it steps frames or sends pause, resume and quit messages, and reads the result
 * through the static members of ApplicationManager and by decoding the save file. That state is
 * process-wide, so tests that boot several times in a loop rebuild the world and reset everything
 * for each case.
 */
#include <gtest/gtest.h>

#include "app/savefile/SaveStream.h"
#include "platform/io/AtomicFile.h"
#include "platform/locale/DeviceLocale.h"
#include "platform/runtime/Time.h"
#include "tests/app/core/AppTestSupport.h"

namespace Nubra::Test {
namespace {

using Mireo::VidavIzudid::QZSDK;

// The text has to be a valid UTC time, because the parse result is dereferenced without a check.
// Fractions of a second are cut off, which matches the whole seconds kept in the save record.
uint32_t At(const char* utc) { return static_cast<uint32_t>(*Platform::UtcClock::Parse(utc)); }

// Adds direct access to the save file, going round the in-memory record, so a test can tell a
// change that is still pending from one that was written.
class ApplicationManagerTest : public AppTest {
 protected:
  // Uses EXPECT and not ASSERT because the function returns a value. With a missing or undecodable
  // file the failure is recorded and the test goes on with whatever the record then holds, so
  // later comparisons may fail as well.
  SavedDatas FileRecord() {
    SavedDatas r;
    auto bytes = Platform::ReadWholeFile(SaveFile());
    EXPECT_TRUE(bytes);
    auto decoded = SaveStream::Decode(bytes.value_or(""));
    EXPECT_TRUE(decoded.text && ApplyJson(*decoded.text, r));
    return r;
  }
  // Call this before the root is created if boot is to load the record. A failed ASSERT leaves
  // only this helper, and the calling test continues.
  void WriteRecord(const SavedDatas& d) {
    ASSERT_TRUE(Platform::WriteFileAtomically(SaveFile(), SaveStream::Encode(ToJson(d))).ok);
  }
};

TEST_F(ApplicationManagerTest, TheBootLoadsStartsTheSdkAndRunsTheLoadSequence) {
  GameConfigData designer;
  designer.application.targetFrameRate = 50;
  GameAssets catalogue = SmallCatalogue();
  // Each content claims TYPE3 whatever entry it sits in, so the later check that a content's type
  // equals the index of its entry can hold for the first two entries only if the types are
  // rewritten on the way in.
  for (auto& info : catalogue.unlockableContentInfoArray)
    for (auto& c : info.unlockableContentArray) c.unlockableContentType = UnlockableContentType::TYPE3;
  ApplicationManager::SetDesignerData(designer, catalogue);
  SavedDatas stored;
  stored.sessionCount = 4;
  stored.softCurrency = 120;
  WriteRecord(stored);
  Platform::Preferences::SetFloat(PreferenceKeys::musicVolume, 0.5f);
  Platform::UtcClock::Set(kJune15Noon);

  ApplicationManager* root = Boot();
  EXPECT_EQ(ApplicationManager::singleton.get(), root);
  EXPECT_EQ(root->sceneObject().scene(), &world->persistentScene()) << "the root survives scene loads";
  EXPECT_TRUE(QZSDK::initializationComplete);
  Step(2);  // the first remote fetch answers at frame boundaries
  EXPECT_TRUE(ApplicationManager::config().isInitialized);
  EXPECT_EQ(ApplicationManager::datas().softCurrency(), 120u);
  EXPECT_EQ(ApplicationManager::datas().sessionCount(), 5u);
  EXPECT_TRUE(ApplicationManager::datas().dirty) << "the launch bookkeeping follows the settings step";
  EXPECT_EQ(FileRecord().sessionCount, 4u) << "the new count reaches the file with the next save";
  // The pause saves at once. No frame is stepped between it and the next check, yet the count in
  // the file goes from 4 to 5.
  world->SendApplicationPause(true);
  EXPECT_EQ(FileRecord().sessionCount, 5u);
  for (size_t t = 0; t < 3; ++t)
    for (auto& c : ApplicationManager::assets().unlockableContentInfoArray[t].unlockableContentArray)
      EXPECT_EQ(static_cast<size_t>(c.unlockableContentType), t);
  // The music preference of 0.5 comes out at -40 dB, midway between the -80 dB of a muted mixer
  // and the 0 dB of an unmuted one.
  float db = 0;
  Platform::AudioMixer::Main().GetFloat("Music", db);
  EXPECT_EQ(db, -40.0f);
  // The designer's frame rate also sets the fixed step, replacing the 1/60 s that the fixture gave
  // the world.
  EXPECT_EQ(Platform::Time::targetFrameRate(), 50);
  EXPECT_FLOAT_EQ(Platform::Time::fixedDeltaTime(), 1.0f / 50.0f);
  EXPECT_TRUE(ApplicationManager::utcInitialized);
  EXPECT_EQ(ApplicationManager::utcLaunchTime, static_cast<uint32_t>(kJune15Noon));
  // The stored record had no first launch time, so this launch supplies it. A stored one is kept,
  // as the day number test shows.
  EXPECT_EQ(ApplicationManager::datas().firstApplicationLaunchTime(), static_cast<uint32_t>(kJune15Noon));
  ASSERT_NE(ApplicationManager::currentCulture, nullptr);

  // A second root (the boot scene loaded again) removes itself.
  ApplicationManager* second = CreateRoot();
  // The second root gets one frame to remove itself before the world is searched, and the
  // singleton must still be the first root afterwards.
  Step();
  EXPECT_EQ(ApplicationManager::singleton.get(), root);
  EXPECT_EQ(world->FindObjectOfType<ApplicationManager>(), root);
  (void)second;
}

TEST_F(ApplicationManagerTest, TheBootWaitsForTheSdksInitialisationStart) {
  // A configuration that waits for its fetch: the load sequence still runs, the
  // configuration initialises later.
  Platform::RemoteConfigStandIn::Configure({Platform::RemoteConfigAnswer::Outcome::Success, 1.0, {}});
  // Boot steps at most 10 frames, about 0.17 s, so the load sequence ends well before the answer
  // that is due after 1 s. The 1.1 s stepped further down carries the world past it.
  ApplicationManager* root = Boot();
  EXPECT_FALSE(ApplicationManager::config().isInitialized);
  StepSeconds(1.1);
  EXPECT_TRUE(ApplicationManager::config().isInitialized);
  EXPECT_TRUE(root->loadSequenceDone());
}

TEST_F(ApplicationManagerTest, ABurstOfChangesCostsOneWriteAboutASecondAfterTheLast) {
  Boot();
  GameDatas& d = ApplicationManager::datas();
  // Counted from here, so that a write made during boot does not matter.
  int writes = d.writeCount();
  std::vector<uint64_t> softSeen;
  auto sub = Platform::Listen(ApplicationManager::onSoftChange, [&](uint64_t v) { softSeen.push_back(v); });
  ApplicationManager::AddSoftCurrency(100);
  StepSeconds(0.2);
  ApplicationManager::AddSoftCurrency(50);
  StepSeconds(0.2);
  ApplicationManager::RemoveSoftCurrency(30);
  // Listeners get the new balance and not the amount changed: 100, then 100 + 50 = 150, then 150 -
  // 30 = 120. The last value is there without another frame, so the event is raised inside the
  // call.
  EXPECT_EQ(softSeen, (std::vector<uint64_t>{100, 150, 120}));
  // This is 57 frames after the last change but about 1.35 s after the first, so a delay counted
  // from the first change would already have written. The next 6 frames bring the wait to 1.05 s,
  // and the single write follows.
  StepSeconds(0.95);
  EXPECT_EQ(d.writeCount(), writes) << "nothing written within the second after the last change";
  StepSeconds(0.1);
  EXPECT_EQ(d.writeCount(), writes + 1);
  EXPECT_EQ(FileRecord().softCurrency, 120u);
  StepSeconds(3);
  EXPECT_EQ(d.writeCount(), writes + 1) << "one write for the burst";
}

TEST_F(ApplicationManagerTest, AFailedDeferredSaveTriesAgainByItself) {
  Boot();
  GameDatas& d = ApplicationManager::datas();
  // A directory occupies the name of the temporary file, so it cannot be opened for writing and
  // the save fails before a save file appears.
  fs::create_directories(dir / "product.sav.tmp");  // the disk refuses the write
  ApplicationManager::AddSoftCurrency(70);
  // Long enough for the one-second delay to run out and the save to be tried. The failure has to
  // leave the record dirty, otherwise nothing would remain to be retried.
  StepSeconds(1.1);
  EXPECT_TRUE(d.dirty);
  EXPECT_FALSE(fs::exists(SaveFile()));
  fs::remove_all(dir / "product.sav.tmp");
  // Nothing changes the record after the obstacle is gone, so the write within these 5.1 s can
  // come only from the retry.
  StepSeconds(5.1);
  EXPECT_FALSE(d.dirty);
  EXPECT_EQ(FileRecord().softCurrency, 70u) << "reached the file without another change";
}

TEST_F(ApplicationManagerTest, AFailedPauseSaveIsRetriedToo) {
  Boot();
  GameDatas& d = ApplicationManager::datas();
  fs::create_directories(dir / "product.sav.tmp");  // the disk refuses the write
  d.SetKeyCount(6);
  // The pause follows the change with no frame between, so it is the pause's own save that fails
  // here and not the deferred one.
  world->SendApplicationPause(true);
  EXPECT_TRUE(d.dirty);
  EXPECT_FALSE(fs::exists(SaveFile()));
  world->SendApplicationPause(false);
  fs::remove_all(dir / "product.sav.tmp");
  StepSeconds(5.1);
  EXPECT_FALSE(d.dirty);
  EXPECT_EQ(FileRecord().keyCount, 6) << "reached the file without another change";
}

TEST_F(ApplicationManagerTest, RemovingMoreThanTheBalanceStopsAtZero) {
  Boot();
  std::vector<uint64_t> hard;
  auto sub = Platform::Listen(ApplicationManager::onHardChange, [&](uint64_t v) { hard.push_back(v); });
  ApplicationManager::AddHardCurrency(5);
  // 5 - 8 stops at 0. The balances are unsigned, so a plain subtraction would wrap round to a huge
  // amount.
  ApplicationManager::RemoveHardCurrency(8);
  ApplicationManager::AddSoftCurrency(3);
  ApplicationManager::RemoveSoftCurrency(4);
  EXPECT_EQ(hard, (std::vector<uint64_t>{5, 0}));
  EXPECT_EQ(ApplicationManager::datas().hardCurrency(), 0u);
  EXPECT_EQ(ApplicationManager::datas().softCurrency(), 0u);
  // The upper end is held too: adding 10 to the largest value leaves it there, where a wrapping
  // sum would give 9.
  ApplicationManager::AddSoftCurrency(UINT64_MAX);
  ApplicationManager::AddSoftCurrency(10);
  EXPECT_EQ(ApplicationManager::datas().softCurrency(), UINT64_MAX);
}

TEST_F(ApplicationManagerTest, LaunchBookkeepingComparesDayNumbersOfTheYear) {
  // The streak depends on the difference between day numbers within the year, with the year
  // ignored. A difference of 1 adds one: 14 to 15 June 2026 is day 165 to 166, so 3 becomes 4. A
  // larger one restarts at 1, as with 164 to 166. Zero or a negative one changes nothing: 31
  // December to 1 January is 365 to 1, so the streak stays at 3.
  struct Case {
    const char* lastResume;
    const char* now;
    uint32_t before, after;
    const char* why;
  } cases[] = {
      {"2026-06-14T23:50:00Z", "2026-06-15T00:10:00Z", 3, 4, "the next day adds one"},
      {"2026-06-13T12:00:00Z", "2026-06-15T12:00:00Z", 3, 1, "a gap of two days starts again"},
      {"2026-06-15T01:00:00Z", "2026-06-15T23:00:00Z", 3, 3, "the same day changes nothing"},
      {"2026-12-31T22:00:00Z", "2027-01-01T09:00:00Z", 3, 3, "31 December to 1 January: day numbers only"},
      {"2024-12-30T12:00:00Z", "2024-12-31T12:00:00Z", 3, 4, "day 365 to 366 of a leap year"},
      {"2025-06-15T12:00:00Z", "2026-06-16T12:00:00Z", 3, 4, "a year apart, one day number later"},
  };
  for (auto& c : cases) {
    // Replacing the world destroys the previous case's root, which may save to the same file as it
    // goes. The stored record for this case is therefore written only after that and the reset.
    world = std::make_unique<Platform::World>();
    ResetProcessState();
    SavedDatas stored;
    stored.lastApplicationLaunchTime = At(c.lastResume);
    stored.consecutiveDaysLaunches = c.before;
    stored.firstApplicationLaunchTime = 1000;
    WriteRecord(stored);
    Platform::UtcClock::Set(At(c.now));
    Boot();
    EXPECT_EQ(ApplicationManager::datas().consecutiveDaysLaunches(), c.after) << c.why;
    EXPECT_EQ(ApplicationManager::datas().firstApplicationLaunchTime(), 1000u) << "never changed after the first";
    EXPECT_EQ(ApplicationManager::datas().lastApplicationLaunchTime(), At(c.lastResume)) << "only resumes write it";
  }
}

TEST_F(ApplicationManagerTest, PauseRecordsTheQuitTimeOnlyAfterTheBookkeeping) {
  Platform::UtcClock::Set(kJune15Noon);
  ApplicationManager* root = CreateRoot();
  // Before the first frame: no bookkeeping yet, the pause records nothing.
  world->SendApplicationPause(true);
  EXPECT_EQ(ApplicationManager::datas().lastApplicationQuitTime(), 0u);
  EXPECT_TRUE(Platform::Console::Contains("OnApplicationPause: True"));
  world->SendApplicationPause(false);
  EXPECT_TRUE(Platform::Console::Contains("OnApplicationPause: False"));
  EXPECT_TRUE(ApplicationManager::utcInitialized) << "a resume before the load sequence runs the launch bookkeeping";

  for (int i = 0; i < 5 && !root->loadSequenceDone(); ++i) Step();
  StepSeconds(10);
  world->SendApplicationPause(true);
  uint32_t quit = ApplicationManager::datas().lastApplicationQuitTime();
  EXPECT_EQ(quit, ApplicationManager::utcTime());
  // A lower bound and not an exact value, because the frames of the load sequence move the clock
  // on as well as the 10 s.
  EXPECT_GE(quit, static_cast<uint32_t>(kJune15Noon) + 10);
  EXPECT_EQ(FileRecord().lastApplicationQuitTime, quit) << "saved at once";

  // An hour passes while paused. The resume moves the recorded last launch to the new time, but
  // the launch time of this run stays at noon.
  Platform::UtcClock::Set(kJune15Noon + 3600);
  world->SendApplicationPause(false);
  EXPECT_EQ(ApplicationManager::datas().lastApplicationLaunchTime(), static_cast<uint32_t>(kJune15Noon) + 3600);
  EXPECT_EQ(ApplicationManager::utcLaunchTime, static_cast<uint32_t>(kJune15Noon)) << "a resume keeps the launch time";
}

TEST_F(ApplicationManagerTest, QuitAndDestructionSave) {
  Platform::UtcClock::Set(kJune15Noon);
  ApplicationManager* root = Boot();
  ApplicationManager::datas().SetKeyCount(3);
  world->SendApplicationQuit();
  SavedDatas file = FileRecord();
  EXPECT_EQ(file.keyCount, 3);
  EXPECT_EQ(file.lastApplicationQuitTime, ApplicationManager::utcTime());

  ApplicationManager::datas().SetKeyCount(4);
  // Only one frame follows the change to 4, too few for the one-second delay, so the value reaches
  // the file through the root's destruction.
  Platform::Destroy(&root->sceneObject());
  Step();
  EXPECT_EQ(FileRecord().keyCount, 4);
  EXPECT_FALSE(ApplicationManager::isInitialized());
}

// Process end tears the world down as a scene unload: the root saves what changed since
// the last save, and the SDK object goes through its destruction too.
TEST_F(ApplicationManagerTest, TearingTheWorldDownSavesAndDestroysTheSdk) {
  Platform::UtcClock::Set(kJune15Noon);
  Boot();
  ApplicationManager::datas().SetKeyCount(5);
  EXPECT_FALSE(Mireo::VidavIzudid::QZSDK::wasDestroyed);
  // Destroying the world here leaves the save folder in place, so the file can still be read. The
  // fixture removes the folder later, in its destructor.
  world.reset();
  EXPECT_EQ(FileRecord().keyCount, 5);
  EXPECT_TRUE(Mireo::VidavIzudid::QZSDK::wasDestroyed);
}

TEST_F(ApplicationManagerTest, ASceneManagerWithoutARootLoadsTheBootScene) {
  bool bootBuilt = false;
  world->RegisterScene("InitScene", [&](Platform::World& w, Platform::Scene&) {
    bootBuilt = true;
    w.CreateObject("ApplicationManager")->AddComponent<ApplicationManager>();
  });
  world->RegisterScene("MainScene", [](Platform::World& w, Platform::Scene&) {
    w.CreateObject("SceneManager")->AddComponent<ASceneManager>();
  });
  ASSERT_TRUE(world->LoadScene("MainScene"));
  // The redirect flag is set during the load itself, while the switch to InitScene needs frames.
  // This pointer is used only before those frames, since its scene is then replaced.
  auto* early = world->FindObjectOfType<ASceneManager>();
  ASSERT_NE(early, nullptr);
  EXPECT_TRUE(early->redirectedToBoot());
  Step(2);
  EXPECT_TRUE(bootBuilt);
  EXPECT_EQ(world->activeScene().name(), "InitScene");

  // The root built by InitScene now exists, so the same MainScene loads without another redirect.
  ApplicationManager::LoadScene(ASceneManager::Scene::MainScene);
  EXPECT_GT(ApplicationManager::m_timeBeforeSave, 0.0f) << "a scene load requests a save";
  Step(2);
  EXPECT_EQ(ApplicationManager::currentScene(), "MainScene");
  auto* manager = world->FindObjectOfType<ASceneManager>();
  ASSERT_NE(manager, nullptr);
  EXPECT_FALSE(manager->redirectedToBoot());
  EXPECT_EQ(ApplicationManager::currentSceneManager.get(), manager);

  int ready = 0;
  auto sub = Platform::Listen(ASceneManager::onSceneReady, [&] { ++ready; });
  ASceneManager::SetSceneReady();
  EXPECT_EQ(ready, 1);
}

TEST_F(ApplicationManagerTest, TheCultureFollowsTheDeviceLanguage) {
  struct Case {
    const char* locale;
    const char* culturePrefix;
  } cases[] = {{"fr_FR", "fr-"}, {"de_AT", "de-"}, {"ja_JP", "ja-"}, {"en_GB", "en-"}, {"sw_KE", "en-"}};
  for (auto& c : cases) {
    world = std::make_unique<Platform::World>();
    ResetProcessState();
    // Set after the process reset and before the root is created, because the culture is chosen
    // while the root is being added: no frame is stepped before it is checked.
    Platform::DeviceLocale::SetOverride(std::string(c.locale));
    CreateRoot();
    ASSERT_NE(ApplicationManager::currentCulture, nullptr);
    // Finding the prefix at position 0 means the name starts with it. Only the language has to
    // match, not the region, and sw_KE falls back to English.
    EXPECT_EQ(ApplicationManager::currentCulture->name.rfind(c.culturePrefix, 0), 0u) << c.locale;
  }
  // The override is process-wide, so it is taken off again once the loop is done.
  Platform::DeviceLocale::SetOverride(std::nullopt);
  EXPECT_EQ(Cultures::ForLanguage("French").englishName, "French (Belgium)") << "the first French culture";
  EXPECT_EQ(Cultures::ForLanguage("German").decimalSeparator, ",");
  EXPECT_EQ(Cultures::ForLanguage("Unknown").englishName.rfind("English", 0), 0u);
}

TEST_F(ApplicationManagerTest, SoundSwitchesGoThroughTheMixer) {
  Boot();
  float db = 1;
  ApplicationManager::MuteSound();
  Platform::AudioMixer::Main().GetFloat("Master", db);
  EXPECT_EQ(db, -80.0f);
  ApplicationManager::UnMuteSound();
  Platform::AudioMixer::Main().GetFloat("Master", db);
  EXPECT_EQ(db, 0.0f);
  // With sound switched off in the player's record, unmuting leaves the mixer at -80 dB: the
  // stored choice wins over the call.
  ApplicationManager::datas().SetIsSoundActive(false);
  ApplicationManager::UnMuteSound();
  Platform::AudioMixer::Main().GetFloat("Master", db);
  EXPECT_EQ(db, -80.0f);
}

}  // namespace
}  // namespace Nubra::Test
