/*
 * Runs the whole host without a display and judges the PNG files it writes by the share of red,
 * sky-like and grass-like pixels in chosen regions. The fixture gives the tests a scratch folder,
 * skips them where no GL context can be made, and drives a freshly built Host through command-line
 * style arguments. One test follows the pictures from script and command line to pixels; the other
 * checks that failed screenshots end up in the event log while the run still exits with 0.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "gameplay/camera/CameraModule.h"
#include "platform/demo/DemoModule.h"
#include "platform/host/Host.h"
#include "platform/render/GLContext.h"
#include "platform/render/RenderModule.h"
#include "tests/support/HostRun.h"
#include "tests/support/Picture.h"

namespace Platform {
namespace {

namespace fs = std::filesystem;

class ScreenshotTest : public ::testing::Test {
 protected:
  // The process id keeps test processes running side by side out of one another's folder. Ids get
  // reused, so leftovers under the same name are cleared before the folder is made.
  ScreenshotTest() : dir(fs::temp_directory_path() / ("nubra-shot-" + std::to_string(::getpid()))) {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~ScreenshotTest() override { fs::remove_all(dir); }
  // Skipping in SetUp keeps the test body from running, but the fixture's destructor still removes
  // the folder.
  void SetUp() override {
    std::string error;
    // Probe once: GL comes from SDL's offscreen driver (EGL, software rasteriser), no display.
    if (!OffscreenGL::Create(64, 64, &error))
      GTEST_SKIP() << "!!! NO GL CONTEXT ON THIS MACHINE, RENDERING NOT TESTED: " << error;
  }
  int Run(std::vector<std::string> args) {
    Host host;
    RegisterDemoModule(host);
    RegisterRenderModule(host);
    Nubra::RegisterCameraModule(host);
    return Testing::RunHost(host, args);
  }
  fs::path dir;
};

bool Red(const uint8_t* p) { return p[0] > 150 && p[1] < 90 && p[2] < 90; }
// Green may exceed blue by up to 5, so (150, 205, 200) still counts as sky. The bytes are promoted
// to int, so p[1] - 5 goes negative for small values and does not wrap.
bool Sky(const uint8_t* p) { return p[2] > 170 && p[2] >= p[0] && p[2] >= p[1] - 5; }
bool Grass(const uint8_t* p) { return p[1] > p[0] + 30 && p[1] > p[2] + 30; }

TEST_F(ScreenshotTest, TheTestSceneRendersHeadlessWithTheCarAtTheCentreSkyAboveGroundBelow) {
  fs::path data = fs::path(NUBRA_SOURCE_DIR) / "tests/platform/render/data";
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before Run reads it.
  std::ofstream(dir / "script.json") << R"([{"at": 0.5, "do": "screenshot", "file": ")" + (dir / "early.png").string() +
                                            R"("}])";
  ASSERT_EQ(Run({"--headless", "--data", data.string(), "--scene", "RenderTest", "--seconds", "2", "--save-dir",
                 (dir / "save").string(), "--script", (dir / "script.json").string(), "--screenshot",
                 (dir / "last.png").string()}),
            0);
  for (const char* name : {"early.png", "last.png"}) {
    Testing::Picture img;
    ASSERT_TRUE(img.Load(dir / name)) << name;
    ASSERT_EQ(img.w, 720) << name;
    ASSERT_EQ(img.h, 1280) << name;
    // Not blank: many distinct colours.
    std::set<uint32_t> colours;
    // Samples one pixel in 97, about 9,500 of the 921,600. Since 97 does not divide the width of
    // 720, the samples wander across the columns instead of staying in a few.
    for (size_t i = 0; i < img.px.size(); i += 4 * 97)
      colours.insert(uint32_t(img.px[i]) << 16 | uint32_t(img.px[i + 1]) << 8 | img.px[i + 2]);
    EXPECT_GT(colours.size(), 20u) << name;
    // The car (red) fills much of the middle of the screen and little elsewhere.
    EXPECT_GT(img.Share(0.35, 0.4, 0.65, 0.55, Red), 0.5) << name;
    EXPECT_LT(img.Share(0, 0.8, 1, 1, Red), 0.01) << name;
    // Sky along the top, grass along the bottom.
    EXPECT_GT(img.Share(0.1, 0.0, 0.6, 0.08, Sky), 0.9) << name;
    EXPECT_GT(img.Share(0, 0.85, 1, 1, Grass), 0.95) << name;
  }
}

TEST_F(ScreenshotTest, AStepWithoutAFileAndAnUnwritableFileAreLoggedNotFatal) {
  fs::path data = fs::path(NUBRA_SOURCE_DIR) / "tests/platform/render/data";
  std::ofstream(dir / "bad.json") << R"([{"at": 0.1, "do": "screenshot"}])";
  fs::create_directories(dir / "blocked");
  // A path that runs through a regular file cannot be created even by a privileged user, which
  // removing write permission would not ensure.
  std::ofstream(dir / "blocked" / "file") << "x";  // a file where a folder should be
  EXPECT_EQ(Run({"--headless", "--data", data.string(), "--scene", "RenderTest", "--seconds", "0.5", "--save-dir",
                 (dir / "save").string(), "--script", (dir / "bad.json").string(), "--events",
                 (dir / "events.jsonl").string(), "--screenshot", (dir / "blocked" / "file" / "shot.png").string()}),
            0);
  std::ifstream in(dir / "events.jsonl");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(all.find("needs a string 'file'"), std::string::npos);
  EXPECT_NE(all.find("screenshot: cannot write"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "blocked" / "file" / "shot.png"));
}

}  // namespace
}  // namespace Platform
