// The mixing callback through SDL's file-writing audio driver: what a player hears is the
// clip at its pitch, scaled by its group's gain and the master's, and a muted group is
// silent.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioOutput.h"

namespace Platform {
namespace {

std::shared_ptr<AudioClip> Sine(float freq, float amplitude) {
  auto c = std::make_shared<AudioClip>();
  c->sampleRate = 44100;
  c->channels = 1;
  c->samples.resize(44100);
  for (size_t i = 0; i < c->samples.size(); ++i)
    c->samples[i] = amplitude * std::sin(2.0f * 3.14159265f * freq * float(i) / 44100.0f);
  return c;
}

TEST(AudioOutput, AVoiceIsHeardAtItsPitchAndItsGroupsGainAndAMutedGroupIsSilent) {
  const auto file = std::filesystem::temp_directory_path() / ("nubra-audio-" + std::to_string(::getpid()) + ".raw");
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  AudioMixer& mixer = AudioMixer::Main();
  mixer.Reset();
  mixer.SetFloat("Sfx", 20.0f * std::log10(0.5f));  // half
  mixer.SetFloat("Music", AudioMixer::kSilentDecibels);
  if (!AudioOutput::Open()) GTEST_SKIP() << "!!! SDL'S FILE AUDIO DRIVER IS NOT AVAILABLE, MIXING NOT TESTED";
  // 441 Hz played an octave up on "Sfx"; a 300 Hz tone on the muted "Music".
  uint64_t sfx = AudioOutput::Start(Sine(441, 0.8f), "Sfx", 1.0f, true, 2.0f);
  uint64_t music = AudioOutput::Start(Sine(300, 0.8f), "Music", 1.0f, true);
  ASSERT_NE(sfx, 0u);
  EXPECT_TRUE(AudioOutput::Playing(music));
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  AudioOutput::Close();
  mixer.Reset();

  std::vector<float> samples;  // the left channel
  {
    std::ifstream raw(file, std::ios::binary);
    float s[2];
    while (raw.read(reinterpret_cast<char*>(s), sizeof s)) samples.push_back(s[0]);
  }
  std::filesystem::remove(file);
  ASSERT_GT(samples.size(), 4410u) << "at least 0.1 s was mixed";
  // The last 0.1 s: the frequency by its zero crossings, the level by its peak.
  const size_t n = 4410, start = samples.size() - n;
  int crossings = 0;
  float peak = 0;
  for (size_t i = start + 1; i < samples.size(); ++i) {
    crossings += (samples[i - 1] < 0) != (samples[i] < 0);
    peak = std::max(peak, std::abs(samples[i]));
  }
  EXPECT_NEAR(crossings / 2.0 / 0.1, 882.0, 20.0) << "an octave up";
  EXPECT_NEAR(peak, 0.4f, 0.02f) << "the group's half gain, and nothing of the muted music";
}

}  // namespace
}  // namespace Platform
