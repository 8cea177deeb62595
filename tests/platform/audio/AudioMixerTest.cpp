/*
 * Drives the shared mixer through its string-named decibel gains, then reads back the JSON-lines
 * event file to count logged changes. The event file must be open before the gains change and
 * closed before it is read.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/audio/AudioMixer.h"
#include "platform/host/EventsFile.h"

namespace Platform {
namespace {

TEST(AudioMixer, ExposesItsGainsAndLogsEveryChange) {
  auto events = std::filesystem::temp_directory_path() / ("nubra-mixer-" + std::to_string(::getpid()) + ".jsonl");
  ASSERT_TRUE(EventsFile::Open(events));
  AudioMixer& m = AudioMixer::Main();
  m.Reset();
  float db = 1;
  for (const char* p : {"Master", "Music", "Sfx"}) {
    ASSERT_TRUE(m.GetFloat(p, db)) << p;
    EXPECT_EQ(db, 0.0f);
  }
  EXPECT_TRUE(m.SetFloat("Music", -40.0f));
  EXPECT_TRUE(m.SetFloat("Music", -40.0f));  // unchanged: not logged again
  EXPECT_FALSE(m.SetFloat("Voice", 0.0f)) << "not an exposed parameter";
  EXPECT_FALSE(m.GetFloat("Voice", db));
  // Decibels convert as 10^(dB/20), so -40 gives 10^-2 = 0.01.
  EXPECT_NEAR(m.LinearGain("Music"), 0.01f, 1e-6f);
  EXPECT_TRUE(m.SetFloat("Sfx", -80.0f));
  // The formula would give 0.0001 at -80 dB; exact zero is expected.
  EXPECT_EQ(m.LinearGain("Sfx"), 0.0f);
  EventsFile::Close();
  int lines = 0;
  std::ifstream in(events);
  for (std::string line; std::getline(in, line);) lines += line.find("\"audio_mixer\"") != std::string::npos;
  // One Music change and one Sfx change.
  EXPECT_EQ(lines, 2);
  std::filesystem::remove(events);
  m.Reset();
}

}  // namespace
}  // namespace Platform
