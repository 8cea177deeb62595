// Draws the progression screens' sheet (data/ui/skins_atlas.png, skins_sprites.json): the
// icons of every car skin, wheel set and trail, drawn from the content's own colours
// (data/ui/skin_icons.json, written by tools/uigen/skins.py), shop tab icons, chests, cards,
// toggles and the small glyphs of the shop and popups. The sheet loads after the panels'
// one, so the content icons here are the ones shown.
//   nubra-skinart DATA_DIR

#include <algorithm>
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

// A sprite is painted in its own 120 by 120 space (128 less 4 of padding on each side), so the
// shapes below use coordinates from 0 to 120. The sheet holds 8 by 8 = 64 cells. The fixed sprites
// take 21, which leaves 43 for cars, wheels and trails together.
constexpr int kAtlasW = 1024, kAtlasH = 1024, kCell = 128, kPad = 4, kSize = kCell - 2 * kPad;

using Entry = SpriteEntry;

// Needs an array of at least three numbers. Alpha comes from the argument, and a fourth element
// would be ignored.
RGBA Col(const nlohmann::json& j, float a = 1) {
  return Solid(j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), a);
}
RGBA Darker(RGBA c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
// The white carries c's own alpha, so the mix moves only the colour: a channel of 0.4 with k =
// 0.25 becomes 0.55.
RGBA Lighter(RGBA c, float k) { return Mix(c, Solid(1, 1, 1, c.a), k); }

using Shape = std::function<float(float, float)>;

// Ties the canvas to one cell, so drawing code works in sprite coordinates. Calls layer over each
// other: whatever is filled later covers what is already there. The canvas is held by reference
// and must outlive the painter.
struct Painter {
  Canvas& c;
  int x, y;
  // `d` is a signed distance, negative inside. Cover makes it 1 from half a pixel inside, 0.5 on
  // the edge and 0 from half a pixel outside, which gives a one-pixel soft edge. The alpha of
  // `col` multiplies that.
  void Fill(const Shape& d, RGBA col) const {
    c.Paint(
        x, y, [d](float px, float py) { return Cover(d(px, py)); }, [col](float, float) { return col; });
  }
  // Vertical shading from `top` to `bottom` over the sprite's height.
  void Shade(const Shape& d, RGBA top, RGBA bottom) const {
    // The blend runs over all 120 pixels, not over the shape's own height. A car body from y = 71
    // to 92 therefore shows only the part from about 0.59 to 0.77, and never reaches either end
    // colour.
    c.Paint(
        x, y, [d](float px, float py) { return Cover(d(px, py)); },
        [top, bottom](float, float py) { return Mix(top, bottom, py / float(kSize)); });
  }
  // An outline ring of `w` pixels around the shape.
  void Outline(const Shape& d, float w, RGBA col) const {
    // The ring straddles the shape's edge, half inside and half outside: w = 10 reaches 5 pixels
    // each way. Leave that room before the sprite's border.
    Fill([d, w](float px, float py) { return std::abs(d(px, py)) - w * 0.5f; }, col);
  }
};

// Middle of the sprite, 60. Being a namespace constant, it can be used in the lambdas below
// without a capture.
const float M = kSize * 0.5f;

// --- Cars, seen from the side, facing right --------------------------------------------------

void Car(const Painter& p, RGBA body, RGBA cabin, const std::string& shape) {
  // Paints from back to front: shadow, cabin, body, details, lights, wheels. A shape name that no
  // branch tests for, such as "coupe", gets the default cabin and no details.
  bool monster = shape == "monster";
  float ground = monster ? 104 : 96;
  float wheelR = monster ? 19 : 12.5f;
  float bodyY = monster ? 66 : 74, bodyH = 15;
  // Wheels are placed up from the ground so that tyres of either size touch it: 96 - 12.5 = 83.5,
  // or 104 - 19 = 85 for the monster.
  float wheelY = ground - wheelR;
  RGBA outline = Solid(0.04f, 0.04f, 0.08f, 0.9f);
  // Shadow on the ground.
  p.Fill([=](float x, float y) { return RoundRect(x, y, M, ground + 2, 52, 4, 4); }, Solid(0, 0, 0, 0.25f));
  // Cabin.
  float cabFront = 80, cabBack = 30, cabTop = bodyY - 28;
  // The car faces right, so a larger x is nearer the front. The pickup's cabin starts at 58
  // instead of 30 to leave room behind it for the bed.
  if (shape == "pickup") {
    cabBack = 58;
    cabFront = 88;
  } else if (shape == "muscle") {
    cabTop = bodyY - 20;
    cabBack = 34;
    cabFront = 76;
  } else if (shape == "hearse") {
    cabBack = 12;
    cabFront = 84;
    cabTop = bodyY - 30;
  }
  // Points go clockwise as seen on screen, here (30, 74), (36, 46), (68, 46), (80, 74) by default.
  // Polygon takes a point as inside when no cross product is negative. With y down, the reverse
  // order would turn the interior into outside and leave only a faint edge line. The other
  // polygons here follow the same order.
  std::vector<std::pair<float, float>> cab = {
      {cabBack, bodyY}, {cabBack + 6, cabTop}, {cabFront - 12, cabTop}, {cabFront, bodyY}};
  Shape cabShape = [cab](float x, float y) { return Polygon(x, y, cab); };
  // Subtracting 2.5 from the distance grows the shape by that many pixels all round. Painted
  // first, it shows only as a rim once the cabin covers its middle.
  p.Fill([cabShape](float x, float y) { return cabShape(x, y) - 2.5f; }, outline);
  p.Shade(cabShape, Lighter(cabin, 0.15f), cabin);
  // Windows.
  std::vector<std::pair<float, float>> win = {
      {cabBack + 6, bodyY - 3}, {cabBack + 10, cabTop + 5}, {cabFront - 14, cabTop + 5}, {cabFront - 5, bodyY - 3}};
  RGBA glass = shape == "hearse" ? Solid(0.42f, 0.06f, 0.3f) : Solid(0.55f, 0.8f, 0.98f);
  p.Shade([win](float x, float y) { return Polygon(x, y, win); }, Lighter(glass, 0.35f), glass);
  // Splits the single window polygon into two panes, so it has to be painted after the glass. The
  // police lights are centred on the same x.
  float pillar = (cabBack + cabFront) * 0.5f + 2;
  p.Fill([=](float x, float y) { return RoundRect(x, y, pillar, (bodyY + cabTop) * 0.5f, 2, 14, 1); }, cabin);
  // Body.
  float left = 8, right = 112;
  if (shape == "hearse") left = 4;
  // The extra 3 in the half height lifts the top to bodyY - 3, so the body covers the lower edge
  // of the cabin and its outline.
  Shape bodyShape = [=](float x, float y) {
    return RoundRect(x, y, (left + right) * 0.5f, bodyY + bodyH * 0.5f, (right - left) * 0.5f, bodyH * 0.5f + 3, 8);
  };
  p.Fill([bodyShape](float x, float y) { return bodyShape(x, y) - 2.5f; }, outline);
  p.Shade(bodyShape, Lighter(body, 0.25f), Darker(body, 0.8f));
  // Details by shape.
  if (shape == "taxi") {
    p.Fill([=](float x, float y) { return RoundRect(x, y, (cabBack + cabFront) * 0.5f, cabTop - 5, 12, 5, 2); },
           Solid(1, 1, 0.85f));
    // Only even steps are painted, at x = 24, 43, 62 and 81: squares 9 wide with gaps of 10.
    for (int i = 0; i < 8; ++i)
      if (i % 2 == 0)
        p.Fill([=](float x, float y) { return RoundRect(x, y, 24 + i * 9.5f, bodyY + 8, 4.5f, 3, 0); },
               Solid(0.08f, 0.08f, 0.08f));
  } else if (shape == "pickup") {
    // Spans x = 10 to 54 and so stops short of the cabin at 58. The load is painted afterwards and
    // overlaps the top of this side wall.
    p.Fill([=](float x, float y) { return RoundRect(x, y, 32, bodyY - 5, 22, 5, 2); }, Darker(body, 0.7f));
    p.Fill([=](float x, float y) { return RoundRect(x, y, 30, bodyY - 11, 10, 6, 1); }, Solid(0.62f, 0.43f, 0.22f));
  } else if (shape == "police") {
    // With the default cabin, pillar is 57, so the lamps cover 44 to 56 and 58 to 70, with 2
    // pixels between them.
    p.Fill([=](float x, float y) { return RoundRect(x, y, pillar - 7, cabTop - 4, 6, 4, 2); }, Solid(1, 0.15f, 0.15f));
    p.Fill([=](float x, float y) { return RoundRect(x, y, pillar + 7, cabTop - 4, 6, 4, 2); }, Solid(0.2f, 0.4f, 1));
    p.Fill([=](float x, float y) { return RoundRect(x, y, M, bodyY + 8, 34, 3, 1); }, Solid(0.1f, 0.12f, 0.2f));
  } else if (shape == "muscle") {
    p.Fill([=](float x, float y) { return RoundRect(x, y, M, bodyY + 5, 50, 2.2f, 1); }, Solid(0.06f, 0.06f, 0.07f));
    p.Fill([=](float x, float y) { return RoundRect(x, y, M, bodyY + 10, 50, 2.2f, 1); }, Solid(0.06f, 0.06f, 0.07f));
    p.Fill([=](float x, float y) { return RoundRect(x, y, 12, bodyY - 6, 7, 2.5f, 1); }, Solid(0.06f, 0.06f, 0.07f));
  } else if (shape == "hearse") {
    p.Fill([=](float x, float y) { return RoundRect(x, y, M, bodyY + 4, 50, 1.5f, 1); }, Solid(0.85f, 0.85f, 0.9f));
  } else if (shape == "monster") {
    p.Fill([=](float x, float y) { return RoundRect(x, y, 40, cabTop - 5, 14, 2.5f, 1); }, Solid(0.95f, 0.9f, 0.2f));
  }
  // Lights.
  p.Fill([=](float x, float y) { return RoundRect(x, y, right - 3, bodyY + 5, 3, 3, 1.5f); }, Solid(1, 0.95f, 0.65f));
  // Both lights are placed from left and right, so they end flush with the body, also on the
  // longer hearse.
  p.Fill([=](float x, float y) { return RoundRect(x, y, left + 3, bodyY + 5, 3, 3, 1.5f); }, Solid(1, 0.2f, 0.15f));
  // Wheels.
  for (float wx : {30.0f, 90.0f}) {
    // Wheels come last because they overlap the body's lower edge. The axles stay at 30 and 90 for
    // every shape, and even the monster's radius of 21 with outline leaves a gap between them.
    p.Fill([=](float x, float y) { return Circle(x, y, wx, wheelY, wheelR + 2); }, outline);
    p.Fill([=](float x, float y) { return Circle(x, y, wx, wheelY, wheelR); }, Solid(0.12f, 0.12f, 0.14f));
    p.Fill([=](float x, float y) { return Circle(x, y, wx, wheelY, wheelR * 0.5f); }, Solid(0.75f, 0.77f, 0.8f));
  }
}

// --- Wheels, rim facing -------------------------------------------------------------------------

void Wheel(const Painter& p, RGBA tyre, RGBA rim, const std::string& style) {
  // Teeth go under the tyre: their bases at radius 44 vanish beneath the disc of 46, and 8 pixels
  // of each tip show. The uneven offsets, 0.3 and 0.15, make the teeth lean. Together they span
  // 0.45 radians against a step of 0.39, so neighbouring bases overlap.
  if (style == "saw") {
    for (int i = 0; i < 16; ++i) {
      float a = float(i) * 2 * kPi / 16;
      float tx = M + std::cos(a) * 54, ty = M + std::sin(a) * 54;
      float bx = M + std::cos(a + 0.3f) * 44, by = M + std::sin(a + 0.3f) * 44;
      float cx = M + std::cos(a - 0.15f) * 44, cy = M + std::sin(a - 0.15f) * 44;
      p.Fill(
          [=](float x, float y) {
            return Polygon(x, y, {{cx, cy}, {tx, ty}, {bx, by}});
          },
          Solid(0.85f, 0.86f, 0.9f));
    }
  }
  if (style == "spikes")
    for (int i = 0; i < 10; ++i) {
      // These are symmetric and narrower than their step (0.36 of 0.63 radians), so they stand
      // apart. Tips at 58 stay within the sprite's half width of 60.
      float a = float(i) * 2 * kPi / 10;
      float tx = M + std::cos(a) * 58, ty = M + std::sin(a) * 58;
      float bx = M + std::cos(a + 0.18f) * 42, by = M + std::sin(a + 0.18f) * 42;
      float cx = M + std::cos(a - 0.18f) * 42, cy = M + std::sin(a - 0.18f) * 42;
      p.Fill(
          [=](float x, float y) {
            return Polygon(x, y, {{cx, cy}, {tx, ty}, {bx, by}});
          },
          Solid(0.8f, 0.82f, 0.88f));
    }
  // The tyre disc is 3 pixels smaller, which leaves this one visible as the outline.
  p.Fill([](float x, float y) { return Circle(x, y, M, M, 46); }, Solid(0.03f, 0.03f, 0.05f));
  p.Fill([](float x, float y) { return Circle(x, y, M, M, 43); }, tyre);
  // Tread notches.
  for (int i = 0; i < 16; ++i) {
    float a = float(i) * 2 * kPi / 16;
    p.Fill(
        [=](float x, float y) {
          return Segment(x, y, M + std::cos(a) * 38, M + std::sin(a) * 38, M + std::cos(a) * 44, M + std::sin(a) * 44,
                         2.2f);
        },
        Lighter(tyre, 0.2f));
  }
  p.Shade([](float x, float y) { return Circle(x, y, M, M, 29); }, Lighter(rim, 0.35f), Darker(rim, 0.8f));
  for (int i = 0; i < 5; ++i) {
    // The quarter turn back points the first spoke straight up, since y grows downwards. With its
    // round cap a spoke reaches 24 + 4 = 28, just inside the rim's 29.
    float a = float(i) * 2 * kPi / 5 - kPi / 2;
    p.Fill([=](float x, float y) { return Segment(x, y, M, M, M + std::cos(a) * 24, M + std::sin(a) * 24, 4); },
           Darker(rim, 0.6f));
  }
  // The hub covers the place where the five spokes meet.
  p.Fill([](float x, float y) { return Circle(x, y, M, M, 9); },
         style == "gold" ? Solid(1, 0.95f, 0.6f) : Solid(0.25f, 0.25f, 0.28f));
  if (style == "gold") p.Fill([](float x, float y) { return Circle(x, y, M - 10, M - 12, 6); }, Solid(1, 1, 1, 0.7f));
}

// --- Trails -------------------------------------------------------------------------------------

void Trail(const Painter& p, const nlohmann::json& colours) {
  // The data picks the drawing: null gives the crossed ring, more than two colours give arcs, and
  // otherwise the first two colours make smoke or a flame. An array must therefore hold at least
  // two colours.
  if (colours.is_null()) {
    // No trail: an empty ring crossed out.
    p.Outline([](float x, float y) { return Circle(x, y, M, M, 38); }, 9, Solid(0.85f, 0.87f, 0.95f));
    // The ends lie 27 × √2, about 38, from the middle, which is the ring's own centre line.
    p.Fill([](float x, float y) { return Segment(x, y, M - 27, M + 27, M + 27, M - 27, 4.5f); },
           Solid(0.85f, 0.87f, 0.95f));
    return;
  }
  size_t n = colours.size();
  if (n > 2) {
    // Rainbow arcs.
    for (size_t i = 0; i < n; ++i) {
      // Each band is 8 wide and the radius drops by 8, so bands touch without a gap: 48 to 56,
      // then 40 to 48. A seventh colour has r = 4 and fills the centre.
      float r = 52 - float(i) * 8;
      RGBA c = Col(colours[i]);
      p.Fill(
          [=](float x, float y) {
            // Distance to a ring around (60, 92). Taking the larger of it and y - 92 cuts away
            // everything below that line, so the arcs end flat.
            float d = std::abs(std::hypot(x - M, y - 92) - r) - 4;
            return y > 92 ? std::max(d, y - 92) : d;
          },
          c);
    }
    // The two puffs are painted over the arcs to cover part of their cut ends.
    p.Fill([](float x, float y) { return Circle(x, y, 26, 94, 12); }, Solid(1, 1, 1, 0.95f));
    p.Fill([](float x, float y) { return Circle(x, y, 98, 94, 12); }, Solid(1, 1, 1, 0.95f));
    return;
  }
  RGBA a = Col(colours[0]), b = Col(colours[1]);
  // Smoke is grey, light or dark; anything coloured burns.
  bool smoke = std::max({a.r, a.g, a.b}) - std::min({a.r, a.g, a.b}) < 0.15f;
  // Only the first colour is tested, and the puffs use only that one. With (0.8, 0.8, 0.85) the
  // spread is 0.05, so it counts as grey.
  if (smoke) {
    // Each row is centre x, centre y and radius. Later puffs overlap earlier ones, and lower ones
    // come out darker because Shade works over the whole sprite.
    const float puffs[][3] = {{36, 80, 20}, {62, 66, 26}, {88, 50, 22}, {70, 90, 16}, {96, 78, 13}};
    for (auto& q : puffs) {
      float cx = q[0], cy = q[1], r = q[2];
      p.Shade([=](float x, float y) { return Circle(x, y, cx, cy, r); }, Lighter(a, 0.3f), Darker(a, 0.75f));
    }
    return;
  }
  // Flame: a teardrop of two circles and a tip, hot core inside.
  auto flame = [](float s) {
    // `s` is captured by value because the returned function outlives this call. The smaller
    // distance joins circle and tip into one shape. The tip is at 78 - 76s, so y = 2 for the full
    // size and about 53 for the core, while the circles share one centre.
    return [s](float x, float y) {
      float body = Circle(x, y, M, 78, 32 * s);
      float tip = Polygon(x, y, {{M - 28 * s, 70}, {M, 78 - 76 * s}, {M + 28 * s, 70}});
      return std::min(body, tip);
    };
  };
  // Largest first, or the outer flame would hide the two inside it.
  p.Shade(flame(1.0f), Mix(a, b, 0.6f), b);
  p.Shade(flame(0.66f), Lighter(a, 0.2f), Mix(a, b, 0.4f));
  p.Fill(flame(0.33f), Solid(1, 1, 0.85f));
}

// Cells are handed out in the order of the calls, content first, so one more car shifts every
// sprite after it. The entries record each position, so the table and the picture have to be
// written from the same run.
void DrawSprites(Canvas& canvas, std::vector<Entry>& entries, const std::filesystem::path& data) {
  int slot = 0;
  auto next = [&](const std::string& name, int border = 0) {
    // Fills rows from the left: slot 9 gives x = 128, y = 128. This is the cell's corner;
    // Canvas::Paint adds the padding, so the art starts at 132.
    int x = (slot % (kAtlasW / kCell)) * kCell, y = (slot / (kAtlasW / kCell)) * kCell;
    ++slot;
    entries.push_back({name, x, y, border});
    return Painter{canvas, x, y};
  };
  const RGBA white = Solid(1, 1, 1), gold = Solid(1, 0.8f, 0.2f);

  std::ifstream in(data / "ui" / "skin_icons.json");
  // With exceptions off, a parse error yields a discarded value instead of throwing. A file that
  // could not be opened ends up the same way.
  nlohmann::json skins = nlohmann::json::parse(in, nullptr, false);
  if (skins.is_discarded()) {
    std::fprintf(stderr, "nubra-uiart: %s is missing or broken\n", (data / "ui" / "skin_icons.json").string().c_str());
    // Empty lists let the loops below run zero times, so the fixed sprites are still drawn and the
    // tool can still succeed.
    skins = {
        {"cars", nlohmann::json::array()}, {"wheels", nlohmann::json::array()}, {"trails", nlohmann::json::array()}};
  }
  for (auto& c : skins["cars"]) Car(next(c["name"]), Col(c["body"]), Col(c["cabin"]), c["shape"]);
  for (auto& w : skins["wheels"]) Wheel(next(w["name"]), Col(w["tyre"]), Col(w["rim"]), w["style"]);
  // A trail whose colours are null or absent gets the crossed ring.
  for (auto& t : skins["trails"]) Trail(next(t["name"]), t["colours"]);

  // Tab icons: the first car, the first special wheel and the fire trail, in white.
  {
    Painter p = next("tab_cars");
    Car(p, white, Solid(0.85f, 0.9f, 1), "coupe");
  }
  {
    Painter p = next("tab_wheels");
    Wheel(p, Solid(0.15f, 0.15f, 0.2f), white, "plain");
  }
  {
    Painter p = next("tab_trails");
    Trail(p, nlohmann::json::array({{1.0, 1.0, 0.9}, {1.0, 0.55, 0.1}}));
  }
  // Chests: a wooden box with gold bands, closed with a lock, or open with its glow.
  auto chestBase = [&](const Painter& p, bool open) {
    RGBA wood = Solid(0.62f, 0.34f, 0.14f), band = gold;
    p.Fill([](float x, float y) { return RoundRect(x, y, M, 116, 54, 4, 4); }, Solid(0, 0, 0, 0.25f));
    p.Shade([](float x, float y) { return RoundRect(x, y, M, 84, 54, 28, 6); }, Lighter(wood, 0.15f),
            Darker(wood, 0.7f));
    if (open) {
      // Painted in order: the dark inside, the raised lid, then the glow, which bridges the gap
      // between the lid's bottom at 46 and the box's top at 56.
      p.Fill([](float x, float y) { return RoundRect(x, y, M, 58, 50, 6, 3); }, Solid(0.2f, 0.1f, 0.04f));
      p.Shade([](float x, float y) { return RoundRect(x, y, M, 30, 54, 16, 6); }, Lighter(wood, 0.2f), wood);
      p.Fill([](float x, float y) { return RoundRect(x, y, M, 50, 40, 6, 3); }, Solid(1, 0.9f, 0.4f, 0.9f));
    } else {
      p.Shade([](float x, float y) { return RoundRect(x, y, M, 48, 54, 20, 14); }, Lighter(wood, 0.3f), wood);
    }
    // Open, the bands cover only the box, 84 ± 28 = 56 to 112. Closed, they run on over the lid,
    // 70 ± 44 = 26 to 114.
    for (float bx : {26.0f, 94.0f})
      p.Fill([=](float x, float y) { return RoundRect(x, y, bx, open ? 84 : 70, 5, open ? 28 : 44, 2); }, band);
    p.Fill([](float x, float y) { return RoundRect(x, y, M, 62, 54, 3, 1); }, Darker(band, 0.85f));
    if (!open) {
      p.Fill([](float x, float y) { return RoundRect(x, y, M, 66, 11, 13, 3); }, gold);
      p.Fill([](float x, float y) { return Circle(x, y, M, 63, 3.5f); }, Solid(0.25f, 0.15f, 0.05f));
    }
  };
  chestBase(next("chest_closed"), false);
  chestBase(next("chest_open"), true);
  {
    Painter p = next("lock");
    // A corner radius equal to the half width makes the shackle's ends fully round. Its lower end
    // reaches y = 75 and disappears under the body, which starts at 50 and is painted next.
    p.Outline([](float x, float y) { return RoundRect(x, y, M, 44, 22, 26, 22); }, 10, Solid(0.85f, 0.87f, 0.92f));
    p.Shade([](float x, float y) { return RoundRect(x, y, M, 78, 36, 28, 8); }, gold, Darker(gold, 0.75f));
    p.Fill([](float x, float y) { return Circle(x, y, M, 74, 7); }, Solid(0.3f, 0.2f, 0.05f));
    p.Fill([](float x, float y) { return RoundRect(x, y, M, 86, 3, 8, 2); }, Solid(0.3f, 0.2f, 0.05f));
  }
  {
    Painter p = next("check");
    p.Fill([](float x,
              float y) { return std::min(Segment(x, y, 22, 62, 48, 88, 11), Segment(x, y, 48, 88, 100, 30, 11)); },
           white);
  }
  {
    Painter p = next("star");
    std::vector<std::pair<float, float>> pts;
    for (int i = 0; i < 10; ++i) {
      // Even points are the tips, odd ones the notches, starting at the top. The centre sits 4
      // pixels low because the lower tips reach less far: the star spans y = 8 to about 109.
      float a = -kPi / 2 + float(i) * kPi / 5, r = i % 2 == 0 ? 56.0f : 24.0f;
      pts.push_back({M + std::cos(a) * r, M + 4 + std::sin(a) * r});
    }
    // A star is not convex: fill it as five triangles and a core.
    auto star = [pts](float x, float y) {
      // The core fills the pentagon between the triangles. Its radius stays below the notches' 24,
      // so it does not bulge out of them.
      float d = Circle(x, y, M, M + 4, 23);
      for (int i = 0; i < 10; i += 2) {
        // Previous notch, tip, next notch. Adding 9 modulo 10 steps back by one and wraps point 0
        // to point 9; i + 1 is at most 9 and needs no wrap.
        auto a = pts[size_t((i + 9) % 10)], b = pts[size_t(i)], c = pts[size_t(i + 1)];
        d = std::min(d, Polygon(x, y, {a, b, c}));
      }
      return d;
    };
    p.Shade(star, white, Solid(0.95f, 0.95f, 0.95f));
  }
  {
    Painter p = next("card_back", 0);
    // The front uses the same rectangle, 88 by 116 with a radius of 10, so the two faces match;
    // change them together.
    p.Shade([](float x, float y) { return RoundRect(x, y, M, M, 44, 58, 10); }, Solid(0.36f, 0.3f, 0.95f),
            Solid(0.2f, 0.14f, 0.6f));
    p.Outline([](float x, float y) { return RoundRect(x, y, M, M, 36, 50, 7); }, 3, Solid(1, 0.85f, 0.3f));
    for (int i = -2; i <= 2; ++i)
      p.Fill([=](float x, float y) { return Segment(x, y, M - 30 + i * 14, M - 40, M + 30 + i * 14, M + 40, 2); },
             Solid(1, 1, 1, 0.12f));
  }
  {
    Painter p = next("card_front", 0);
    p.Shade([](float x, float y) { return RoundRect(x, y, M, M, 44, 58, 10); }, Solid(1, 1, 1),
            Solid(0.82f, 0.82f, 0.86f));
    p.Outline([](float x, float y) { return RoundRect(x, y, M, M, 38, 52, 7); }, 3, Solid(1, 1, 1, 0.8f));
  }
  {
    Painter p = next("heart");
    auto heart = [](float x, float y) {
      float l = Circle(x, y, M - 20, 46, 24), r = Circle(x, y, M + 20, 46, 24);
      // The triangle begins at x = 17 for y = 54, where the left circle's edge is at about 17.4,
      // so the sides run on without a step.
      float tip = Polygon(x, y, {{M - 43, 54}, {M + 43, 54}, {M, 104}});
      return std::min({l, r, tip});
    };
    p.Shade(heart, white, Solid(0.88f, 0.88f, 0.9f));
    p.Fill([](float x, float y) { return Circle(x, y, M - 26, 40, 7); }, Solid(1, 1, 1, 0.6f));
  }
  {
    Painter p = next("arrow");
    p.Fill(
        [](float x, float y) { return std::min(Segment(x, y, 40, 24, 80, M, 11), Segment(x, y, 80, M, 40, 100, 11)); },
        white);
  }
  auto toggle = [&](const Painter& p, bool on) {
    RGBA track = on ? Solid(0.25f, 0.82f, 0.4f) : Solid(0.45f, 0.47f, 0.55f);
    p.Fill([](float x, float y) { return RoundRect(x, y, M, M, 56, 30, 30); }, track);
    // At 86 or 34 the knob shares its centre with the track's round end, which leaves an even
    // margin of 6 pixels.
    float kx = on ? M + 26 : M - 26;
    p.Fill([=](float x, float y) { return Circle(x, y, kx, M + 3, 25); }, Solid(0, 0, 0, 0.25f));
    p.Fill([=](float x, float y) { return Circle(x, y, kx, M, 24); }, white);
  };
  toggle(next("switch_on"), true);
  toggle(next("switch_off"), false);
  {
    Painter p = next("trophy");
    // The larger distance keeps only the part of the circle above y = 62, giving a flat base. The
    // circle would reach y = -10, but Paint starts at the sprite's edge, so the top is cut flat
    // too.
    p.Shade([](float x, float y) { return std::max(Circle(x, y, M, 30, 40), y - 62.0f); }, white,
            Solid(0.85f, 0.85f, 0.85f));
    p.Outline([](float x, float y) { return Circle(x, y, M - 40, 40, 12); }, 7, white);
    p.Outline([](float x, float y) { return Circle(x, y, M + 40, 40, 12); }, 7, white);
    p.Fill([](float x, float y) { return RoundRect(x, y, M, 78, 7, 14, 2); }, white);
    p.Fill([](float x, float y) { return RoundRect(x, y, M, 100, 26, 8, 3); }, white);
  }
  {
    Painter p = next("flag");
    p.Fill([](float x, float y) { return RoundRect(x, y, 32, M, 4, 50, 2); }, white);
    // Starts at x = 34, inside the pole that ends at 36, so no gap shows.
    p.Fill([](float x, float y) { return Polygon(x, y, {{34, 16}, {100, 36}, {34, 60}}); }, white);
  }
  {
    Painter p = next("coins_pile");
    // Each row is centre x, a height value and the number of coins. The first stack puts coins at
    // y = 100, 90, 80 and 70. They go from the bottom up, and as a face is 12 high and the step is
    // 10, each coin overlaps the one below.
    const float stacks[][3] = {{36, 70, 4}, {84, 74, 3}, {60, 58, 5}};
    for (auto& s : stacks)
      for (int k = 0; k < int(s[2]); ++k) {
        float cx = s[0], cy = s[1] + 30 - float(k) * 10;
        // The same shape 3 pixels lower and darker, seen as the coin's edge once the face covers
        // the rest.
        p.Fill([=](float x, float y) { return RoundRect(x, y, cx, cy + 3, 22, 6, 6); }, Solid(0.75f, 0.5f, 0.08f));
        p.Shade([=](float x, float y) { return RoundRect(x, y, cx, cy, 22, 6, 6); }, Solid(1, 0.92f, 0.45f), gold);
      }
    p.Fill([](float x, float y) { return Circle(x, y, 60, 22, 18); }, Solid(0.75f, 0.5f, 0.08f));
    p.Fill([](float x, float y) { return Circle(x, y, 60, 21, 15); }, Solid(1, 0.86f, 0.3f));
  }
  {
    Painter p = next("pencil");
    p.Fill([](float x, float y) { return Segment(x, y, 34, 90, 92, 32, 12); }, white);
    p.Fill([](float x, float y) { return Polygon(x, y, {{20, 104}, {26, 80}, {44, 98}}); }, white);
  }
  {
    Painter p = next("shield");
    p.Fill(
        [](float x, float y) {
          // Both parts are 38 wide on each side of the middle, so the point continues the straight
          // sides.
          return std::min(RoundRect(x, y, M, 46, 38, 30, 8), Polygon(x, y, {{M - 38, 50}, {M + 38, 50}, {M, 108}}));
        },
        white);
    p.Fill(
        [](float x, float y) { return std::min(Segment(x, y, 44, 60, 56, 72, 6), Segment(x, y, 56, 72, 80, 44, 6)); },
        Solid(0.3f, 0.32f, 0.55f));
  }
  {
    Painter p = next("burst");
    for (int i = 0; i < 12; ++i) {
      float a = float(i) * 2 * kPi / 12;
      p.Fill(
          [=](float x, float y) {
            return Polygon(x, y,
                           {{M + std::cos(a - 0.13f) * 14, M + std::sin(a - 0.13f) * 14},
                            {M + std::cos(a) * 60, M + std::sin(a) * 60},
                            {M + std::cos(a + 0.13f) * 14, M + std::sin(a + 0.13f) * 14}});
          },
          Solid(1, 1, 1, 0.55f));
    }
    // Calls the canvas directly because the alpha varies with the distance from the middle, which
    // Fill and Shade cannot express: 1 at the centre, 0.5 at 20 pixels, 0 at 40.
    p.c.Paint(
        p.x, p.y, [](float x, float y) { return Cover(Circle(x, y, M, M, 40)); },
        [](float x, float y) { return Solid(1, 1, 1, std::clamp(1 - std::hypot(x - M, y - M) / 40, 0.0f, 1.0f)); });
  }
  {
    // The corner arc ends 5 + 30 = 35 pixels in, so the border of 40 holds the whole curve and
    // only straight edges are stretched. The ring's outer edge is at 55 + 4 = 59, inside the
    // sprite's 60.
    Painter p = next("ring_frame", 40);
    p.Outline([](float x, float y) { return RoundRect(x, y, M, M, M - 5, M - 5, 30); }, 8, white);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: nubra-skinart DATA_DIR\n");
    return 2;
  }
  std::filesystem::path data = argv[1];
  Canvas canvas(kAtlasW, kAtlasH, kCell, kPad);
  std::vector<Entry> entries;
  DrawSprites(canvas, entries, data);
  // Runs only after all painting is done. The exit code is 1 if the sheet cannot be written and 2
  // for wrong arguments.
  if (!WriteSpriteSheet(data / "ui", "skins_atlas.png", "skins_sprites.json", canvas, entries)) return 1;
  std::printf("wrote %zu sprites under %s\n", entries.size(), (data / "ui").string().c_str());
  return 0;
}
