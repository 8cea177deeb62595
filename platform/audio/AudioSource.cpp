#include <nlohmann/json.hpp>

#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioOutput.h"
#include "platform/host/EventsFile.h"

namespace Platform {

AudioSource::~AudioSource() {
  if (m_loopVoice) AudioOutput::Stop(m_loopVoice);
}

void AudioSource::OnEnable() {
  if (m_playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Play() {
  if (m_clip.empty()) return;
  ++m_playCount;
  EventsFile::Write("audio", {{"clip", m_clip}, {"group", m_group}, {"loop", m_loop}});
  if (m_loop) Stop();
  if (!AudioOutput::isOpen()) return;
  uint64_t voice = AudioOutput::Start(AudioClip::Get(m_clip), m_group, m_volume, m_loop);
  if (m_loop) m_loopVoice = voice;
}

void AudioSource::Stop() {
  if (m_loopVoice) AudioOutput::Stop(m_loopVoice);
  m_loopVoice = 0;
}

bool AudioSource::isPlaying() const { return m_loopVoice && AudioOutput::Playing(m_loopVoice); }

}  // namespace Platform
