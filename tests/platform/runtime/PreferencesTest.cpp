/*
 * Checks PreferenceStore against a real file: typed values, recovery from content that does not
 * parse, and saves cut off by SIGKILL. A restart is played by opening another store on the same
 * path in the scratch folder.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/prefs/Preferences.h"
#include "platform/runtime/Console.h"

namespace Platform {
namespace {

namespace fs = std::filesystem;

class PreferencesTest : public ::testing::Test {
 protected:
  PreferencesTest() : dir(fs::temp_directory_path() / ("nubra-prefs-" + std::to_string(::getpid()))) {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~PreferencesTest() override { fs::remove_all(dir); }
  fs::path file() const { return dir / "preferences.json"; }
  fs::path dir;
};

TEST_F(PreferencesTest, ValuesKeepTheirKindAcrossARestart) {
  {
    PreferenceStore s(file());
    s.SetInt("level", 12);
    s.SetFloat("volume", 0.25f);
    // The quotes and the non-ASCII letter have to survive escaping in the file.
    s.SetString("name", "Zoë \"the driver\"");
    s.SetInt("gone", 1);
    s.DeleteKey("gone");
    ASSERT_TRUE(s.Save());
  }
  PreferenceStore s(file());
  EXPECT_EQ(s.GetInt("level"), 12);
  EXPECT_FLOAT_EQ(s.GetFloat("volume"), 0.25f);
  EXPECT_EQ(s.GetString("name"), "Zoë \"the driver\"");
  EXPECT_FALSE(s.HasKey("gone"));
  // Asking for the wrong kind gives the fallback, as if absent.
  EXPECT_EQ(s.GetInt("name", -1), -1);
  EXPECT_EQ(s.GetString("level", "none"), "none");
}

TEST_F(PreferencesTest, AnUnreadableFileIsReportedAndReplacedByAnEmptyStore) {
  std::ofstream(file()) << "{ this is not json";
  // Clears older messages, so a match below can only come from opening this store.
  Console::ClearHistory();
  PreferenceStore s(file());
  EXPECT_FALSE(s.HasKey("anything"));
  EXPECT_TRUE(Console::Contains("unreadable"));
  s.SetInt("fresh", 1);
  ASSERT_TRUE(s.Save());
  EXPECT_EQ(PreferenceStore(file()).GetInt("fresh"), 1);
}

TEST_F(PreferencesTest, AKillDuringAWriteLeavesTheOldOrTheNewValue) {
  // A child saves ever-growing generations as fast as it can and is killed at a random
  // moment; every file left behind must parse and hold one whole generation.
  const std::string payload(64 * 1024, 'x');
  for (int round = 0; round < 12; ++round) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child must never leave this branch: returning would run the fixture's destructor and
    // delete the folder the parent reads.
    if (child == 0) {
      PreferenceStore s(file());
      for (int gen = 0;; ++gen) {
        s.SetInt("generation", gen);
        // The number in front ties the payload to its generation, so a mix of two saves fails the
        // comparison.
        s.SetString("payload", std::to_string(gen) + payload);
        s.Save();
      }
    }
    // The delay grows from 3 ms to 3 + 11 * 2 = 25 ms over the rounds.
    std::this_thread::sleep_for(std::chrono::milliseconds(3 + round * 2));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);

    Console::ClearHistory();
    PreferenceStore s(file());
    EXPECT_FALSE(Console::Contains("unreadable")) << "round " << round;
    if (!s.HasKey("generation")) continue;  // killed before the first save finished
    EXPECT_EQ(s.GetString("payload"), std::to_string(s.GetInt("generation")) + payload) << "round " << round;
  }
}

}  // namespace
}  // namespace Platform
