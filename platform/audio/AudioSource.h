#pragma once
// Plays a clip on a mixer group ("Music" or "Sfx"): one-shots or a loop. The group's and
// the master's gains of the main mixer apply while it plays (the saved volumes and the
// sound switch). Without an audio device (headless runs) nothing is heard, but every
// play is written to the events file as an "audio" line.
#include <memory>
#include <string>

#include "platform/runtime/Component.h"

namespace Platform {

struct AudioClip;

class AudioSource : public Component {
 public:
  std::string m_clip;  // WAV file relative to the data folder
  std::string m_group = "Sfx";
  bool m_loop = false;
  float m_volume = 1.0f;
  float m_pitch = 1.0f;  // playback rate
  bool m_playOnAwake = false;

  float volume() const { return m_volume; }
  float pitch() const { return m_pitch; }
  // Both reach a loop that is playing.
  void SetVolume(float volume);
  void SetPitch(float pitch);

  void Play();
  void PlayOneShot() { Play(); }
  void Stop();
  bool isPlaying() const;
  // A loop started and not stopped since (with or without a sound device).
  bool loopRunning() const { return m_loopRunning; }
  // Plays so far (tests and snapshots).
  int playCount() const { return m_playCount; }

  void OnEnable() override;
  void OnDisable() override;
  ~AudioSource() override;

 private:
  int m_playCount = 0;
  uint64_t m_loopVoice = 0;
  bool m_loopRunning = false;
};

}  // namespace Platform
