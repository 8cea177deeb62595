// Draws the play screen's sprites (wanted star, skull, fever flame, money bill, gauge ring
// and glow, padlocks, the versus badge) into a second UI atlas. Writes
// <data>/ui/hud_atlas.png and <data>/ui/hud_sprites.json.
//   nubra-hudart DATA_DIR
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/render/Renderer.h"
#include "tools/uiart/Paint.h"
#include "tools/uiart/SpriteSheet.h"

namespace {

using namespace Art;

// Eight columns by two rows give 16 cells, each with a drawable area of 128 - 2 * 4 = 120 units.
constexpr int kAtlasW = 1024, kAtlasH = 256, kCell = 128, kPad = 4, kSize = kCell - 2 * kPad;

using Entry = SpriteEntry;

// A five-pointed star as the union of its points and its pentagon (each convex).
float Star(float x, float y, float cx, float cy, float outer, float inner) {
  std::vector<std::pair<float, float>> tips, valleys;
  // The first tip points straight up, as y grows downwards. Tips are 72 degrees apart, with each
  // valley 36 degrees after its tip.
  for (int k = 0; k < 5; ++k) {
    float a = -kPi / 2 + float(k) * 2 * kPi / 5;
    float b = a + kPi / 5;
    tips.push_back({cx + std::cos(a) * outer, cy + std::sin(a) * outer});
    valleys.push_back({cx + std::cos(b) * inner, cy + std::sin(b) * inner});
  }
  float d = Polygon(x, y, valleys);
  for (int k = 0; k < 5; ++k) {
    // Each point is a triangle between its neighbouring valleys; (k + 4) % 5 is the valley before
    // tip k, so tip 0 uses valley 4.
    std::vector<std::pair<float, float>> tri{valleys[size_t((k + 4) % 5)], tips[size_t(k)], valleys[size_t(k)]};
    // The minimum of two distances joins the shapes; a maximum would intersect them.
    d = std::min(d, Polygon(x, y, tri));
  }
  return d;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: nubra-hudart DATA_DIR\n");
    return 2;
  }
  std::filesystem::path data = argv[1];
  Canvas c(kAtlasW, kAtlasH, kCell, kPad);
  std::vector<Entry> entries;
  int slot = 0;
  // Hands out cells row by row, so the order of the blocks below fixes the atlas layout. The tenth
  // sprite, slot 9, lands at x = 128, y = 128. There is no bounds check: a seventeenth sprite
  // would need a taller atlas.
  auto next = [&](const std::string& name, int border) {
    int x = (slot % (kAtlasW / kCell)) * kCell, y = (slot / (kAtlasW / kCell)) * kCell;
    ++slot;
    entries.push_back({name, x, y, border});
    return std::pair{x, y};
  };
  // The centre of the drawable area, 60; the shapes below are placed relative to it.
  const float m = kSize * 0.5f;
  // Adapts a distance function, negative inside the shape, to the coverage function that Paint
  // takes.
  auto cover = [](auto f) { return [f](float x, float y) { return Cover(f(x, y)); }; };
  auto solid = [](RGBA col) { return [col](float, float) { return col; }; };

  // Star (tinted: gold when lit, slate when not): a light body, a brighter upper half and
  // a soft inner star for depth.
  {
    auto [x, y] = next("hud_star", 0);
    // The centre sits 4 units low because a star reaches further up than down: its top tip is at
    // 64 - 58 = 6 and its lower tips near 111.
    c.Paint(x, y, cover([&](float px, float py) { return Star(px, py, m, m + 4, 58, 25); }),
            solid(Solid(0.78f, 0.78f, 0.78f)));
    // The smaller star leaves the first layer showing as a rim, so the order of these paints
    // matters.
    c.Paint(x, y, cover([&](float px, float py) { return Star(px, py, m, m + 4, 50, 21); }),
            [&](float, float py) { return Mix(Solid(1, 1, 1), Solid(0.9f, 0.9f, 0.9f), py / kSize); });
    c.Paint(x, y, cover([&](float px, float py) { return Star(px, py, m, m + 4, 24, 10); }),
            solid(Solid(1, 1, 1, 0.6f)));
  }
  // Skull: cranium and jaw in bone white, dark eyes and nose.
  {
    auto [x, y] = next("hud_skull", 0);
    RGBA bone = Solid(0.98f, 0.97f, 0.93f), dark = Solid(0.1f, 0.1f, 0.16f);
    auto skull = [&](float px, float py) {
      // The cranium spans y 6 to 94 and the jaw 74 to 114; the overlap merges them into one
      // outline.
      return std::min(Circle(px, py, m, m - 10, 44), RoundRect(px, py, m, m + 34, 26, 20, 8));
    };
    c.Paint(x, y, cover(skull), solid(bone));
    c.Paint(x, y, cover([&](float px, float py) { return Circle(px, py, m - 18, m - 4, 12); }), solid(dark));
    c.Paint(x, y, cover([&](float px, float py) { return Circle(px, py, m + 18, m - 4, 12); }), solid(dark));
    std::vector<std::pair<float, float>> nose{{m, m + 10}, {m + 7, m + 22}, {m - 7, m + 22}};
    c.Paint(x, y, cover([&](float px, float py) { return Polygon(px, py, nose); }), solid(dark));
    // Three dark lines at x = 49, 60 and 71 divide the jaw into teeth.
    for (int k = -1; k <= 1; ++k)
      c.Paint(x, y, cover([&](float px, float py) {
                return Segment(px, py, m + float(k) * 11, m + 38, m + float(k) * 11, m + 52, 2.2f);
              }),
              solid(dark));
  }
  // Fever flame: a teardrop of orange with a yellow heart.
  {
    auto [x, y] = next("hud_flame", 0);
    auto drop = [&](float px, float py, float s) {
      std::vector<std::pair<float, float>> tip{
          {m - 34 * s, m + 10 * s}, {m + 4 * s, m - 58 * s}, {m + 34 * s, m + 10 * s}};
      // The triangle's base corners lie about 34.9 * s from the circle's centre, inside its radius
      // of 36 * s, so they do not stick out of the round part. Keep that when changing the
      // proportions.
      return std::min(Circle(px, py, m, m + 18 * s, 36 * s), Polygon(px, py, tip));
    };
    c.Paint(x, y, cover([&](float px, float py) { return drop(px, py, 1.0f); }),
            [&](float, float py) { return Mix(Solid(1.0f, 0.3f, 0.12f), Solid(1.0f, 0.55f, 0.1f), py / kSize); });
    // Adding 10 to the sampled y moves the shape up by 10, not down.
    c.Paint(x, y, cover([&](float px, float py) { return drop(px, py + 10, 0.6f); }), solid(Solid(1.0f, 0.86f, 0.25f)));
    c.Paint(x, y, cover([&](float px, float py) { return drop(px, py + 20, 0.3f); }), solid(Solid(1, 0.98f, 0.8f)));
  }
  // Money bill: a green note with a lighter medallion and corner dots.
  {
    auto [x, y] = next("hud_bill", 0);
    RGBA dark = Solid(0.12f, 0.5f, 0.22f), body = Solid(0.36f, 0.78f, 0.4f), light = Solid(0.7f, 0.95f, 0.66f);
    c.Paint(x, y, cover([&](float px, float py) { return RoundRect(px, py, m, m, 58, 32, 6); }), solid(dark));
    c.Paint(x, y, cover([&](float px, float py) { return RoundRect(px, py, m, m, 53, 27, 4); }), solid(body));
    // Taking the absolute distance minus 1.2 keeps only a band 2.4 units wide around the outline.
    c.Paint(x, y, cover([&](float px, float py) { return std::abs(RoundRect(px, py, m, m, 46, 21, 3)) - 1.2f; }),
            solid(dark));
    c.Paint(x, y, cover([&](float px, float py) { return Circle(px, py, m, m, 15); }), solid(light));
    c.Paint(x, y, cover([&](float px, float py) { return std::abs(Circle(px, py, m, m, 9)) - 2.4f; }), solid(dark));
    for (float sx : {-1.0f, 1.0f})
      c.Paint(x, y, cover([&](float px, float py) { return Circle(px, py, m + sx * 36, m, 6); }), solid(light));
  }
  // Gauge ring (radial fills and backs), white.
  {
    auto [x, y] = next("hud_ring", 0);
    // The band runs from radius 41 to 59, just inside the 60 available.
    c.Paint(x, y, cover([&](float px, float py) { return std::abs(Circle(px, py, m, m, 50)) - 9; }),
            solid(Solid(1, 1, 1)));
  }
  // Soft glow, white, fading out from the centre.
  {
    auto [x, y] = next("hud_glow", 0);
    c.Paint(
        x, y,
        [&](float px, float py) {
          // The clamp is needed outside the circle: in a corner d is about 1.44, and 1 - d turns
          // negative.
          float d = std::hypot(px - m, py - m) / (m - 1);
          return std::clamp(1.0f - d, 0.0f, 1.0f);
        },
        [&](float px, float py) {
          // Squaring makes the alpha positive again beyond the circle, so only the zero coverage
          // keeps the corners empty.
          float d = std::hypot(px - m, py - m) / (m - 1);
          return Solid(1, 1, 1, (1 - d) * (1 - d));
        });
  }
  // Padlocks, closed and open, white.
  for (int open = 0; open < 2; ++open) {
    auto [x, y] = next(open ? "hud_unlock" : "hud_lock", 0);
    // Opening moves the shackle's centre from (60, 50) to (82, 36).
    float lift = open ? 14.0f : 0.0f, shift = open ? 22.0f : 0.0f;
    c.Paint(x, y, cover([&](float px, float py) {
              float ring = std::abs(Circle(px, py, m + shift, m - 10 - lift, 24)) - 7;
              // The maximum cuts the ring to its upper part, above y = 58 when closed and y = 38
              // when open.
              return std::max(ring, py - (m - 10 - lift + (open ? 2.0f : 8.0f)));
            }),
            solid(Solid(0.86f, 0.86f, 0.9f)));
    if (!open)
      c.Paint(x, y, cover([&](float px, float py) {
                // Straight legs at x = 36 and 84 continue the ring, whose middle radius is 24,
                // down into the body.
                return std::min(Segment(px, py, m - 24, m - 10, m - 24, m + 4, 7),
                                Segment(px, py, m + 24, m - 10, m + 24, m + 4, 7));
              }),
              solid(Solid(0.86f, 0.86f, 0.9f)));
    else
      c.Paint(x, y, cover([&](float px, float py) { return Segment(px, py, m + 46, m - 22, m + 46, m, 7); }),
              solid(Solid(0.86f, 0.86f, 0.9f)));
    // Painted after the shackle so that the body, whose top is at y = 50, covers the ends of the
    // closed legs.
    c.Paint(x, y, cover([&](float px, float py) { return RoundRect(px, py, m, m + 20, 38, 30, 8); }),
            [&](float, float py) { return Mix(Solid(1, 1, 1), Solid(0.82f, 0.82f, 0.86f), py / kSize); });
    // The keyhole joins a round hole to a slot that starts inside it.
    c.Paint(x, y, cover([&](float px, float py) {
              return std::min(Circle(px, py, m, m + 14, 7), Segment(px, py, m, m + 16, m, m + 32, 3.5f));
            }),
            solid(Solid(0.2f, 0.22f, 0.3f)));
  }
  // Versus badge: a red-orange disc with a white rim.
  {
    auto [x, y] = next("hud_vs", 0);
    c.Paint(x, y, cover([&](float px, float py) { return Circle(px, py, m, m, 56); }), solid(Solid(1, 1, 1)));
    // Radius 48 over 56 leaves a white rim 8 units wide.
    c.Paint(x, y, cover([&](float px, float py) { return Circle(px, py, m, m, 48); }),
            [&](float, float py) { return Mix(Solid(1.0f, 0.55f, 0.15f), Solid(0.9f, 0.15f, 0.25f), py / kSize); });
  }
  // Bar: a rounded bar filling its cell (nine-slice), lighter at the top with a highlight
  // strip, white.
  {
    // The corners end 1 + 28 = 29 units from the edge, within the border of 30, so nine-slice
    // stretching leaves the curves alone. Raise the border if the radius grows.
    auto [x, y] = next("hud_bar", 30);
    c.Paint(x, y, cover([&](float px, float py) { return RoundRect(px, py, m, m, m - 1, m - 1, 28); }),
            [&](float, float py) { return Mix(Solid(1, 1, 1), Solid(0.8f, 0.8f, 0.8f), py / kSize); });
    c.Paint(x, y, cover([&](float px, float py) { return RoundRect(px, py, m, 22, m - 14, 8, 8); }),
            solid(Solid(1, 1, 1, 0.45f)));
  }

  // The sheet is written only after all cells are painted; a failed write exits with 1, wrong
  // usage with 2.
  if (!WriteSpriteSheet(data / "ui", "hud_atlas.png", "hud_sprites.json", c, entries)) return 1;
  std::printf("wrote %zu sprites under %s\n", entries.size(), (data / "ui").string().c_str());
  return 0;
}
