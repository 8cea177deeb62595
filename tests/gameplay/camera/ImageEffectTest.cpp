/*
 * Checks the camera's image effects in two ways: by the pixels they produce and by the values they
 * hand to their materials. The pixel tests share a fixture that renders a red box on a green
 * background offscreen, reads the picture back and looks at single pixels; they are skipped where
 * there is no renderer. The property test calls PrepareImageEffect directly and draws nothing, so
 * it needs no renderer. In both, the camera object stays inactive while effects are added and set
 * up, and activating it enables them.
 */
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
    // The scene has no light of its own, so white ambient light is what lets the box show its
    // colour.
    RenderSettings::Current().ambientLight = Color::white();
    cam = SceneObject::Create("Camera");
    cam->SetActive(false);
    camera = cam->AddComponent<Camera>();
    // Background and box have clearly unequal channels, so an unprocessed picture could not pass
    // as grey, and neither comes near magenta.
    camera->m_backgroundColor = Color(0.1f, 0.6f, 0.2f);
    SceneObject* box = SceneObject::Create("Box");
    box->transform().SetPosition({0, 0, 5});
    box->transform().SetLocalScale({2, 2, 2});
    box->AddComponent<MeshRenderer>()->SetColor(Color(0.9f, 0.2f, 0.1f));
  }
  void TearDown() override { RenderSettings::Reset(); }
  // Returns void because ASSERT_TRUE can only be used in a function that does. Activating the
  // camera here lets a test finish setting up its effects first; a second call just draws again.
  void Draw() {
    cam->SetActive(true);
    renderer->RenderFrame(world, 160, 160);
    ASSERT_TRUE(renderer->ReadPixels(w, h, px));
  }
  // Four bytes per pixel, row after row: At(80, 80) in a picture 160 wide starts at byte (80 × 160
  // + 80) × 4 = 51520. The pointer is good only until the next Draw refills px.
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
  // No pixel is darker than 0, so this first picture shows the grey conversion without marks.
  fx->m_threshold = 0.0f;
  Draw();
  for (int y = 0; y < h; y += 16)
    for (int x = 0; x < w; x += 16) {
      const uint8_t* p = At(x, y);
      // A difference of 1 is allowed for rounding to 8 bits.
      ASSERT_LE(std::abs(p[0] - p[1]), 1) << x << "," << y;
      ASSERT_LE(std::abs(p[1] - p[2]), 1) << x << "," << y;
    }
  fx->m_threshold = 1.0f;  // everything is darker than full white
  fx->m_debug = 1.0f;
  Draw();
  // A grey pixel has equal channels, so full red with no green can only be the mark.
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
  // Row 80 crosses the left and right sides of the box, so at least one pixel is expected for
  // each.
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

// The depth texture is clamped at the screen's edges: a floor filling the bottom of the
// picture must not be "seen" past the top edge, which drew outline bands there.
TEST_F(ImageEffectTest, TheOutlineLeavesTheScreenEdgesAlone) {
  SceneObject* floor = SceneObject::Create("Floor");
  floor->transform().SetPosition({0, -4, 10});
  floor->transform().SetLocalScale({60, 4, 40});
  floor->AddComponent<MeshRenderer>()->SetColor(Color(0.8f, 0.8f, 0.8f));
  auto* outline = cam->AddComponent<OutlineEffect>();
  outline->m_camera = camera;
  outline->m_color = Color(1, 0, 1, 1);
  outline->m_width = 8;
  outline->m_depthThreshold = 0.5f;
  Draw();
  auto magenta = [](const uint8_t* p) { return p[0] > 200 && p[1] < 40 && p[2] > 200; };
  // Both ends are checked, so the result does not depend on whether row 0 is the top or the bottom
  // of the picture.
  for (int y : {0, 1, h - 2, h - 1}) {
    int marked = 0;
    for (int x = 0; x < w; ++x) marked += magenta(At(x, y)) ? 1 : 0;
    EXPECT_EQ(marked, 0) << "row " << y;
  }
  for (int x : {0, 1, w - 2, w - 1}) {
    int marked = 0;
    // Leaves out 8 rows at each end, as many as the outline is wide; the outermost two have been
    // checked above.
    for (int y = 8; y < h - 8; ++y) marked += magenta(At(x, y)) ? 1 : 0;
    EXPECT_LE(marked, 4) << "column " << x << " (only where the floor's own edge crosses it)";
  }
}

// What each pass hands its shader, by the shader's own property names.
TEST(ImageEffectProperties, EachPassSetsItsShadersNamedProperties) {
  World world;
  world.MakeCurrent();
  SceneObject* o = SceneObject::Create("Camera");
  o->SetActive(false);
  Camera* camera = o->AddComponent<Camera>();
  camera->SetPixelSize(300, 600);
  // Set beforehand so that the check after activation can tell adding a flag from overwriting the
  // mode.
  camera->depthTextureMode = DepthTextureMode::Depth;
  auto* outline = o->AddComponent<OutlineEffect>();
  outline->m_camera = camera;
  outline->m_width = 7;
  outline->m_depthThreshold = 0.25f;
  outline->m_thresholdScale = 3.0f;
  outline->m_color = Color(0.1f, 0.2f, 0.3f, 0.4f);
  auto* contrast = o->AddComponent<Camera_ContrastDebug>();
  contrast->m_width = 3;
  contrast->m_threshold = 0.75f;
  contrast->m_color = Color(0, 1, 0, 1);
  auto* grey = o->AddComponent<Camera_GrayscaleDebug>();
  grey->m_threshold = 0.3f;
  grey->m_debug = 1.0f;
  o->SetActive(true);
  // Enabling asks the outline's camera for depth and normals and keeps its other flags.
  EXPECT_EQ(camera->depthTextureMode, DepthTextureMode::Depth | DepthTextureMode::DepthNormals);
  EXPECT_EQ(camera->imageEffects().size(), 3u);

  // Returns the effect's own material, already filled in, so m can be inspected without drawing.
  Material* m = outline->PrepareImageEffect(*camera, 300, 600);
  ASSERT_EQ(m, outline->material.get());
  EXPECT_EQ(m->shaderName(), "Hidden/OutlineDepth");
  // The table's entries are evaluated in order, so each PrepareImageEffect call fills its material
  // before the entries below it are compared. A single number is expected in x with the rest zero.
  // The grey effect's property is spelled _Treshold and the contrast effect's _Threshold; the two
  // names are not interchangeable.
  struct Case {
    Material* material;
    const char* property;
    Vector4 expected;
  } cases[] = {
      {m, "_Width", {7, 0, 0, 0}},
      {m, "_DepthThreshold", {0.25f, 0, 0, 0}},
      {m, "_ThresholdScale", {3, 0, 0, 0}},
      {m, "_Color", {0.1f, 0.2f, 0.3f, 0.4f}},
      {m, "_ScreenRes", {300, 600, 0, 0}},
      {contrast->PrepareImageEffect(*camera, 320, 640), "_Width", {3, 0, 0, 0}},
      {contrast->material.get(), "_Threshold", {0.75f, 0, 0, 0}},
      {contrast->material.get(), "_ScreenRes", {320, 640, 0, 0}},
      {contrast->material.get(), "_Color", {0, 1, 0, 1}},
      {grey->PrepareImageEffect(*camera, 320, 640), "_Treshold", {0.3f, 0, 0, 0}},
      {grey->material.get(), "_Debug", {1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.material, nullptr) << c.property;
    EXPECT_TRUE(c.material->HasProperty(c.property)) << c.property;
    EXPECT_EQ(c.material->GetVector(c.property), c.expected) << c.material->shaderName() << " " << c.property;
  }
  EXPECT_EQ(contrast->material->shaderName(), "Hidden/ContrastDebugger");
  EXPECT_EQ(grey->material->shaderName(), "Hidden/GrayscaleDebugger");
  // Clip space back to view space: the inverse projection undoes the camera's projection.
  Matrix4x4 clipToView = m->GetMatrix("_ClipToView");
  Vector4 view{0.5f, -1.0f, 12.0f, 1.0f};
  // Going through the projection and back may scale all four components, so the point is recovered
  // by dividing by w. Depth gets a wider tolerance than x and y.
  Vector4 back = clipToView * (camera->projectionMatrix() * view);
  EXPECT_NEAR(back.x / back.w, 0.5f, 1e-3f);
  EXPECT_NEAR(back.y / back.w, -1.0f, 1e-3f);
  EXPECT_NEAR(back.z / back.w, 12.0f, 1e-2f);

  // Without a camera of its own the outline leaves the matrix alone.
  auto* loose = o->AddComponent<OutlineEffect>();
  // The matrix comes from m_camera and not from the camera passed in: m_camera is unset here, so
  // _ClipToView stays the identity although a camera is given.
  loose->PrepareImageEffect(*camera, 300, 600);
  EXPECT_EQ(loose->material->GetMatrix("_ClipToView").m, Matrix4x4::identity().m);
}

}  // namespace
}  // namespace Nubra
