/*
 * Boots the whole game headless, drives for two seconds on a scripted joystick and judges the
 * screenshot by colour. The run leaves a PNG in a scratch folder, which is decoded into an Image
 * and the folder then removed. Share measures how much of a screen region satisfies a colour test,
 * so the checks hold for rough composition, not exact pixels. Without a GL context the test is
 * skipped.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/host/Host.h"
#include "platform/render/GLContext.h"
#include "tests/support/HostRun.h"
#include "tools/modules/AllModules.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace Nubra {
namespace {

namespace fs = std::filesystem;
using namespace Platform;

// Four bytes per pixel, rows from the top down, so y = 0 is the top of the screen.
struct Image {
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  // Bounds are fractions of the picture, the far edge excluded: y from 0.8 to 1 at height 1280
  // covers rows 1024 to 1279. An empty region gives 0 rather than dividing by zero.
  template <class F>
  double Share(double x0, double y0, double x1, double y1, F pred) const {
    int n = 0, hit = 0;
    for (int y = int(y0 * h); y < int(y1 * h); ++y)
      for (int x = int(x0 * w); x < int(x1 * w); ++x, ++n) hit += pred(&px[size_t((y * w + x) * 4)]) ? 1 : 0;
    return n ? double(hit) / n : 0.0;
  }
};

TEST(DriveTestRender, TwoSecondsOfDrivingShowTheCarAheadOfTheFollowCamera) {
  std::string error;
  if (!OffscreenGL::Create(64, 64, &error))
    GTEST_SKIP() << "!!! NO GL CONTEXT ON THIS MACHINE, RENDERING NOT TESTED: " << error;
  fs::path dir = fs::temp_directory_path() / ("nubra-drive-shot-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  {
    Host host;
    Nubra::RegisterAllModules(host);
    // The temporary stream closes at the end of this statement, so the script is on disk before
    // the host runs.
    std::ofstream(dir / "script.json") << R"([{"at": 0.3, "do": "joystick", "x": 0, "y": 1}])";
    fs::path data = fs::path(NUBRA_SOURCE_DIR) / "data";
    std::vector<std::string> args = {"--headless",
                                     "--data",
                                     data.string(),
                                     "--scene",
                                     "DriveTest",
                                     "--seconds",
                                     "2",
                                     "--script",
                                     (dir / "script.json").string(),
                                     "--save-dir",
                                     (dir / "save").string(),
                                     "--screenshot",
                                     (dir / "drive.png").string()};
    ASSERT_EQ(Testing::RunHost(host, args), 0);
  }
  Image img;
  int comp = 0;
  // The final 4 forces four channels whatever the file holds, which the stride in Share relies on;
  // comp receives the file's own count.
  unsigned char* d = stbi_load((dir / "drive.png").string().c_str(), &img.w, &img.h, &comp, 4);
  ASSERT_TRUE(d) << "no screenshot written";
  img.px.assign(d, d + size_t(img.w) * size_t(img.h) * 4);
  stbi_image_free(d);
  fs::remove_all(dir);

  ASSERT_EQ(img.w, 720);
  ASSERT_EQ(img.h, 1280);
  auto red = [](const uint8_t* p) { return p[0] > 120 && p[1] < 70 && p[2] < 70; };
  auto ground = [](const uint8_t* p) { return p[1] > p[0] + 15 && p[1] > p[2] + 15; };
  // Only neighbouring channels are compared, so red and blue may differ by up to 38; black and
  // white count as grey too.
  auto grey = [](const uint8_t* p) { return std::abs(p[0] - p[1]) < 20 && std::abs(p[1] - p[2]) < 20; };
  // The car body just below the middle of the screen, nowhere along the top or bottom:
  // the follow camera looks down at it from above and behind.
  EXPECT_GT(img.Share(0.45, 0.45, 0.55, 0.52, red), 0.8);
  EXPECT_LT(img.Share(0, 0, 1, 0.15, red), 0.01);
  EXPECT_LT(img.Share(0, 0.8, 1, 1, red), 0.01);
  // Ground all along the bottom; ahead, the ground and the grey ramp.
  EXPECT_GT(img.Share(0, 0.8, 1, 1, ground), 0.9);
  EXPECT_GT(img.Share(0, 0.05, 1, 0.3, [&](const uint8_t* p) { return ground(p) || grey(p); }), 0.95);
}

}  // namespace
}  // namespace Nubra
