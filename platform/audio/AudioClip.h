#pragma once
// A sound in memory: interleaved float samples read from a PCM WAV file (8, 16 or 24
// bits, mono or stereo). Clips are loaded once per file and shared.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

struct AudioClip {
  std::string name;
  int channels = 1;
  int sampleRate = 44100;
  std::vector<float> samples;  // frames × channels
  size_t frames() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }
  float length() const { return sampleRate > 0 ? float(frames()) / float(sampleRate) : 0.0f; }

  // Parses a WAV file; null (with `error` set) when it is not one this reader handles.
  static std::shared_ptr<const AudioClip> Load(const std::filesystem::path& file, std::string* error = nullptr);
  // A clip of the data folder by relative path, loaded on first use; null when unreadable (logged once).
  static std::shared_ptr<const AudioClip> Get(const std::string& relativePath);
};

}  // namespace Platform
