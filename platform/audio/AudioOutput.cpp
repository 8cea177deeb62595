/*
 * Mixes playing voices into one stereo float stream for SDL. The game's threads add, change and
 * remove voices under a mutex that the audio callback also takes, while the gains cross over as
 * atomics copied from the main mixer by SyncGains. Open must succeed before Start yields a voice.
 * Finished one-shots are removed by the callback itself, which is how Playing turns false.
 */
#include "platform/audio/AudioOutput.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/runtime/Console.h"

namespace Platform {

namespace {
// The shared pointer keeps the samples alive for as long as the voice plays, whoever else lets go
// of the clip.
struct Voice {
  uint64_t id;
  std::shared_ptr<const AudioClip> clip;
  bool music;
  float volume;
  bool loop;
  double position;  // in clip frames
  float pitch;
};
// The mutex guards the voice list and the id counter. The gains are atomic because SyncGains
// writes them without taking it.
struct State {
  std::mutex mutex;
  std::vector<Voice> voices;
  SDL_AudioDeviceID device = 0;
  int rate = 44100;
  uint64_t nextId = 0;
  std::atomic<float> master{1}, music{1}, sfx{1};
};
State& S() {
  static State s;
  return s;
}

// Runs on SDL's audio thread. The length is in bytes, so 1024 stereo float frames arrive as 8192.
// It holds the mutex for the whole mix, so calls that touch voices can wait that long.
void Mix(void*, Uint8* stream, int length) {
  State& s = S();
  auto* out = reinterpret_cast<float*>(stream);
  int frames = length / int(sizeof(float) * 2);
  // Voices are added onto the buffer, so it has to start as silence.
  std::fill(out, out + frames * 2, 0.0f);
  std::lock_guard lock(s.mutex);
  float master = s.master.load();
  for (Voice& v : s.voices) {
    const AudioClip& c = *v.clip;
    size_t total = c.frames();
    // An empty clip would make the loop's fmod divide by zero; it is marked as finished instead
    // and erased below, even if it was looping.
    if (total == 0) {
      v.loop = false;
      v.position = 1e30;
      continue;
    }
    float gain = master * (v.music ? s.music.load() : s.sfx.load()) * v.volume;
    // Clip frames advanced per output frame: a 22050 Hz clip on a 44100 Hz device steps 0.5 at
    // pitch 1 and 1.0 at pitch 2. The lower clamp keeps the step positive, so a one-shot does
    // reach its end.
    double step = double(c.sampleRate) / double(s.rate) * double(std::clamp(v.pitch, 0.05f, 8.0f));
    const size_t ch = size_t(c.channels);
    for (int f = 0; f < frames; ++f) {
      if (v.position >= double(total)) {
        if (!v.loop) break;
        // Keeps the fraction past the end, so a loop of 100 frames at position 100.25 goes on from
        // 0.25 without a timing jump.
        v.position = std::fmod(v.position, double(total));
      }
      // Linear interpolation between neighbouring frames (the next one wraps on a loop).
      size_t i = size_t(v.position);
      size_t j = i + 1 < total ? i + 1 : (v.loop ? 0 : i);
      float k = float(v.position - double(i));
      float l = c.samples[i * ch] + (c.samples[j * ch] - c.samples[i * ch]) * k;
      // A mono clip sends its single channel to both sides.
      float r = ch == 2 ? c.samples[i * 2 + 1] + (c.samples[j * 2 + 1] - c.samples[i * 2 + 1]) * k : l;
      out[f * 2] += l * gain;
      out[f * 2 + 1] += r * gain;
      v.position += step;
    }
  }
  std::erase_if(s.voices, [](const Voice& v) { return !v.loop && v.position >= double(v.clip->frames()); });
  // A soft knee above 0.8 instead of a hard clip: many sounds at once get rounder, not harsh.
  for (int i = 0; i < frames * 2; ++i) {
    // A level of 1.0 becomes about 0.95 and 2.0 comes out just under 1, so the output stays within
    // full scale; copysign restores the wave's sign.
    float a = std::abs(out[i]);
    if (a > 0.8f) out[i] = std::copysign(0.8f + 0.2f * std::tanh((a - 0.8f) / 0.2f), out[i]);
  }
}
}  // namespace

bool AudioOutput::Open() {
  State& s = S();
  if (s.device) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Console::Warning(std::string("no audio: ") + SDL_GetError());
    return false;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = 44100;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = Mix;
  // With no format changes allowed, SDL converts for the device, so Mix can rely on stereo floats.
  s.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!s.device) {
    Console::Warning(std::string("no audio device: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  s.rate = have.freq;
  // The device starts paused, so the rate and gains are in place before the first callback.
  SyncGains();
  SDL_PauseAudioDevice(s.device, 0);
  return true;
}

void AudioOutput::Close() {
  State& s = S();
  if (!s.device) return;
  // Closed before the mutex is taken: SDL waits for a running callback, and that callback needs
  // the mutex. Afterwards Mix no longer runs and the voices can be dropped.
  SDL_CloseAudioDevice(s.device);
  s.device = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  std::lock_guard lock(s.mutex);
  s.voices.clear();
}

bool AudioOutput::isOpen() { return S().device != 0; }

void AudioOutput::SyncGains() {
  State& s = S();
  AudioMixer& m = AudioMixer::Main();
  s.master = m.LinearGain("Master");
  s.music = m.LinearGain("Music");
  s.sfx = m.LinearGain("Sfx");
}

uint64_t AudioOutput::Start(std::shared_ptr<const AudioClip> clip, const std::string& group, float volume, bool loop,
                            float pitch) {
  State& s = S();
  if (!s.device || !clip) return 0;
  std::lock_guard lock(s.mutex);
  // Incrementing first leaves 0 free to mean no voice. The counter survives Close, so an old id
  // does not match a later voice.
  uint64_t id = ++s.nextId;
  // Any group other than "Music" follows the Sfx gain.
  s.voices.push_back({id, std::move(clip), group == "Music", volume, loop, 0.0, pitch});
  return id;
}

void AudioOutput::SetVoice(uint64_t voice, float volume, float pitch) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  for (Voice& v : s.voices)
    if (v.id == voice) {
      v.volume = volume;
      v.pitch = pitch;
    }
}

void AudioOutput::Stop(uint64_t voice) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  std::erase_if(s.voices, [voice](const Voice& v) { return v.id == voice; });
}

bool AudioOutput::Playing(uint64_t voice) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  return std::any_of(s.voices.begin(), s.voices.end(), [voice](const Voice& v) { return v.id == voice; });
}

int AudioOutput::activeVoices() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  return int(s.voices.size());
}

}  // namespace Platform
