// What the player sees of a level in both people modes: sky, buildings and road from the
// play camera, with the theme's own sky.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/gameplay/flow/CityRun.h"
#include "tests/support/Picture.h"

namespace {

namespace fs = std::filesystem;
using CityTesting::json;

using Image = Testing::Picture;

bool Asphalt(const uint8_t* p) {
  int mx = std::max({p[0], p[1], p[2]}), mn = std::min({p[0], p[1], p[2]});
  return mx - mn < 24 && mx > 25 && mx < 120;  // the menu shades the bottom a little blue
}
bool DaySky(const uint8_t* p) { return p[2] > p[0] + 30 && p[2] > 150; }
bool DuskSky(const uint8_t* p) { return p[2] < 150 && p[0] < 170 && !DaySky(p); }
// The colour in the middle of the bottom row: the road under the camera.
std::array<int, 3> RoadColour(const Image& img) {
  const uint8_t* p = &img.px[size_t(((img.h - 1) * img.w + img.w / 2) * 4)];
  return {p[0], p[1], p[2]};
}

// The first level as the player sees it before the start (the start camera) and after two
// seconds of play (the follow camera), with the people mode given.
std::pair<Image, Image> Shots(const Testing::ScratchFolder& dir, const std::string& mode) {
  fs::path data = dir / ("data-" + mode);
  fs::copy(fs::path(NUBRA_SOURCE_DIR) / "data", data, fs::copy_options::recursive);
  fs::path config = data / "app" / "config.json";
  std::stringstream text;
  text << std::ifstream(config).rdbuf();
  std::string s = text.str();
  s.replace(s.find("\"peopleMode\": \"Normal\""), 22, "\"peopleMode\": \"" + mode + "\"");
  std::ofstream(config) << s;
  // The start shot once the camera has blended to the start view.
  json script = {{{"at", 3.1}, {"do", "screenshot"}, {"file", (dir / (mode + "-start.png")).string()}},
                 {{"at", 3.3}, {"do", "start_game"}},
                 {{"at", 5.3}, {"do", "screenshot"}, {"file", (dir / (mode + "-play.png")).string()}}};
  auto r = CityTesting::RunGame(dir, mode, script, "--seconds 5.5 --data " + data.string());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.OfType("theme").at(0)["skybox"], mode == "Zombie" ? "sky_dusk" : "sky_day");
  Image start, play;
  EXPECT_TRUE(start.Load(dir / (mode + "-start.png"))) << "no screenshot (no GL context?)";
  EXPECT_TRUE(play.Load(dir / (mode + "-play.png")));
  return {start, play};
}

TEST(CityRender, BothThemesShowSkyBuildingsAndRoadFromThePlayCamera) {
  Testing::ScratchFolder dir("city-render");
  auto [day, dayPlay] = Shots(dir, "Normal");
  auto [dusk, duskPlay] = Shots(dir, "Zombie");
  if (day.px.empty() || dusk.px.empty()) GTEST_SKIP() << "!!! NO SCREENSHOTS: RENDERING NOT TESTED";
  ASSERT_EQ(day.w, 720);
  ASSERT_EQ(day.h, 1280);
  // Before the start, looking down the boulevard: sky above the street, buildings along
  // its left side, asphalt along the bottom (below the menu's start button).
  EXPECT_GT(day.Share(0.4, 0.0, 0.8, 0.2, DaySky), 0.6);
  EXPECT_LT(dusk.Share(0.4, 0.0, 0.8, 0.2, DaySky), 0.05);
  EXPECT_GT(dusk.Share(0.4, 0.0, 0.8, 0.2, DuskSky), 0.6);
  for (const Image* img : {&day, &dusk}) {
    const auto road = RoadColour(*img);
    // Facades: neither sky nor the road's colour.
    auto building = [&](const uint8_t* p) {
      bool roadLike = std::abs(p[0] - road[0]) < 12 && std::abs(p[1] - road[1]) < 12 && std::abs(p[2] - road[2]) < 12;
      return !DaySky(p) && !roadLike;
    };
    EXPECT_GT(img->Share(0.0, 0.1, 0.3, 0.35, building), 0.8);
    EXPECT_GT(img->Share(0.0, 0.9, 1.0, 1.0, Asphalt), 0.8);
  }
  // In play the follow camera looks down the road at the car.
  for (const Image* img : {&dayPlay, &duskPlay}) {
    EXPECT_GT(img->Share(0.1, 0.9, 0.75, 1.0, Asphalt), 0.8);
    EXPECT_GT(img->Share(0.4, 0.4, 0.6, 0.6, [](const uint8_t* p) { return p[0] > 120 && p[1] < 70 && p[2] < 70; }),
              0.1)
        << "the red car below the middle of the screen";
  }
}

}  // namespace
