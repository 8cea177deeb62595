/*
 * Turns WAV files into shared float clips. Load reads the whole file, walks its RIFF chunks to
 * find the format and the sample bytes, checks that it can decode them, then scales each sample to
 * a float. Get puts a process-wide cache in front of Load, so a relative path is read at most
 * once, whether or not it could be decoded.
 */
#include "platform/audio/AudioClip.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>

#include "platform/io/Paths.h"
#include "platform/runtime/Console.h"

namespace Platform {

namespace {
// Assembles the bytes by hand because WAV numbers are little-endian and may sit at unaligned
// offsets; bytes 44 AC 00 00 give 44100 on any host.
uint32_t U32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
}  // namespace

std::shared_ptr<const AudioClip> AudioClip::Load(const std::filesystem::path& file, std::string* error) {
  auto fail = [&](const std::string& why) -> std::shared_ptr<const AudioClip> {
    if (error) *error = file.string() + ": " + why;
    return nullptr;
  };
  std::ifstream in(file, std::ios::binary);
  if (!in) return fail("cannot be read");
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The size field at bytes 4 to 7 is not consulted; the chunk walk is bounded by the real file
  // length instead.
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return fail("not a RIFF WAVE file");
  int channels = 0, rate = 0, bits = 0, format = 0;
  const uint8_t* data = nullptr;
  size_t dataSize = 0;
  // Each chunk is a 4-byte id, a 4-byte size and a body, and chunks with other ids are stepped
  // over.
  for (size_t pos = 12; pos + 8 <= bytes.size();) {
    uint32_t size = U32(&bytes[pos + 4]);
    const uint8_t* body = &bytes[pos + 8];
    size_t available = bytes.size() - (pos + 8);
    // A chunk that claims more than the file holds is cut to what is there, so a truncated
    // recording still loads its existing samples.
    if (size > available) size = uint32_t(available);
    // The bit depth is read from body bytes 14 and 15, so a shorter format chunk is ignored.
    if (std::memcmp(&bytes[pos], "fmt ", 4) == 0 && size >= 16) {
      format = U16(body);
      channels = U16(body + 2);
      rate = int(U32(body + 4));
      bits = U16(body + 14);
    } else if (std::memcmp(&bytes[pos], "data", 4) == 0) {
      data = body;
      dataSize = size;
    }
    // Chunks start on even offsets: a 5-byte body advances 8 + 5 + 1 = 14 bytes.
    pos += 8 + size + (size & 1);
  }
  // The format is still 0 when no usable format chunk was found, so that case fails here too.
  if (format != 1) return fail("only uncompressed PCM is supported");
  if (channels < 1 || channels > 2) return fail("only mono or stereo is supported");
  if (bits != 8 && bits != 16 && bits != 24) return fail("only 8, 16 or 24-bit samples are supported");
  if (rate <= 0) return fail("bad sample rate");
  if (!data) return fail("no sample data");
  auto clip = std::make_shared<AudioClip>();
  clip->name = file.filename().string();
  clip->channels = channels;
  clip->sampleRate = rate;
  // Integer division drops a trailing partial sample: 7 bytes of 16-bit data give 3 samples.
  size_t step = size_t(bits / 8), count = dataSize / step;
  clip->samples.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* s = data + i * step;
    float v = 0;
    // 8-bit samples are unsigned around 128, so 0 becomes -1 and 128 becomes 0. The wider ones are
    // signed. A 24-bit sample is placed in the top three bytes and shifted back down, which
    // carries its sign into the upper byte.
    if (bits == 8)
      v = (float(s[0]) - 128.0f) / 128.0f;
    else if (bits == 16)
      v = float(int16_t(U16(s))) / 32768.0f;
    else
      v = float(int32_t(uint32_t(s[0]) << 8 | uint32_t(s[1]) << 16 | uint32_t(s[2]) << 24) >> 8) / 8388608.0f;
    clip->samples[i] = v;
  }
  return clip;
}

std::shared_ptr<const AudioClip> AudioClip::Get(const std::string& relativePath) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const AudioClip>> cache;
  // The lock is held during the load, so two threads asking for the same clip cannot both read it,
  // but requests for other clips wait meanwhile.
  std::lock_guard lock(mutex);
  auto it = cache.find(relativePath);
  if (it != cache.end()) return it->second;
  std::string error;
  auto clip = Load(Paths::dataPath() / relativePath, &error);
  if (!clip) Console::Warning("audio clip " + error);
  // A failed load is stored as null, which keeps the warning to one per path and also means the
  // file is not tried again. Entries are not evicted, so loaded clips stay in memory.
  cache[relativePath] = clip;
  return clip;
}

}  // namespace Platform
