/*
 * Keeps the mixer's decibel parameters and connects audio to the host. Setters change the stored
 * decibels and log real changes, while LinearGain converts them for the output.
 * RegisterAudioModule describes AudioSource to the type registry and hooks device opening, gain
 * syncing and closing to the host's events.
 */
#include "platform/audio/AudioMixer.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioSource.h"
#include "platform/host/EventsFile.h"
#include "platform/host/Host.h"
#include "platform/templates/TypeRegistry.h"

namespace Platform {

AudioMixer& AudioMixer::Main() {
  static AudioMixer mixer("Main", {"Master", "Music", "Sfx"});
  return mixer;
}

AudioMixer::AudioMixer(std::string name, std::vector<std::string> exposed) : m_name(std::move(name)) {
  // The parameter set is fixed here; SetFloat does not add names.
  for (auto& p : exposed) m_values[p] = 0.0f;
}

bool AudioMixer::SetFloat(const std::string& parameter, float decibels) {
  auto it = m_values.find(parameter);
  // Infinite and NaN values are refused, so they reach neither the stored gains nor the events
  // file.
  if (it == m_values.end() || !std::isfinite(decibels)) return false;
  // Setting the same value again succeeds without writing another event, so a caller may set it
  // every frame.
  if (it->second != decibels) {
    it->second = decibels;
    EventsFile::Write("audio_mixer", {{"mixer", m_name}, {"parameter", parameter}, {"db", decibels}});
  }
  return true;
}

bool AudioMixer::GetFloat(const std::string& parameter, float& decibels) const {
  auto it = m_values.find(parameter);
  if (it == m_values.end()) return false;
  decibels = it->second;
  return true;
}

// 0 dB gives 1, -20 dB gives 0.1, and a parameter that is not exposed gives 0, which is silence
// rather than full volume.
float AudioMixer::LinearGain(const std::string& parameter) const {
  float db = 0.0f;
  if (!GetFloat(parameter, db) || db <= kSilentDecibels) return 0.0f;
  return std::pow(10.0f, db / 20.0f);
}

void AudioMixer::Reset() {
  // Writes the values directly, so a reset leaves no lines in the events file.
  for (auto& [name, value] : m_values) value = 0.0f;
}

// The host is captured by reference in the boot handler, so it must still exist when onBoot fires.
void RegisterAudioModule(Host& host) {
  host.types()
      .Register<AudioSource>("AudioSource")
      .Field("m_clip", &AudioSource::m_clip)
      .Field("m_group", &AudioSource::m_group)
      .Field("m_loop", &AudioSource::m_loop)
      .Field("m_volume", &AudioSource::m_volume)
      .Field("m_pitch", &AudioSource::m_pitch)
      .Field("m_playOnAwake", &AudioSource::m_playOnAwake);
  // Sound is heard only when a window runs; headless runs record what would play.
  host.onBoot.Subscribe([&host] {
    if (host.runOptions().headless) return;
    // Gains are copied at the end of each frame, after the frame's changes, and only if the device
    // opened.
    if (AudioOutput::Open()) host.world().onEndOfFrame.Subscribe([] { AudioOutput::SyncGains(); });
  });
  host.onShutdown.Subscribe([] { AudioOutput::Close(); });
  host.AddSnapshot("audio", [] {
    nlohmann::json j = nlohmann::json::object();
    for (auto& [name, value] : AudioMixer::Main().parameters()) j[name] = value;
    return j;
  });
}

}  // namespace Platform
