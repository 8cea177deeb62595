#include <gtest/gtest.h>

#include <cstdlib>

#include "gameplay/camera/ImageEffects.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderModule.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"

namespace Nubra {
namespace {

using namespace Platform;

class ImageEffectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    renderer = RenderService::Instance().OffscreenRenderer();
    if (!renderer) GTEST_SKIP() << "!!! NO GL CONTEXT ON THIS MACHINE, IMAGE EFFECTS NOT TESTED";
    world.MakeCurrent();
    RenderSettings::Reset();
    RenderSettings::Current().ambientLight = Color::white();
    cam = SceneObject::Create("Camera");
    cam->SetActive(false);
    camera = cam->AddComponent<Camera>();
    camera->m_backgroundColor = Color(0.1f, 0.6f, 0.2f);
    SceneObject* box = SceneObject::Create("Box");
    box->transform().SetPosition({0, 0, 5});
    box->transform().SetLocalScale({2, 2, 2});
    box->AddComponent<MeshRenderer>()->SetColor(Color(0.9f, 0.2f, 0.1f));
  }
  void TearDown() override { RenderSettings::Reset(); }
  void Draw() {
    cam->SetActive(true);
    renderer->RenderFrame(world, 160, 160);
    ASSERT_TRUE(renderer->ReadPixels(w, h, px));
  }
  const uint8_t* At(int x, int y) { return &px[size_t((y * w + x) * 4)]; }
  World world;
  Renderer* renderer = nullptr;
  SceneObject* cam = nullptr;
  Camera* camera = nullptr;
  int w = 0, h = 0;
  std::vector<uint8_t> px;
};

TEST_F(ImageEffectTest, TheGrayscaleDebugTurnsTheImageGreyAndMarksDarkPixelsWhenDebugging) {
  auto* fx = cam->AddComponent<Camera_GrayscaleDebug>();
  fx->m_threshold = 0.0f;
  Draw();
  for (int y = 0; y < h; y += 16)
    for (int x = 0; x < w; x += 16) {
      const uint8_t* p = At(x, y);
      ASSERT_LE(std::abs(p[0] - p[1]), 1) << x << "," << y;
      ASSERT_LE(std::abs(p[1] - p[2]), 1) << x << "," << y;
    }
  fx->m_threshold = 1.0f;  // everything is darker than full white
  fx->m_debug = 1.0f;
  Draw();
  EXPECT_EQ(At(80, 80)[0], 255);
  EXPECT_EQ(At(80, 80)[1], 0);
}

TEST_F(ImageEffectTest, TheOutlineDrawsItsColourWhereTheDepthJumps) {
  auto* outline = cam->AddComponent<OutlineEffect>();
  outline->m_camera = camera;
  outline->m_color = Color(1, 0, 1, 1);
  outline->m_width = 8;
  outline->m_depthThreshold = 0.5f;
  Draw();
  EXPECT_TRUE(HasMode(camera->depthTextureMode, DepthTextureMode::DepthNormals));
  auto magenta = [](const uint8_t* p) { return p[0] > 200 && p[1] < 40 && p[2] > 200; };
  // The box spans the middle of the screen; its silhouette is outlined, its face is not.
  int edge = 0;
  for (int x = 0; x < w; ++x) edge += magenta(At(x, 80)) ? 1 : 0;
  EXPECT_GE(edge, 2);
  EXPECT_FALSE(magenta(At(80, 80)));
  EXPECT_FALSE(magenta(At(4, 4)));
  // Disabled, the effect leaves the camera's passes.
  outline->SetEnabled(false);
  Draw();
  edge = 0;
  for (int x = 0; x < w; ++x) edge += magenta(At(x, 80)) ? 1 : 0;
  EXPECT_EQ(edge, 0);
}

}  // namespace
}  // namespace Nubra
