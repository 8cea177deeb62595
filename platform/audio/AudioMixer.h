#pragma once
// The audio mixer: named gain parameters in decibels that the game sets ("Master",
// "Music", "Sfx"). The state is real and can be queried; every change is written to the
// events file. Sound output reads these gains when it plays.
#include <map>
#include <string>
#include <vector>

namespace Platform {

class Host;

class AudioMixer {
 public:
  // The game's mixer, exposing "Master", "Music" and "Sfx" at 0 dB.
  static AudioMixer& Main();

  explicit AudioMixer(std::string name, std::vector<std::string> exposed);

  const std::string& name() const { return m_name; }
  // False (and nothing changes) for a parameter the mixer does not expose.
  bool SetFloat(const std::string& parameter, float decibels);
  bool GetFloat(const std::string& parameter, float& decibels) const;
  // The linear factor of a parameter (10^(dB/20)); 0 at -80 dB and below.
  float LinearGain(const std::string& parameter) const;
  const std::map<std::string, float>& parameters() const { return m_values; }
  // Back to 0 dB everywhere (tests).
  void Reset();

  static constexpr float kSilentDecibels = -80.0f;

 private:
  std::string m_name;
  std::map<std::string, float> m_values;
};

// Snapshot "audio" with the main mixer's gains.
void RegisterAudioModule(Host& host);

}  // namespace Platform
