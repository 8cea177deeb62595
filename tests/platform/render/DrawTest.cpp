#include <gtest/gtest.h>

#include "platform/camera/Camera.h"
#include "platform/effects/FadeImage.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/effects/TrailRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderModule.h"
#include "platform/runtime/Layers.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"

namespace Platform {
namespace {

// Draws small frames offscreen and reads them back.
class DrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    renderer = RenderService::Instance().OffscreenRenderer();
    if (!renderer) GTEST_SKIP() << "!!! NO GL CONTEXT ON THIS MACHINE, RENDERING NOT TESTED";
    world.MakeCurrent();
    RenderSettings::Reset();
    RenderSettings::Current().ambientLight = Color::white();
    SceneObject* cam = SceneObject::Create("Camera");
    camera = cam->AddComponent<Camera>();
    camera->m_backgroundColor = Color(0, 0, 0.5f);
    effects = Renderer::onCollectEffects().Subscribe([](World& w, EffectDrawList& out) { CollectEffects(w, out); });
  }
  void TearDown() override {
    Renderer::onCollectEffects().Unsubscribe(effects);
    RenderSettings::Reset();
  }
  SubscriptionId effects = 0;
  const uint8_t* Pixel(int x, int y) {  // from the top-left of the last frame
    return &pixels[size_t((y * w + x) * 4)];
  }
  void Draw() {
    renderer->RenderFrame(world, 160, 120);
    ASSERT_TRUE(renderer->ReadPixels(w, h, pixels));
  }
  World world;
  Renderer* renderer = nullptr;
  Camera* camera = nullptr;
  int w = 0, h = 0;
  std::vector<uint8_t> pixels;
};

TEST_F(DrawTest, LiveParticlesAreDrawnAsBillboardsInTheirColour) {
  Draw();
  EXPECT_LT(Pixel(80, 60)[0], 20);  // background
  SceneObject* o = SceneObject::Create("Sparks");
  o->SetActive(false);
  auto* ps = o->AddComponent<ParticleSystem>();
  ps->m_playOnAwake = false;
  ps->m_startSpeed = 0;
  ps->m_startSize = 3;
  ps->m_startLifetime = 10;
  ps->m_startColor = Color(1, 0.9f, 0.1f, 1);
  o->transform().SetPosition({0, 0, 6});
  o->SetActive(true);
  ps->Emit(10);
  world.Step(0.01f);
  Draw();
  const uint8_t* c = Pixel(80, 60);
  EXPECT_GT(c[0], 200);
  EXPECT_GT(c[1], 180);
  EXPECT_LT(c[2], 80);
  EXPECT_LT(Pixel(2, 2)[0], 20);  // a billboard, not a full-screen fill
}

// A renderer taken out of the drawing leaves its place and comes back, while the box merged
// into the same static batch stays drawn; for static ones this merges nothing anew.
TEST_F(DrawTest, ARendererOutOfTheDrawingLeavesItsPlaceAndComesBack) {
  for (bool isStatic : {true, false}) {
    auto box = [&](const char* name, float x, Color c) {
      SceneObject* o = SceneObject::Create(name);
      o->transform().SetPosition({x, 0, 6});
      auto* r = o->AddComponent<MeshRenderer>();
      r->m_static = isStatic;
      r->m_material = "Unlit";
      r->SetColor(c);
      return r;
    };
    MeshRenderer* red = box("Red", -1.2f, Color(1, 0, 0));
    MeshRenderer* green = box("Green", 1.2f, Color(0, 1, 0));
    Draw();
    ASSERT_GT(Pixel(55, 60)[0], 200) << isStatic;
    ASSERT_GT(Pixel(105, 60)[1], 200) << isStatic;
    const uint64_t merged = MeshRenderer::staticVersion();
    red->SetForceRenderingOff(true);
    Draw();
    EXPECT_LT(Pixel(55, 60)[0], 20) << isStatic << ": the background shows where it was";
    EXPECT_GT(Pixel(105, 60)[1], 200) << isStatic << ": its neighbour is still drawn";
    red->SetForceRenderingOff(false);
    Draw();
    EXPECT_GT(Pixel(55, 60)[0], 200) << isStatic << ": back in its place";
    EXPECT_GT(Pixel(105, 60)[1], 200) << isStatic;
    EXPECT_EQ(MeshRenderer::staticVersion(), merged) << "hiding merges nothing anew";
    world.Destroy(&red->sceneObject());
    world.Destroy(&green->sceneObject());
    world.Step(0.01f);
  }
}

TEST_F(DrawTest, TrailsLieOnTheGroundAlongThePathAndFadeOut) {
  camera->transform().SetPosition({0, 10, 0});
  camera->transform().SetRotation(Quaternion::Euler(90, 0, 0));  // looking straight down, +Z up the screen
  SceneObject* o = SceneObject::Create("Wheel");
  o->SetActive(false);
  auto* trail = o->AddComponent<TrailRenderer>();
  trail->m_startWidth = trail->m_endWidth = 1.0f;
  trail->m_startColor = Color(1, 1, 1, 1);
  trail->m_endColor = Color(1, 1, 1, 1);
  trail->m_time = 100;
  o->transform().SetPosition({-4, 0, 0});
  o->SetActive(true);
  for (int i = 0; i <= 40; ++i) {
    o->transform().SetPosition({-4 + 0.2f * float(i), 0, 0});
    world.Step(1.0f / 60.0f);
  }
  ASSERT_GT(trail->points().size(), 10u);
  Draw();
  // A bright band across the middle row, background above and below it.
  EXPECT_GT(Pixel(80, 60)[1], 150);
  EXPECT_GT(Pixel(60, 60)[1], 150);
  EXPECT_LT(Pixel(80, 15)[1], 30);
  EXPECT_LT(Pixel(80, 105)[1], 30);
}

TEST_F(DrawTest, TheFadeImageCoversThe3DImageAndTheTwoDLayerDrawsOverIt) {
  SceneObject* box = SceneObject::Create("Box");
  box->transform().SetPosition({0, 0, 4});
  box->AddComponent<MeshRenderer>()->SetColor(Color(1, 0, 0));
  Draw();
  EXPECT_GT(Pixel(80, 60)[0], 200);
  SceneObject* f = SceneObject::Create("Fade");
  auto* fade = f->AddComponent<FadeImage>();
  fade->SetColor(Color(0, 0, 0, 1));
  auto sub = Renderer::onDraw2D().Subscribe([](World&, DrawList2D& list) {
    list.PushClip({0, 0, 40, 120});  // only the left quarter of the quad survives
    list.AddQuad({0, 0, 160, 30}, Color(0, 1, 0, 1));
    list.PopClip();
  });
  Draw();
  Renderer::onDraw2D().Unsubscribe(sub);
  EXPECT_LT(Pixel(80, 60)[0], 5);     // faded to black
  EXPECT_GT(Pixel(20, 110)[1], 250);  // the quad, bottom-left, inside the clip
  EXPECT_LT(Pixel(100, 110)[1], 5);   // clipped away
  fade->SetAlpha(0.5f);
  Draw();
  EXPECT_NEAR(Pixel(80, 60)[0], 128, 40);
}

}  // namespace
}  // namespace Platform

namespace Platform {
namespace {

// A camera films only the layers of its mask; one with a target texture draws into that
// named texture, which the 2D layer shows by its name, and not onto the screen.
TEST_F(DrawTest, ATextureCameraFilmsItsLayersIntoANamedTextureTheScreenCanShow) {
  Layers::Define(20, "Preview");
  camera->m_cullingMask = LayerMask(~(1u << 20));
  SceneObject* green = SceneObject::Create("Green");
  green->transform().SetPosition({0, 0, 4});
  green->AddComponent<MeshRenderer>()->SetColor(Color(0, 1, 0));
  SceneObject* red = SceneObject::Create("Red");
  red->SetLayer(20);
  red->transform().SetPosition({100, 0, 4});
  red->AddComponent<MeshRenderer>()->SetColor(Color(1, 0, 0));
  SceneObject* rig = SceneObject::Create("PreviewCamera");
  rig->transform().SetPosition({100, 0, 0});
  auto* preview = rig->AddComponent<Camera>();
  preview->m_cullingMask = LayerMask(1u << 20);
  preview->m_targetTexture = "rt:test_preview";
  preview->m_targetWidth = preview->m_targetHeight = 64;
  preview->m_backgroundColor = Color(0, 0, 0, 0);
  preview->m_drawSky = false;
  // Its particles too: a yellow puff on the filmed layer, above the red box.
  SceneObject* puff = SceneObject::Create("Puff");
  puff->SetActive(false);
  puff->SetLayer(20);
  auto* ps = puff->AddComponent<ParticleSystem>();
  ps->m_playOnAwake = false;
  ps->m_startSpeed = 0;
  ps->m_startSize = 0.8f;
  ps->m_startLifetime = 10;
  ps->m_startColor = Color(1, 1, 0, 1);
  puff->transform().SetPosition({100, 1.2f, 4});
  puff->SetActive(true);
  ps->Emit(3);
  world.Step(0.01f);
  // The green box alone on screen: the preview camera does not draw there.
  Draw();
  EXPECT_GT(Pixel(80, 60)[1], 200);
  EXPECT_LT(Pixel(80, 60)[0], 40);
  EXPECT_EQ(renderer->stats().textureTargets, 1);
  EXPECT_EQ(preview->pixelWidth(), 64);
  // The texture holds the red box only, shown on the right of the screen.
  auto sub = Renderer::onDraw2D().Subscribe([](World&, DrawList2D& list) {
    list.AddQuad({90, 0, 70, 120}, Color::white(), "rt:test_preview");
  });
  Draw();
  Renderer::onDraw2D().Unsubscribe(sub);
  EXPECT_GT(Pixel(125, 60)[0], 200);
  EXPECT_LT(Pixel(125, 60)[1], 40);
  // The puff beside the box, as bright as particles on the screen: the transparent
  // background does not darken it.
  int yellow = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 90; x < 160; ++x) yellow += Pixel(x, y)[0] > 180 && Pixel(x, y)[1] > 180 && Pixel(x, y)[2] < 100;
  EXPECT_GT(yellow, 20);
  EXPECT_GT(Pixel(75, 60)[1], 200);  // the screen's own picture beside it
  // The transparent background lets the screen show through around the box.
  EXPECT_LT(Pixel(155, 4)[0], 20);
  EXPECT_GT(Pixel(155, 4)[2], 90);
  Layers::Reset();
}

TEST(NullRendererTest, CountsOnlyWhatEachCameraFilms) {
  World world;
  world.MakeCurrent();
  Layers::Define(20, "Preview");
  SceneObject* cam = SceneObject::Create("Main");
  auto* main = cam->AddComponent<Camera>();
  main->m_cullingMask = LayerMask(~(1u << 20));
  SceneObject* rig = SceneObject::Create("Preview");
  auto* preview = rig->AddComponent<Camera>();
  preview->m_cullingMask = LayerMask(1u << 20);
  preview->m_targetTexture = "rt:x";
  for (int layer : {0, 20}) {
    SceneObject* box = SceneObject::Create("Box");
    box->SetLayer(layer);
    box->transform().SetPosition({0, 0, 5});
    box->AddComponent<MeshRenderer>();
  }
  NullRenderer null;
  null.RenderFrame(world, 720, 1280);
  EXPECT_EQ(null.stats().drawCalls, 2) << "each camera counts its own box, never the other's";
  EXPECT_EQ(null.stats().textureTargets, 1);
  EXPECT_EQ(preview->pixelWidth(), 512);
  Layers::Reset();
}

}  // namespace
}  // namespace Platform
