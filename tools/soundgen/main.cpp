// Synthesises the game's sounds and music loops into <data>/audio (16-bit mono WAV):
// the engine loop (its pitch follows the car's speed at play time), tyre skids, crashes,
// pedestrian hits, coins, bills, keys, the police siren, the helicopter, panel whooshes,
// the win panel's needle and payout ticks, the fever burst, and a music loop for the
// menu and one for play. Loops close on whole cycles so they repeat without a click;
// everything is soft-limited and faded in and out so nothing pops.
//   nubra-soundgen DATA_DIR
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tools/soundgen/WavFile.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kRate = 44100, kMusicRate = 22050;

struct Noise {
  uint32_t state;
  explicit Noise(uint32_t seed) : state(seed) {}
  double Next() {
    state = state * 1664525u + 1013904223u;
    return double(int32_t(state >> 8) - (1 << 23)) / double(1 << 23);
  }
};

// One-pole filters.
struct LowPass {
  double a, y = 0;
  LowPass(double cutoff, int rate) : a(1 - std::exp(-2 * kPi * cutoff / rate)) {}
  double operator()(double x) { return y += a * (x - y); }
};
struct HighPass {
  LowPass lp;
  HighPass(double cutoff, int rate) : lp(cutoff, rate) {}
  double operator()(double x) { return x - lp(x); }
};

double Env(double t, double attack, double decay) {
  return (t < attack ? t / attack : 1.0) * std::exp(-(t > attack ? t - attack : 0) / decay);
}

// Scales to a peak and writes 16-bit PCM; short fades at both ends unless it loops.
bool Write(const std::filesystem::path& file, std::vector<double> s, int rate, double peak, bool loop) {
  if (!loop) {
    const size_t fade = std::min(s.size() / 4, size_t(rate / 200));
    for (size_t i = 0; i < fade; ++i) {
      double k = double(i) / double(fade);
      s[i] *= k;
      s[s.size() - 1 - i] *= k;
    }
  }
  double m = 1e-9;
  for (double v : s) m = std::max(m, std::abs(v));
  std::vector<int16_t> pcm(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    double v = std::tanh(s[i] / m * 1.2) / std::tanh(1.2) * peak;  // a gentle soft clip
    pcm[i] = int16_t(std::lround(std::clamp(v, -1.0, 1.0) * 32000));
  }
  std::filesystem::create_directories(file.parent_path());
  return Sound::WriteMonoWav16(file, pcm, rate);
}

std::vector<double> Render(double seconds, int rate, const std::function<double(double, size_t)>& f) {
  std::vector<double> out(size_t(seconds * rate));
  for (size_t i = 0; i < out.size(); ++i) out[i] = f(double(i) / rate, i);
  return out;
}

// A loop: rendered twice and the second pass kept, so filters are settled at its start
// and its end runs into its start.
std::vector<double> RenderLoop(double seconds, int rate, const std::function<double(double, size_t)>& f) {
  std::vector<double> two = Render(seconds * 2, rate, f);
  return {two.begin() + std::ptrdiff_t(two.size() / 2), two.end()};
}

// A bell-like note: a few decaying partials.
double Bell(double t, double freq, double decay) {
  if (t < 0) return 0;
  double a = std::min(1.0, t / 0.004);
  return a * (std::sin(2 * kPi * freq * t) * std::exp(-t / decay) +
              0.35 * std::sin(2 * kPi * freq * 2.01 * t) * std::exp(-t / (decay * 0.5)) +
              0.12 * std::sin(2 * kPi * freq * 3.0 * t) * std::exp(-t / (decay * 0.3)));
}

double Midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// --- Music: chords, bass, arpeggio and drums on a grid of sixteenth notes --------------
struct Song {
  double bpm;
  std::vector<std::array<int, 3>> chords;  // one per bar
  int bars;
  double drums;  // 0 = none, 1 = full
  double arpLevel;
  uint32_t seed;
};

std::vector<double> RenderSong(const Song& song, int rate) {
  const double beat = 60.0 / song.bpm, bar = beat * 4, length = bar * song.bars;
  std::vector<double> out(size_t(length * rate), 0.0);
  Noise noise(song.seed);
  auto add = [&](double start, double dur, const std::function<double(double)>& voice) {
    size_t a = size_t(start * rate), n = size_t(dur * rate);
    for (size_t i = 0; i < n; ++i) {
      // Tails past the end wrap to the start: the loop continues seamlessly.
      size_t k = (a + i) % out.size();
      out[k] += voice(double(i) / rate);
    }
  };
  for (int b = 0; b < song.bars; ++b) {
    const auto& chord = song.chords[size_t(b) % song.chords.size()];
    const double t0 = b * bar;
    // Pad: detuned triangle-ish partials, slow attack.
    for (int note : chord)
      add(t0, bar + 0.3, [&, note](double t) {
        double f = Midi(note);
        double env = std::min(1.0, t / 0.35) * (t > bar ? std::exp(-(t - bar) / 0.1) : 1.0);
        return 0.07 * env *
               (std::sin(2 * kPi * f * t) + 0.3 * std::sin(2 * kPi * f * 1.003 * 2 * t) +
                0.15 * std::sin(2 * kPi * f * 0.997 * t));
      });
    // Bass on the beats.
    for (int q = 0; q < 4; ++q) {
      double f = Midi(chord[0] - 24 + (q == 3 ? 7 : 0));
      add(t0 + q * beat, beat * 0.9, [&, f](double t) {
        double env = std::min(1.0, t / 0.01) * std::exp(-t / 0.35);
        return 0.22 * env * (std::sin(2 * kPi * f * t) + 0.25 * std::sin(4 * kPi * f * t));
      });
    }
    // Arpeggio in sixteenths over the chord.
    if (song.arpLevel > 0)
      for (int s = 0; s < 16; ++s) {
        int note = chord[size_t(s % 3)] + 12 * ((s / 3) % 2);
        add(t0 + s * beat / 4, beat / 4 + 0.2,
            [&, note](double t) { return song.arpLevel * 0.12 * Bell(t, Midi(note), 0.12); });
      }
    // Drums: kick on 1 and 3 (and the "and" of 4), snare on 2 and 4, hats in eighths.
    if (song.drums > 0)
      for (int s = 0; s < 16; ++s) {
        double at = t0 + s * beat / 4;
        if (s == 0 || s == 8 || s == 14)
          add(at, 0.3, [&](double t) {
            double f = 50 + 90 * std::exp(-t / 0.03);
            return song.drums * 0.5 * std::sin(2 * kPi * f * t) * std::exp(-t / 0.12);
          });
        if (s == 4 || s == 12)
          add(at, 0.25, [&](double t) {
            return song.drums * (0.22 * noise.Next() * std::exp(-t / 0.06) +
                                 0.12 * std::sin(2 * kPi * 190 * t) * std::exp(-t / 0.05));
          });
        if (s % 2 == 0) {
          HighPass hp(6000, rate);
          add(at, 0.06,
              [&, hp](double t) mutable { return song.drums * 0.06 * hp(noise.Next()) * std::exp(-t / 0.018); });
        }
      }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: nubra-soundgen DATA_DIR\n");
    return 2;
  }
  const std::filesystem::path dir = std::filesystem::path(argv[1]) / "audio";
  bool ok = true;
  auto sfx = [&](const std::string& name, std::vector<double> s, double peak, bool loop = false) {
    ok &= Write(dir / "sfx" / (name + ".wav"), std::move(s), kRate, peak, loop);
  };

  // Engine: a 1 s loop of a four-cylinder burble at 50 Hz (firing pulses at 100 Hz) with
  // whole cycles of every partial, softened by a low-pass. Played faster as the car speeds up.
  {
    Noise n(7);
    LowPass lp(900, kRate), rumble(120, kRate);
    sfx("engine_loop",
        RenderLoop(1.0, kRate,
                   [&](double t, size_t) {
                     double v = 0;
                     for (int h = 1; h <= 8; ++h) v += std::sin(2 * kPi * 50 * h * t) / h * (h % 2 ? 1.0 : 0.6);
                     double pulse = 0.6 + 0.4 * std::sin(2 * kPi * 100 * t);
                     return lp(v * pulse) + 0.25 * rumble(n.Next());
                   }),
        0.55, true);
  }
  // Skid: a 0.8 s loop of filtered tyre noise with a soft squeal that wavers.
  {
    Noise n(11);
    LowPass lp(2600, kRate);
    HighPass hp(700, kRate);
    sfx("skid_loop",
        RenderLoop(0.8, kRate,
                   [&](double t, size_t) {
                     double squeal = std::sin(2 * kPi * (1250 * t + 15 * std::sin(2 * kPi * 5 * t) / (2 * kPi * 5)));
                     return 0.6 * hp(lp(n.Next())) + 0.25 * squeal;
                   }),
        0.4, true);
  }
  // Crash: a low thump, a burst of noise and a few metallic partials.
  {
    Noise n(13);
    LowPass lp(1800, kRate);
    sfx("crash",
        Render(0.8, kRate,
               [&](double t, size_t) {
                 double thump =
                     std::sin(2 * kPi * (45 * t + 60 * (1 - std::exp(-t / 0.05)) * 0.05)) * std::exp(-t / 0.18);
                 double crunch = lp(n.Next()) * Env(t, 0.002, 0.12);
                 double metal = (std::sin(2 * kPi * 431 * t) + 0.7 * std::sin(2 * kPi * 1123 * t) +
                                 0.5 * std::sin(2 * kPi * 1871 * t)) *
                                std::exp(-t / 0.22) * 0.25;
                 return thump + 0.8 * crunch + metal;
               }),
        0.8);
  }
  // Pedestrian hit: a soft cartoon bonk, a dull thud and a rising "boing".
  {
    LowPass lp(700, kRate);
    Noise n(17);
    sfx("pedestrian_hit",
        Render(0.3, kRate,
               [&](double t, size_t) {
                 double f = 140 + 260 * std::exp(-t / 0.04);
                 return std::sin(2 * kPi * f * t) * Env(t, 0.002, 0.08) + 0.4 * lp(n.Next()) * Env(t, 0.001, 0.03) +
                        0.2 * Bell(t - 0.03, 660, 0.06);
               }),
        0.6);
  }
  // Coin: two bright bell notes a fourth apart.
  sfx("coin",
      Render(0.45, kRate, [&](double t, size_t) { return Bell(t, Midi(83), 0.08) + Bell(t - 0.07, Midi(88), 0.18); }),
      0.5);
  // Bill reaching the counter: a paper flick with a soft tick.
  {
    Noise n(19);
    HighPass hp(2500, kRate);
    sfx("bill",
        Render(0.14, kRate,
               [&](double t, size_t) {
                 return 0.5 * hp(n.Next()) * Env(t, 0.004, 0.025) + 0.4 * Bell(t - 0.01, Midi(91), 0.03);
               }),
        0.35);
  }
  // Key: a sparkling upward arpeggio.
  sfx("key",
      Render(0.9, kRate,
             [&](double t, size_t) {
               double v = 0;
               int notes[] = {84, 88, 91, 96};
               for (int i = 0; i < 4; ++i) v += Bell(t - i * 0.07, Midi(notes[i]), 0.25);
               return v;
             }),
      0.5);
  // Siren: a 2 s two-tone wail whose pitch swings around 800 Hz once a second; the
  // phase gains whole cycles over the loop. Rounded partials keep it from being shrill.
  {
    double phase = 0;
    sfx("siren_loop",
        RenderLoop(2.0, kRate,
                   [&](double t, size_t) {
                     double f = 800 + 150 * std::sin(2 * kPi * t);
                     phase += f / kRate;
                     double p = 2 * kPi * phase;
                     return std::sin(p) + 0.2 * std::sin(3 * p) + 0.08 * std::sin(5 * p);
                   }),
        0.35, true);
  }
  // Helicopter: twelve rotor beats a second over a low turbine hum.
  {
    Noise n(23);
    LowPass lp(350, kRate);
    sfx("helicopter_loop",
        RenderLoop(1.0, kRate,
                   [&](double t, size_t) {
                     double beat = std::fmod(t * 12, 1.0);
                     return lp(n.Next()) * 2.5 * std::exp(-beat * 7) + 0.25 * std::sin(2 * kPi * 40 * t) +
                            0.08 * std::sin(2 * kPi * 880 * t);
                   }),
        0.5, true);
  }
  // Panel whoosh: noise through a band that sweeps up, swelling and fading.
  {
    Noise n(29);
    double lowState = 0, bandState = 0;
    sfx("whoosh",
        Render(0.38, kRate,
               [&](double t, size_t) {
                 double f = 300 + 2600 * (t / 0.38);
                 double a = 2 * std::sin(kPi * f / kRate);
                 // A state-variable band-pass.
                 double high = n.Next() - lowState - 0.5 * bandState;
                 bandState += a * high;
                 lowState += a * bandState;
                 return bandState * std::sin(kPi * t / 0.38);
               }),
        0.45);
  }
  // Needle tick and payout tick: short, round ticks.
  sfx("needle_tick",
      Render(0.05, kRate, [&](double t, size_t) { return std::sin(2 * kPi * 1900 * t) * Env(t, 0.0008, 0.008); }),
      0.35);
  sfx("payout_tick", Render(0.09, kRate, [&](double t, size_t) { return Bell(t, Midi(95), 0.025); }), 0.35);
  // Fever burst: a rising shimmer under a major chord stab.
  sfx("fever",
      Render(1.2, kRate,
             [&](double t, size_t) {
               double v = 0;
               for (int note : {72, 76, 79, 84}) v += Bell(t - 0.05, Midi(note), 0.4);
               double rise = std::sin(2 * kPi * (400 * t + 900 * t * t)) * Env(t, 0.2, 0.25) * 0.3;
               return v + rise;
             }),
      0.5);

  // Music: a calm menu loop (I-vi-IV-V at 100 bpm) and a driving play loop (vi-IV-I-V at 128).
  ok &= Write(dir / "music" / "menu_loop.wav",
              RenderSong({100, {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}}, 8, 0.45, 0.8, 31}, kMusicRate),
              kMusicRate, 0.5, true);
  ok &= Write(dir / "music" / "play_loop.wav",
              RenderSong({128, {{57, 60, 64}, {53, 57, 60}, {60, 64, 67}, {55, 59, 62}}, 8, 1.0, 1.0, 37}, kMusicRate),
              kMusicRate, 0.55, true);
  std::printf("%s the sounds under %s\n", ok ? "wrote" : "FAILED to write", dir.string().c_str());
  return ok ? 0 : 1;
}
