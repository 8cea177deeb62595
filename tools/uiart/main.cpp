// Draws the UI's sprite atlas (rounded panels, buttons, pills, icons for money, gems,
// keys, video, settings, the spinner and the shine streak) from simple shapes with
// anti-aliased distance fields, and synthesises the click sound. Writes
// <data>/ui/atlas.png, <data>/ui/sprites.json and <data>/ui/sounds/click.wav.
//   nubra-uiart DATA_DIR
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/render/Renderer.h"
#include "tools/soundgen/WavFile.h"
#include "tools/uiart/Paint.h"
#include "tools/uiart/SpriteSheet.h"

namespace {

using namespace Art;

constexpr int kAtlasW = 1024, kAtlasH = 512, kCell = 128, kPad = 4, kSize = kCell - 2 * kPad;

using Entry = SpriteEntry;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: nubra-uiart DATA_DIR\n");
    return 2;
  }
  std::filesystem::path data = argv[1];
  Canvas c(kAtlasW, kAtlasH, kCell, kPad);
  std::vector<Entry> entries;
  int slot = 0;
  auto next = [&](const std::string& name, int border) {
    int x = (slot % (kAtlasW / kCell)) * kCell, y = (slot / (kAtlasW / kCell)) * kCell;
    ++slot;
    entries.push_back({name, x, y, border});
    return std::pair{x, y};
  };
  const float m = kSize * 0.5f;  // middle
  auto cover = [](auto f) { return [f](float x, float y) { return Cover(f(x, y)); }; };
  auto solid = [](RGBA col) { return [col](float, float) { return col; }; };

  // Panel: white rounded rectangle (tinted by the image colour), nine-slice.
  {
    auto [x, y] = next("panel", 40);
    c.Paint(x, y, cover([&](float px, float py) { return RoundRect(px, py, m, m, m - 1, m - 1, 34); }),
            solid(Solid(1, 1, 1)));
  }
  // Button: rounded, lighter at the top, a darker lip at the bottom for depth.
  {
    auto [x, y] = next("button", 40);
    c.Paint(x, y, cover([&](float px, float py) { return RoundRect(px, py, m, m, m - 1, m - 1, 30); }),
            [&](float, float py) {
              return py > kSize - 12 ? Solid(0.72f, 0.72f, 0.72f)
                                     : Mix(Solid(1, 1, 1), Solid(0.9f, 0.9f, 0.9f), py / kSize);
            });
    c.Paint(x, y, cover([&](float px, float py) { return RoundRect(px, py, m, m - 10, m - 8, 10, 8); }),
            solid(Solid(1, 1, 1, 0.35f)));
  }
  // Pill: fully round ends, nine-slice (counters, badges).
  {
    auto [x, y] = next("pill", 56);
    c.Paint(x, y, cover([&](float px, float py) { return RoundRect(px, py, m, m, m - 1, 36, 36); }),
            solid(Solid(1, 1, 1)));
  }
  // Soft shadow under panels.
  {
    auto [x, y] = next("shadow", 52);
    c.Paint(
        x, y,
        [&](float px, float py) {
          return std::clamp(-RoundRect(px, py, m, m, m - 14, m - 14, 30) / 14.0f + 0.5f, 0.0f, 1.0f);
        },
        solid(Solid(0, 0, 0, 0.5f)));
  }
  // Disc.
  {
    auto [x, y] = next("circle", 0);
    c.Paint(x, y, cover([&](float px, float py) { return Circle(px, py, m, m, m - 1); }), solid(Solid(1, 1, 1)));
  }
  // Coin: gold disc, darker rim, embossed inner ring and a bright stripe.
  {
    auto [x, y] = next("icon_coin", 0);
    RGBA gold = Solid(1.0f, 0.78f, 0.18f), dark = Solid(0.86f, 0.55f, 0.08f), light = Solid(1.0f, 0.92f, 0.5f);
    c.Paint(x, y, cover([&](float px, float py) { return Circle(px, py, m, m, 56); }), solid(dark));
    c.Paint(x, y, cover([&](float px, float py) { return Circle(px, py, m, m - 3, 51); }), solid(gold));
    c.Paint(x, y, cover([&](float px, float py) { return std::abs(Circle(px, py, m, m - 3, 38)) - 3.5f; }),
            solid(dark));
    c.Paint(x, y, cover([&](float px, float py) { return RoundRect(px, py, m, m - 3, 9, 22, 4); }), solid(light));
    c.Paint(x, y, cover([&](float px, float py) { return Segment(px, py, m - 30, m - 30, m - 18, m - 40, 4); }),
            solid(Solid(1, 1, 1, 0.7f)));
  }
  // Gem: a cut diamond with lighter facets.
  {
    auto [x, y] = next("icon_gem", 0);
    std::vector<std::pair<float, float>> outline{
        {m - 52, m - 16}, {m - 30, m - 42}, {m + 30, m - 42}, {m + 52, m - 16}, {m, m + 52}};
    c.Paint(x, y, cover([&](float px, float py) { return Polygon(px, py, outline); }),
            solid(Solid(0.16f, 0.62f, 0.95f)));
    std::vector<std::pair<float, float>> top{{m - 52, m - 16}, {m - 30, m - 42}, {m + 30, m - 42}, {m + 52, m - 16}};
    c.Paint(x, y, cover([&](float px, float py) { return Polygon(px, py, top); }), solid(Solid(0.55f, 0.88f, 1.0f)));
    std::vector<std::pair<float, float>> facet{{m - 20, m - 16}, {m + 20, m - 16}, {m, m + 46}};
    c.Paint(x, y, cover([&](float px, float py) { return Polygon(px, py, facet); }), solid(Solid(0.35f, 0.78f, 1.0f)));
  }
  // Key: ring, shaft and two teeth, gold.
  {
    auto [x, y] = next("icon_key", 0);
    RGBA gold = Solid(1.0f, 0.76f, 0.2f);
    c.Paint(x, y, cover([&](float px, float py) { return std::abs(Circle(px, py, m - 26, m, 22)) - 8; }), solid(gold));
    c.Paint(x, y, cover([&](float px, float py) { return Segment(px, py, m - 4, m, m + 50, m, 7); }), solid(gold));
    c.Paint(x, y, cover([&](float px, float py) { return Segment(px, py, m + 34, m, m + 34, m + 20, 6); }),
            solid(gold));
    c.Paint(x, y, cover([&](float px, float py) { return Segment(px, py, m + 48, m, m + 48, m + 16, 6); }),
            solid(gold));
  }
  // Video: a rounded screen with a play triangle.
  {
    auto [x, y] = next("icon_video", 0);
    c.Paint(x, y, cover([&](float px, float py) { return RoundRect(px, py, m, m, 54, 40, 12); }),
            solid(Solid(1, 1, 1)));
    std::vector<std::pair<float, float>> tri{{m - 14, m - 22}, {m + 24, m}, {m - 14, m + 22}};
    c.Paint(x, y, cover([&](float px, float py) { return -Polygon(px, py, tri); }), solid(Solid(1, 1, 1)));
    c.Paint(x, y, cover([&](float px, float py) { return Polygon(px, py, tri); }), solid(Solid(0.95f, 0.3f, 0.35f)));
  }
  // Settings: a gear with eight teeth and a hole.
  {
    auto [x, y] = next("icon_settings", 0);
    auto gear = [&](float px, float py) {
      float d = Circle(px, py, m, m, 38);
      for (int k = 0; k < 8; ++k) {
        float a = float(k) * kPi / 4;
        float tx = m + std::cos(a) * 44, ty = m + std::sin(a) * 44;
        d = std::min(d, Segment(px, py, m + std::cos(a) * 30, m + std::sin(a) * 30, tx, ty, 9));
      }
      return std::max(d, -Circle(px, py, m, m, 16));
    };
    c.Paint(x, y, cover(gear), solid(Solid(1, 1, 1)));
  }
  // Play triangle with rounded corners.
  {
    auto [x, y] = next("icon_play", 0);
    std::vector<std::pair<float, float>> tri{{m - 26, m - 40}, {m + 40, m}, {m - 26, m + 40}};
    c.Paint(x, y, cover([&](float px, float py) { return Polygon(px, py, tri) - 6; }), solid(Solid(1, 1, 1)));
  }
  // Spinner: a ring whose alpha fades around.
  {
    auto [x, y] = next("spinner", 0);
    c.Paint(x, y, cover([&](float px, float py) { return std::abs(Circle(px, py, m, m, 44)) - 8; }),
            [&](float px, float py) {
              float a = std::atan2(py - m, px - m) / (2 * kPi) + 0.5f;
              return Solid(1, 1, 1, 0.15f + 0.85f * a);
            });
  }
  // Shine: a soft diagonal streak.
  {
    auto [x, y] = next("shine", 0);
    c.Paint(
        x, y,
        [&](float px, float py) {
          float d = std::abs((px - m) + (py - m) * 0.35f);
          return std::clamp(1.0f - d / 22.0f, 0.0f, 1.0f);
        },
        solid(Solid(1, 1, 1, 0.55f)));
  }
  // Vertical gradient for backdrops: opaque at the top, clear at the bottom.
  {
    auto [x, y] = next("gradient", 0);
    c.Paint(
        x, y, [](float, float) { return 1.0f; }, [&](float, float py) { return Solid(1, 1, 1, 1 - py / kSize); });
  }
  // Logo window of the screen transition: black everywhere except a rounded shield.
  {
    auto [x, y] = next("logo_window", 0);
    auto shield = [&](float px, float py) {
      float body = RoundRect(px, py, m, m - 10, 40, 34, 14);
      std::vector<std::pair<float, float>> tip{{m - 40, m + 10}, {m + 40, m + 10}, {m, m + 54}};
      return std::min(body, Polygon(px, py, tip) - 2);
    };
    c.Paint(
        x, y, [&](float px, float py) { return Cover(-shield(px, py)); }, solid(Solid(0, 0, 0)));
  }
  // Badge: a red disc with a white rim (notifications).
  {
    auto [x, y] = next("badge", 0);
    c.Paint(x, y, cover([&](float px, float py) { return Circle(px, py, m, m, 56); }), solid(Solid(1, 1, 1)));
    c.Paint(x, y, cover([&](float px, float py) { return Circle(px, py, m, m, 47); }),
            solid(Solid(0.92f, 0.22f, 0.25f)));
  }
  // Close cross.
  {
    auto [x, y] = next("icon_close", 0);
    c.Paint(x, y, cover([&](float px, float py) {
              return std::min(Segment(px, py, m - 30, m - 30, m + 30, m + 30, 9),
                              Segment(px, py, m - 30, m + 30, m + 30, m - 30, 9));
            }),
            solid(Solid(1, 1, 1)));
  }

  std::filesystem::create_directories(data / "ui" / "sounds");
  if (!WriteSpriteSheet(data / "ui", "atlas.png", "sprites.json", c, entries)) return 1;

  // Click: a short bright tick (two decaying partials and a breath of noise), 16-bit mono.
  const int rate = 44100, n = rate * 45 / 1000;
  std::vector<int16_t> samples(static_cast<size_t>(n));
  uint32_t noise = 12345;
  for (int i = 0; i < n; ++i) {
    float t = float(i) / float(rate);
    noise = noise * 1664525u + 1013904223u;
    float white = float(int32_t(noise >> 8) - (1 << 23)) / float(1 << 23);
    float v = 0.55f * std::sin(2 * kPi * 1750 * t) * std::exp(-t * 90) +
              0.25f * std::sin(2 * kPi * 3400 * t) * std::exp(-t * 160) + 0.08f * white * std::exp(-t * 300);
    float attack = std::min(1.0f, float(i) / 40.0f);
    samples[size_t(i)] = int16_t(std::clamp(v * attack, -1.0f, 1.0f) * 30000);
  }
  if (!Sound::WriteMonoWav16(data / "ui" / "sounds" / "click.wav", samples, rate)) return 1;
  std::printf("wrote %zu sprites and the click sound under %s\n", entries.size(), (data / "ui").string().c_str());
  return 0;
}
