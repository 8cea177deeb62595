#pragma once
// The sound device (SDL audio): a mixing callback over the playing voices, each scaled by
// its group's and the master's gain of the main mixer. Opened only when a window runs;
// when no device can be opened every play is silent.
#include <cstdint>
#include <memory>
#include <string>

namespace Platform {

struct AudioClip;

struct AudioOutput {
  // False (logged) when no device can be opened.
  static bool Open();
  static void Close();
  static bool isOpen();
  // A voice id (0 when nothing plays). `pitch` scales the playback rate (2 = an octave up).
  static uint64_t Start(std::shared_ptr<const AudioClip> clip, const std::string& group, float volume, bool loop,
                        float pitch = 1.0f);
  // Changes a playing voice's volume and pitch (an engine following its speed).
  static void SetVoice(uint64_t voice, float volume, float pitch);
  static void Stop(uint64_t voice);
  static bool Playing(uint64_t voice);
  static int activeVoices();
  // Copies the main mixer's gains for the mixing thread (once a frame while open).
  static void SyncGains();
};

}  // namespace Platform
