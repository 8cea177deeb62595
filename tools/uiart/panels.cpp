// Draws the second UI atlas, the one of the menu, play and end-of-level screens: upgrade,
// summary and button icons, the needle, rays, world previews, the level cells and the
// icons of the unlockable items (cars, wheels, trails). Writes <data>/ui/panels_atlas.png
// and <data>/ui/panels_sprites.json.
//   nubra-panelart DATA_DIR
#include <cmath>
#include <cstdint>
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
// A 128-pixel cell less 4 pixels of padding on both sides leaves kSize = 120 units to draw in, and
// the 1024-pixel sheet holds 8 by 8 = 64 such cells.
constexpr int kW = 1024, kH = 1024, kCell = 128, kPad = 4, kSize = kCell - 2 * kPad;

using Entry = SpriteEntry;
using Pts = std::vector<std::pair<float, float>>;

// Scales the colour channels and leaves alpha alone, so a shaded colour keeps its opacity. The
// result is not clamped here: a factor of 1.15 on a channel at 1 returns 1.15.
RGBA Shade(RGBA c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

}  // namespace

int main(int argc, char** argv) {
  // Exactly one argument is accepted. A wrong call ends with 2, which a build script can tell from
  // the 1 of a failed write.
  if (argc != 2) {
    std::fprintf(stderr, "usage: nubra-panelart DATA_DIR\n");
    return 2;
  }
  std::filesystem::path data = argv[1];
  Canvas c(kW, kH, kCell, kPad);
  std::vector<Entry> entries;
  int slot = 0;
  // Claims the next free cell, left to right and then down, and records its name, corner and
  // border in the same step, so picture and entry can't drift apart. Slot 9 gives x = 128, y =
  // 128. Call it once per sprite, before painting; slots past 63 would lie below the sheet, so the
  // list must stay within 64 names.
  auto next = [&](const std::string& name, int border = 0) {
    int x = (slot % (kW / kCell)) * kCell, y = (slot / (kW / kCell)) * kCell;
    ++slot;
    entries.push_back({name, x, y, border});
    return std::pair{x, y};
  };
  // Half the drawing square, 60 units: both the centre coordinate and the largest radius that
  // fits. Shapes are placed relative to it, with y growing downwards.
  const float m = kSize * 0.5f;
  // Adapts a signed distance, negative inside the shape and positive outside, to the coverage
  // function Paint is given. With distances, min joins shapes, max(d, -other) cuts one out,
  // subtracting a number grows the shape by that much, and abs(d) - w leaves a band reaching w to
  // both sides of the edge.
  auto cover = [](auto f) { return [f](float x, float y) { return Cover(f(x, y)); }; };
  auto solid = [](RGBA col) { return [col](float, float) { return col; }; };
  // The blend runs over the whole 120-unit square and not over the shape, so a shape that fills
  // only the middle shows only the middle part of the two colours.
  auto vgrad = [](RGBA top, RGBA bottom) {
    return [top, bottom](float, float y) { return Mix(top, bottom, y / kSize); };
  };
  const RGBA white = Solid(1, 1, 1), outline = Solid(0.08f, 0.1f, 0.2f);

  // A saw blade: the weapon upgrade.
  {
    auto [x, y] = next("icon_weapon");
    // The radius climbs from 44 to 54 across each twelfth of a turn and then drops back, which
    // makes 12 slanted teeth. atan2 gives -pi to pi, so the scaled angle is -6 to 6; adding 12
    // keeps it positive, because fmod of a negative number would be negative. At 15 degrees the
    // fraction is 0.5 and the edge lies at 49.
    auto blade = [&](float px, float py) {
      float a = std::atan2(py - m, px - m), r = std::hypot(px - m, py - m);
      float teeth = 44 + 10 * (std::fmod(a / (2 * kPi) * 12 + 12, 1.0f));
      return r - teeth;
    };
    // Layers go from back to front: the same shape grown by 3 is painted dark first, and the fill
    // then covers all but a 3-unit rim. Swapping the two would bury the fill.
    c.Paint(x, y, cover([&](float px, float py) { return blade(px, py) - 3; }), solid(outline));
    c.Paint(x, y, cover(blade), vgrad(Solid(0.9f, 0.92f, 0.96f), Solid(0.55f, 0.6f, 0.68f)));
    c.Paint(x, y, cover([&](float px, float py) { return std::abs(Circle(px, py, m, m, 30)) - 3; }),
            solid(Solid(0.45f, 0.5f, 0.58f)));
    c.Paint(x, y, cover([&](float px, float py) { return Circle(px, py, m, m, 12); }),
            solid(Solid(0.95f, 0.3f, 0.25f)));
  }
  // A shield: the armour upgrade.
  {
    auto [x, y] = next("icon_armour");
    // Joins a rounded box with a triangle for the point. The inset g pulls in the sides, the box's
    // top and the tip, so one function serves the outline, the face (0) and the inner panel (12).
    // At g = 0 the tip reaches 116, and the outline's extra 3 still fits into 120.
    auto shield = [&](float px, float py, float g) {
      float body = RoundRect(px, py, m, m - 14, 44 - g, 34 - g, 12);
      Pts tip{{m - 44 + g, m + 4}, {m + 44 - g, m + 4}, {m, m + 56 - g}};
      return std::min(body, Polygon(px, py, tip));
    };
    c.Paint(x, y, cover([&](float px, float py) { return shield(px, py, 0) - 3; }), solid(outline));
    c.Paint(x, y, cover([&](float px, float py) { return shield(px, py, 0); }),
            vgrad(Solid(0.4f, 0.7f, 1.0f), Solid(0.12f, 0.35f, 0.85f)));
    c.Paint(x, y, cover([&](float px, float py) { return shield(px, py, 12); }),
            vgrad(Solid(0.6f, 0.85f, 1.0f), Solid(0.25f, 0.5f, 0.95f)));
    c.Paint(x, y, cover([&](float px, float py) { return Segment(px, py, m, m - 34, m, m + 30, 5); }),
            solid(Solid(1, 1, 1, 0.8f)));
  }
  // A stack of banknotes: the money upgrade.
  {
    auto [x, y] = next("icon_money");
    // Counts down so that the rear note is painted first and the front one, k = 0, ends on top.
    // The rear note sits 12 units right of and 24 below the front one and is darkened to 0.76.
    for (int k = 2; k >= 0; --k) {
      float oy = float(k) * 12 - 8, ox = float(k) * 6 - 6;
      c.Paint(x, y, cover([&](float px, float py) { return RoundRect(px, py, m + ox, m + oy, 54, 30, 6) - 3; }),
              solid(outline));
      c.Paint(x, y, cover([&](float px, float py) { return RoundRect(px, py, m + ox, m + oy, 54, 30, 6); }),
              solid(Shade(Solid(0.35f, 0.85f, 0.4f), 1 - 0.12f * float(k))));
      c.Paint(x, y, cover([&](float px, float py) { return Circle(px, py, m + ox, m + oy, 13); }),
              solid(Solid(0.2f, 0.6f, 0.25f)));
    }
  }
  // A skull: kills.
  {
    auto [x, y] = next("icon_skull");
    auto head = [&](float px, float py) {
      return std::min(Circle(px, py, m, m - 10, 40), RoundRect(px, py, m, m + 28, 24, 18, 6));
    };
    c.Paint(x, y, cover([&](float px, float py) {
              float d = head(px, py);
              // Taking the maximum with a negated distance cuts a hole: at the centre of an eye
              // the circle gives -11, which turns into +11, outside the shape. Eyes and nose
              // therefore stay unpainted instead of getting a second colour.
              d = std::max(d, -Circle(px, py, m - 17, m - 6, 11));
              d = std::max(d, -Circle(px, py, m + 17, m - 6, 11));
              Pts nose{{m - 6, m + 14}, {m + 6, m + 14}, {m, m + 4}};
              d = std::max(d, -Polygon(px, py, nose));
              return d;
            }),
            solid(white));
  }
  // A car seen from the side: cars destroyed.
  {
    auto [x, y] = next("icon_car");
    c.Paint(x, y, cover([&](float px, float py) {
              float body = RoundRect(px, py, m, m + 8, 56, 16, 8);
              float cabin = RoundRect(px, py, m - 4, m - 14, 30, 16, 10);
              float d = std::min(body, cabin);
              // The wheel arches are cut with radius 14 and the wheels painted below with radius
              // 10 on the same centres, which leaves a clear gap of 4 that keeps them readable in
              // a one-colour icon.
              d = std::max(d, -Circle(px, py, m - 30, m + 26, 14));
              d = std::max(d, -Circle(px, py, m + 30, m + 26, 14));
              return d;
            }),
            solid(white));
    c.Paint(x, y, cover([&](float px, float py) { return Circle(px, py, m - 30, m + 26, 10); }), solid(white));
    c.Paint(x, y, cover([&](float px, float py) { return Circle(px, py, m + 30, m + 26, 10); }), solid(white));
  }
  // A house: home.
  {
    auto [x, y] = next("icon_home");
    c.Paint(x, y, cover([&](float px, float py) {
              Pts roof{{m - 52, m - 4}, {m, m - 50}, {m + 52, m - 4}};
              float d = std::min(Polygon(px, py, roof) - 4, RoundRect(px, py, m, m + 22, 36, 30, 4));
              // The door is cut after roof and walls are joined. Its lower edge, m + 52, matches
              // that of the walls, so the opening reaches the floor.
              return std::max(d, -RoundRect(px, py, m, m + 34, 11, 18, 3));
            }),
            solid(white));
  }
  // A camera: the camera switch.
  {
    auto [x, y] = next("icon_camera");
    c.Paint(x, y, cover([&](float px, float py) {
              float d = std::min(RoundRect(px, py, m, m + 6, 52, 34, 10), RoundRect(px, py, m - 12, m - 30, 18, 10, 4));
              // Cuts a ring from radius 15 to 25 out of the body; the disc left standing inside it
              // reads as the lens.
              return std::max(d, -(std::abs(Circle(px, py, m, m + 6, 20)) - 5));
            }),
            solid(white));
  }
  // A shopping bag: the shop.
  {
    auto [x, y] = next("icon_shop");
    c.Paint(x, y, cover([&](float px, float py) {
              Pts bag{{m - 42, m - 18}, {m + 42, m - 18}, {m + 48, m + 50}, {m - 48, m + 50}};
              float d = Polygon(px, py, bag) - 3;
              // Adding 100 below m - 20 pushes the lower half of the ring far outside its own
              // shape, so only the upper arc remains as a handle. The grown bag starts at m - 21,
              // so the cut end is hidden in it.
              return std::min(d, std::abs(Circle(px, py, m, m - 22, 20)) - 5 + (py > m - 20 ? 100.0f : 0.0f));
            }),
            solid(white));
  }
  // A tick.
  {
    auto [x, y] = next("icon_check");
    c.Paint(x, y, cover([&](float px, float py) {
              return std::min(Segment(px, py, m - 40, m + 2, m - 12, m + 30, 10),
                              Segment(px, py, m - 12, m + 30, m + 42, m - 30, 10));
            }),
            solid(white));
  }
  // A padlock.
  {
    auto [x, y] = next("icon_lock");
    c.Paint(x, y, cover([&](float px, float py) {
              float body = RoundRect(px, py, m, m + 18, 40, 32, 8);
              // The lower part of the ring is dropped as with the bag's handle. The cut at m - 10
              // lies below the body's top edge at m - 14, so shackle and body overlap and no gap
              // shows.
              float shackle = std::abs(Circle(px, py, m, m - 14, 26)) - 7 + (py > m - 10 ? 100.0f : 0.0f);
              // The keyhole has to be cut from the finished union; cut from the shackle alone, it
              // would be filled again by the body.
              return std::max(std::min(body, shackle), -Circle(px, py, m, m + 14, 8));
            }),
            solid(white));
  }
  // A star.
  auto starShape = [&](float px, float py, float r) {
    Pts pts;
    for (int k = 0; k < 10; ++k) {
      // Ten corners, 36 degrees apart, alternate between the full radius and 0.45 of it. The start
      // at -pi / 2 puts the first point at the top, since y grows downwards.
      float a = -kPi / 2 + float(k) * kPi / 5, rr = k % 2 ? r * 0.45f : r;
      pts.push_back({m + std::cos(a) * rr, m + 4 + std::sin(a) * rr});
    }
    // Concave: as the union of five triangles around the centre.
    float d = 1e9f;
    // Steps over the outer points only. For k = 0 the neighbours are corners 9 and 1: one triangle
    // is the arm, the other joins its base to the centre, and the five pairs together fill the
    // star. Adding 9 instead of subtracting 1 keeps the index from going negative.
    for (int k = 0; k < 10; k += 2) {
      Pts tri{pts[size_t((k + 9) % 10)], pts[size_t(k)], pts[size_t((k + 1) % 10)]};
      Pts inner{pts[size_t((k + 1) % 10)], {m, m + 4}, pts[size_t((k + 9) % 10)]};
      d = std::min({d, Polygon(px, py, tri), Polygon(px, py, inner)});
    }
    return d;
  };
  {
    auto [x, y] = next("icon_star");
    c.Paint(x, y, cover([&](float px, float py) { return starShape(px, py, 56) - 2; }),
            solid(Solid(0.75f, 0.45f, 0.05f)));
    c.Paint(x, y, cover([&](float px, float py) { return starShape(px, py, 50); }),
            vgrad(Solid(1, 0.92f, 0.35f), Solid(1, 0.68f, 0.1f)));
  }
  // A gift box.
  {
    auto [x, y] = next("icon_gift");
    c.Paint(x, y, cover([&](float px, float py) { return RoundRect(px, py, m, m + 16, 46, 36, 6); }),
            vgrad(Solid(0.95f, 0.3f, 0.35f), Solid(0.75f, 0.12f, 0.2f)));
    c.Paint(x, y, cover([&](float px, float py) { return RoundRect(px, py, m, m - 24, 52, 12, 5); }),
            solid(Solid(1, 0.4f, 0.45f)));
    c.Paint(x, y, cover([&](float px, float py) { return RoundRect(px, py, m, m + 6, 9, 52, 2); }),
            solid(Solid(1, 0.85f, 0.3f)));
    c.Paint(x, y, cover([&](float px, float py) {
              return std::min(std::abs(Circle(px, py, m - 16, m - 44, 13)) - 5,
                              std::abs(Circle(px, py, m + 16, m - 44, 13)) - 5);
            }),
            solid(Solid(1, 0.85f, 0.3f)));
  }
  // A pointing hand for the idle hint.
  {
    auto [x, y] = next("icon_hand");
    // Palm and fingers are joined before painting, so the grown copy forms one outline around the
    // whole hand, with no dark lines between the fingers.
    auto hand = [&](float px, float py) {
      float palm = RoundRect(px, py, m + 6, m + 22, 30, 30, 14);
      float finger = Segment(px, py, m - 8, m - 44, m - 8, m + 6, 11);
      float k1 = Segment(px, py, m + 12, m - 6, m + 12, m + 10, 10);
      float k2 = Segment(px, py, m + 30, m, m + 30, m + 14, 9);
      return std::min({palm, finger, k1, k2});
    };
    c.Paint(x, y, cover([&](float px, float py) { return hand(px, py) - 4; }), solid(outline));
    c.Paint(x, y, cover(hand), solid(white));
  }
  // The multiplier needle: a pointer down onto the zones.
  {
    auto [x, y] = next("needle");
    Pts tri{{m - 30, m - 50}, {m + 30, m - 50}, {m, m + 52}};
    c.Paint(x, y, cover([&](float px, float py) { return Polygon(px, py, tri) - 4; }), solid(outline));
    // Adding 2 shrinks the fill while the outline above grows by 4, so the dark border is 6 units
    // wide.
    c.Paint(x, y, cover([&](float px, float py) { return Polygon(px, py, tri) + 2; }),
            vgrad(Solid(1, 1, 1), Solid(0.85f, 0.88f, 0.95f)));
  }
  // Rays: a soft sunburst behind rewards.
  {
    auto [x, y] = next("rays");
    c.Paint(
        x, y,
        [&](float px, float py) {
          // Gives the coverage directly, without a distance, because the edges must be soft. The
          // cosine makes 12 beams, squaring narrows them, and 0.25 keeps some light in between.
          // The fade is full up to a radius of about 17 and reaches 0 at 60, so the cell's edge
          // stays invisible. At radius 30 a beam has 0.7 and the space between beams 0.175.
          float a = std::atan2(py - m, px - m), r = std::hypot(px - m, py - m);
          float beam = 0.5f + 0.5f * std::cos(a * 12);
          return std::clamp((1 - r / m) * 1.4f, 0.0f, 1.0f) * (0.25f + 0.75f * beam * beam);
        },
        solid(Solid(1, 1, 1, 0.8f)));
  }
  // Level cells: an outline (nine-slice) and the bonus cell's gold one.
  {
    // The nine-slice border has to contain the rounded corner: an inset of 3 plus a radius of 26
    // ends the curve at 29, within 30, so only straight stroke is stretched. The bonus cell, with
    // its inset of 4, uses up the 30 exactly.
    auto [x, y] = next("cell_stroke", 30);
    c.Paint(x, y, cover([&](float px, float py) { return std::abs(RoundRect(px, py, m, m, m - 3, m - 3, 26)) - 4; }),
            solid(white));
  }
  {
    auto [x, y] = next("cell_stroke_bonus", 30);
    c.Paint(x, y, cover([&](float px, float py) { return std::abs(RoundRect(px, py, m, m, m - 4, m - 4, 26)) - 7; }),
            solid(Solid(1, 0.8f, 0.2f)));
  }
  // World previews: a disc with a skyline under four skies.
  struct World {
    const char* name;
    RGBA skyTop, skyBottom, ground, buildings;
  };
  const World worlds[] = {
      {"world_city", Solid(0.35f, 0.65f, 1), Solid(0.75f, 0.9f, 1), Solid(0.3f, 0.72f, 0.35f),
       Solid(0.2f, 0.28f, 0.45f)},
      {"world_desert", Solid(1, 0.6f, 0.3f), Solid(1, 0.85f, 0.55f), Solid(0.9f, 0.7f, 0.4f),
       Solid(0.6f, 0.35f, 0.25f)},
      {"world_snow", Solid(0.6f, 0.8f, 0.95f), Solid(0.92f, 0.96f, 1), Solid(0.95f, 0.97f, 1),
       Solid(0.35f, 0.45f, 0.6f)},
      {"world_night", Solid(0.12f, 0.1f, 0.3f), Solid(0.45f, 0.25f, 0.55f), Solid(0.2f, 0.2f, 0.3f),
       Solid(0.08f, 0.06f, 0.15f)},
  };
  for (const World& w : worlds) {
    auto [x, y] = next(w.name);
    // Everything in the preview is intersected with this disc through max, so buildings and ground
    // can't stick out of the round picture.
    auto disc = [&](float px, float py) { return Circle(px, py, m, m, m - 2); };
    c.Paint(x, y, cover(disc), vgrad(w.skyTop, w.skyBottom));
    const float heights[] = {30, 46, 22, 54, 36, 26, 48, 32};
    for (int k = 0; k < 8; ++k) {
      // Towers are 13 wide and 13.5 apart. The centre moves up by half the height, so each stands
      // on the line m + 30 whatever its height; the tallest, 54, spans 36 to 90.
      float bx = 10 + float(k) * 13.5f, h = heights[k];
      c.Paint(x, y, cover([&](float px, float py) {
                return std::max(disc(px, py), RoundRect(px, py, bx + 6, m + 30 - h / 2, 6.5f, h / 2, 1));
              }),
              solid(w.buildings));
    }
    // A half-plane below m + 30, the line the towers stand on. The white ring comes last and
    // covers the rim where sky, towers and ground are clipped.
    c.Paint(x, y, cover([&](float px, float py) { return std::max(disc(px, py), m + 30 - py); }), solid(w.ground));
    c.Paint(x, y, cover([&](float px, float py) { return std::abs(disc(px, py)) - 3; }), solid(white));
  }
  // Items: cars in their paint, wheels, trails.
  struct CarLook {
    const char* name;
    RGBA paint;
    // Wheel radius and half the cabin's height, in drawing units.
    float wheel, roof;
  };
  const CarLook cars[] = {
      {"car_default", Solid(0.9f, 0.2f, 0.2f), 13, 16},  {"car_taxi", Solid(1, 0.78f, 0.1f), 13, 16},
      {"car_pickup", Solid(0.25f, 0.7f, 0.35f), 14, 12}, {"car_monster", Solid(0.6f, 0.3f, 0.85f), 22, 14},
      {"car_police", Solid(0.15f, 0.3f, 0.8f), 13, 16},  {"car_muscle", Solid(1, 0.5f, 0.1f), 14, 11},
      {"car_hearse", Solid(0.15f, 0.15f, 0.18f), 13, 20}};
  for (const CarLook& car : cars) {
    auto [x, y] = next(car.name);
    // The axle height is fixed, so wheels over 16 need a raised body. Only the monster, at 22,
    // gets the lift of 10.
    float wy = m + 26, lift = car.wheel > 16 ? 10.0f : 0.0f;
    auto body = [&](float px, float py) {
      float b = RoundRect(px, py, m, m + 8 - lift, 56, 16, 8);
      float cabin = RoundRect(px, py, m - 6, m - 14 - lift, 30, car.roof, 10);
      return std::min(b, cabin);
    };
    c.Paint(x, y, cover([&](float px, float py) { return body(px, py) - 3; }), solid(outline));
    c.Paint(x, y, cover(body), vgrad(Shade(car.paint, 1.15f), Shade(car.paint, 0.8f)));
    c.Paint(x, y,
            cover([&](float px, float py) { return RoundRect(px, py, m - 6, m - 14 - lift, 24, car.roof - 5, 6); }),
            solid(Solid(0.7f, 0.88f, 1.0f)));
    // The tyre is the outline colour itself, 2 units larger than the wheel value, with a hub at
    // 0.45 of that value: 13 gives radii of 15 and 5.85.
    for (float wx : {m - 32, m + 32}) {
      c.Paint(x, y, cover([&](float px, float py) { return Circle(px, py, wx, wy, car.wheel + 2); }), solid(outline));
      c.Paint(x, y, cover([&](float px, float py) { return Circle(px, py, wx, wy, car.wheel * 0.45f); }),
              solid(Solid(0.75f, 0.75f, 0.8f)));
    }
  }
  const char* wheelNames[] = {"wheels_default", "wheels_spikes", "wheels_gold", "wheels_saw"};
  // The index chooses the look: 1 adds spikes, 2 a gold rim, 3 saw teeth. Reordering the names
  // without changing these tests would swap the pictures.
  for (int k = 0; k < 4; ++k) {
    auto [x, y] = next(wheelNames[k]);
    RGBA rim = k == 2 ? Solid(1, 0.8f, 0.2f) : Solid(0.78f, 0.8f, 0.85f);
    if (k == 1 || k == 3)
      c.Paint(x, y, cover([&](float px, float py) {
                float a = std::atan2(py - m, px - m), r = std::hypot(px - m, py - m);
                float teeth = k == 1 ? 12.0f : 16.0f, f = std::fmod(a / (2 * kPi) * teeth + teeth, 1.0f);
                // f runs from 0 to 1 within each tooth. Spikes rise from 42 to 58 at the middle
                // and fall again; saw teeth climb from 50 to 58 and drop at once. The tyre of
                // radius 46 is painted afterwards and hides the roots of the spikes.
                float reach = k == 1 ? 58 - 16 * std::abs(f - 0.5f) * 2 : 50 + 8 * f;
                return r - reach;
              }),
              solid(k == 1 ? Solid(0.6f, 0.62f, 0.68f) : Solid(0.85f, 0.88f, 0.92f)));
    c.Paint(x, y, cover([&](float px, float py) { return Circle(px, py, m, m, 46); }),
            solid(Solid(0.12f, 0.12f, 0.14f)));
    c.Paint(x, y, cover([&](float px, float py) { return Circle(px, py, m, m, 28); }), solid(rim));
    for (int s = 0; s < 5; ++s) {
      // Five spokes, 72 degrees apart. Length 22 plus the rounded end of 4 gives 26, which stays
      // inside the rim's 28.
      float a = float(s) * 2 * kPi / 5;
      c.Paint(x, y, cover([&](float px, float py) {
                return Segment(px, py, m, m, m + std::cos(a) * 22, m + std::sin(a) * 22, 4);
              }),
              solid(Shade(rim, 0.7f)));
    }
    c.Paint(x, y, cover([&](float px, float py) { return Circle(px, py, m, m, 7); }), solid(Shade(rim, 0.6f)));
  }
  // Trails: none (a crossed ring), fire, rainbow, smoke.
  {
    auto [x, y] = next("trail_none");
    // The slash runs about 42.4 units from the centre to either end, so it meets the middle of the
    // ring's band at 42.
    c.Paint(x, y, cover([&](float px, float py) {
              return std::min(std::abs(Circle(px, py, m, m, 42)) - 7,
                              Segment(px, py, m - 30, m + 30, m + 30, m - 30, 7));
            }),
            solid(Solid(0.9f, 0.9f, 0.95f)));
  }
  {
    auto [x, y] = next("trail_fire");
    // A circle with a triangle on top, both scaled by s; the tip leans slightly to the right. The
    // inner flame passes py + 10, which moves the shape up by 10, not down.
    auto flame = [&](float px, float py, float s) {
      float d = Circle(px, py, m, m + 20, 32 * s);
      Pts tip{{m + 32 * s, m + 18}, {m - 32 * s, m + 18}, {m + 6 * s, m + 18 - 78 * s}};
      return std::min(d, Polygon(px, py, tip));
    };
    c.Paint(x, y, cover([&](float px, float py) { return flame(px, py, 1.0f); }),
            vgrad(Solid(1, 0.85f, 0.2f), Solid(1, 0.3f, 0.1f)));
    c.Paint(x, y, cover([&](float px, float py) { return flame(px, py + 10, 0.5f); }), solid(Solid(1, 0.95f, 0.6f)));
  }
  {
    auto [x, y] = next("trail_rainbow");
    const RGBA bands[] = {Solid(0.95f, 0.25f, 0.25f), Solid(1, 0.6f, 0.15f),      Solid(1, 0.9f, 0.2f),
                          Solid(0.3f, 0.8f, 0.35f),   Solid(0.25f, 0.55f, 0.95f), Solid(0.6f, 0.35f, 0.85f)};
    for (int k = 0; k < 6; ++k) {
      // The radii 54, 46 and so on down to 14 are 8 apart, and each band reaches 4 to both sides,
      // so neighbours touch without a gap. The second term of max keeps only the half above m +
      // 24.
      float r = 54 - float(k) * 8;
      c.Paint(x, y, cover([&](float px, float py) {
                return std::max(std::abs(Circle(px, py, m, m + 24, r)) - 4, py - (m + 24));
              }),
              solid(bands[k]));
    }
  }
  {
    auto [x, y] = next("trail_smoke");
    c.Paint(x, y, cover([&](float px, float py) {
              return std::min({Circle(px, py, m - 22, m + 10, 24), Circle(px, py, m + 10, m - 6, 30),
                               Circle(px, py, m + 28, m + 18, 20), Circle(px, py, m - 2, m + 22, 22)});
            }),
            vgrad(Solid(0.92f, 0.93f, 0.96f), Solid(0.62f, 0.65f, 0.7f)));
  }
  // The gauge's glow: a soft horizontal highlight.
  {
    auto [x, y] = next("glow");
    c.Paint(
        x, y,
        [&](float px, float py) { return std::clamp(1 - std::hypot((px - m) / m, (py - m) / m * 1.6f), 0.0f, 1.0f); },
        solid(Solid(1, 1, 1, 0.9f)));
  }

  // Nothing is written before this point, so the drawing above needs no clean-up on failure; a
  // failed write ends the tool with 1.
  if (!WriteSpriteSheet(data / "ui", "panels_atlas.png", "panels_sprites.json", c, entries)) return 1;
  std::printf("wrote %zu sprites under %s\n", entries.size(), (data / "ui").string().c_str());
  return 0;
}
