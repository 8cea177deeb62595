#pragma once
// The sound tools' output format: 16-bit mono PCM in a WAV file, as the audio module reads it.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace Sound {

// False when the file cannot be written.
inline bool WriteMonoWav16(const std::filesystem::path& file, const std::vector<int16_t>& pcm, int rate) {
  std::ofstream wav(file, std::ios::binary);
  auto u32 = [&](uint32_t v) { wav.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { wav.write(reinterpret_cast<const char*>(&v), 2); };
  uint32_t bytes = uint32_t(pcm.size() * 2);
  wav.write("RIFF", 4);
  u32(36 + bytes);
  wav.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(uint32_t(rate));
  u32(uint32_t(rate * 2));
  u16(2);
  u16(16);
  wav.write("data", 4);
  u32(bytes);
  wav.write(reinterpret_cast<const char*>(pcm.data()), bytes);
  return bool(wav);
}

}  // namespace Sound
