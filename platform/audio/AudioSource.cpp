/*
 * Drives AudioOutput from a scene component. Play logs the request first and then starts a voice
 * if a device is open. Only a loop's voice id is kept, so Stop, the setters and isPlaying act on
 * the loop, while one-shots run to their end on their own.
 */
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

// One-shots already started keep sounding after the component is disabled.
void AudioSource::OnDisable() { Stop(); }

void AudioSource::Play() {
  if (m_clip.empty()) return;
  ++m_playCount;
  EventsFile::Write("audio",
                    {{"clip", m_clip}, {"group", m_group}, {"loop", m_loop}, {"volume", m_volume}, {"pitch", m_pitch}});
  // Ends the previous loop so two do not overlap. This comes before m_loopRunning is set, because
  // Stop clears that flag.
  if (m_loop) Stop();
  m_loopRunning = m_loop;
  // The count, the event and the loop flag are already updated, so headless runs see the same
  // state.
  if (!AudioOutput::isOpen()) return;
  uint64_t voice = AudioOutput::Start(AudioClip::Get(m_clip), m_group, m_volume, m_loop, m_pitch);
  // The id is 0 when the clip could not be loaded; loopRunning is then true while isPlaying is
  // false.
  if (m_loop) m_loopVoice = voice;
}

void AudioSource::Stop() {
  if (m_loopVoice) AudioOutput::Stop(m_loopVoice);
  m_loopVoice = 0;
  m_loopRunning = false;
}

void AudioSource::SetVolume(float volume) {
  m_volume = volume;
  if (m_loopVoice) AudioOutput::SetVoice(m_loopVoice, m_volume, m_pitch);
}

void AudioSource::SetPitch(float pitch) {
  m_pitch = pitch;
  if (m_loopVoice) AudioOutput::SetVoice(m_loopVoice, m_volume, m_pitch);
}

bool AudioSource::isPlaying() const { return m_loopVoice && AudioOutput::Playing(m_loopVoice); }

}  // namespace Platform
