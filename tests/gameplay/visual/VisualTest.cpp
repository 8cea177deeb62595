/*
 * Checks the visual components by building small scenes, stepping a world of their own and reading
 * back colours, vertices, material properties and positions. The fixture makes its world current
 * first, since objects are created without naming one. Components whose fields matter at creation
 * are added to an inactive object that is activated once it is set up; others are read only at the
 * first step, so their fields can be set after they are added. Most expected values follow from
 * simple arithmetic on the inputs.
 */
#include <gtest/gtest.h>

#include "gameplay/visual/FXColorChanger.h"
#include "gameplay/visual/NubraImage.h"
#include "gameplay/visual/NubraSprite.h"
#include "gameplay/visual/SmallAnimations.h"
#include "platform/camera/Camera.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"

namespace Nubra {
namespace {

using namespace Platform;

// Hue is compared as a plain number and not around the colour circle, so expected hues should keep
// away from 0 and 1, where nearly equal reds lie far apart. Alpha takes no part in the conversion
// and gets a tighter tolerance.
void ExpectHsv(Color c, float h, float s, float v, float a) {
  float ch, cs, cv;
  Color::RGBToHSV(c, ch, cs, cv);
  EXPECT_NEAR(ch, h, 2e-3f);
  EXPECT_NEAR(cs, s, 2e-3f);
  EXPECT_NEAR(cv, v, 2e-3f);
  EXPECT_NEAR(c.a, a, 1e-5f);
}

class VisualTest : public ::testing::Test {
 protected:
  VisualTest() { world.MakeCurrent(); }
  void Run(float seconds, float dt = 1.0f / 60.0f) {
    // Half a second at the default step is meant to be 30 steps. The small allowance keeps a
    // rounded sum that ends just short of the goal from adding one more; zero seconds run no step.
    for (float t = 0; t < seconds - 1e-6f; t += dt) world.Step(dt);
  }
  // Objects are built inactive so designer fields are in place before the lifecycle runs,
  // as templates do.
  SceneObject* Inactive(const char* name, Transform* parent = nullptr) {
    SceneObject* o = SceneObject::Create(name, parent);
    o->SetActive(false);
    return o;
  }
  World world;
};

TEST_F(VisualTest, ShiftHueTakesTheTargetHueAndKeepsSaturationValueAlphaAndKeyTimes) {
  SceneObject* o = SceneObject::Create("FX");
  auto* a = o->AddComponent<ParticleSystem>();
  a->m_startColor = Color::HSVToRGB(0.1f, 0.5f, 0.8f).WithAlpha(0.6f);
  a->m_colorOverLifetime = {Color::HSVToRGB(0.2f, 1.0f, 1.0f).WithAlpha(1.0f),
                            Color::HSVToRGB(0.9f, 0.3f, 0.4f).WithAlpha(0.0f)};
  auto* b = o->AddComponent<ParticleSystem>();
  b->m_startColor = Color(1, 1, 1, 1);  // white has no hue to keep: stays white
  auto* changer = o->AddComponent<FXColorChanger>();
  // The null entry must be skipped without disturbing the others.
  changer->m_fxList = {a, b, nullptr};
  // Only the hue of 0.6 is taken from the target. Its saturation of 0.2 and value of 0.3 must not
  // appear, so the start colour ends as 0.6, 0.5, 0.8 with its own alpha of 0.6.
  changer->m_targetColor = Color::HSVToRGB(0.6f, 0.2f, 0.3f);
  changer->ShiftHue();
  ExpectHsv(a->m_startColor, 0.6f, 0.5f, 0.8f, 0.6f);
  ASSERT_EQ(a->m_colorOverLifetime.size(), 2u);
  ExpectHsv(a->m_colorOverLifetime[0], 0.6f, 1.0f, 1.0f, 1.0f);
  ExpectHsv(a->m_colorOverLifetime[1], 0.6f, 0.3f, 0.4f, 0.0f);
  EXPECT_EQ(b->m_startColor, Color(1, 1, 1, 1));

  // Unlike the hue shift, this replaces red, green and blue outright; the alpha of 0.9 passed in
  // is ignored.
  changer->ChangeColor(Color(0.1f, 0.2f, 0.3f, 0.9f));
  EXPECT_EQ(a->m_startColor, Color(0.1f, 0.2f, 0.3f, 0.6f));  // previous alpha kept
}

TEST_F(VisualTest, PlayIgnoresIndicesOutsideTheList) {
  SceneObject* o = Inactive("FX");
  auto* ps = o->AddComponent<ParticleSystem>();
  // Automatic playback is off, so a playing system can only be the result of the Play calls below.
  ps->m_playOnAwake = false;
  auto* changer = o->AddComponent<FXColorChanger>();
  changer->m_fxList = {ps};
  o->SetActive(true);
  world.Step(0.01f);
  ASSERT_FALSE(ps->isPlaying());
  // With one system in the list, -1 and 1 are the nearest indices on either side of the valid
  // range.
  changer->Play(-1);
  changer->Play(1);
  EXPECT_FALSE(ps->isPlaying());
  changer->Play(0);
  EXPECT_TRUE(ps->isPlaying());
}

TEST_F(VisualTest, LightTimerFadesLinearlyOverItsLifetimeAndZeroMeansATenthOfASecond) {
  struct Case {
    float lifetime, expectedDuration;
  } cases[] = {{1.0f, 1.0f}, {0.0f, 0.1f}, {-3.0f, 0.1f}};
  for (const Case& c : cases) {
    SceneObject* o = SceneObject::Create("Flash");
    auto* light = o->AddComponent<Light>();
    light->m_intensity = 4.0f;
    auto* timer = o->AddComponent<LightTimer>();
    timer->lifetime = c.lifetime;
    float dt = 0.01f;
    world.Step(dt);  // start + first frame
    // Together with the step above this reaches exactly half the duration: 50 steps of 0.01 s for
    // one second, 5 for a tenth. In the short case one step is worth 0.4 of the intensity of 4, so
    // a single frame miscounted would miss the expected 2.
    Run(c.expectedDuration * 0.5f - dt, dt);
    EXPECT_NEAR(light->intensity(), 2.0f, 0.05f) << c.lifetime;
    // Runs past the end, where the light must rest at exactly zero and not go negative.
    Run(c.expectedDuration * 0.5f + 2 * dt, dt);
    EXPECT_EQ(light->intensity(), 0.0f) << c.lifetime;
    Destroy(o);
    world.Step(dt);
  }
}

TEST_F(VisualTest, ImageQuadsCarryTheAdjustmentsInOneVertexLayout) {
  SceneObject* o = SceneObject::Create("Image");
  auto* img = o->AddComponent<NubraImage>();
  img->m_color = Color(1, 0, 0, 0.5f);
  img->m_rect = {10, 20, 200, 100};
  // All the adjustment values differ, so two swapped channels would show. Outline red, green and
  // blue travel in the normal and its alpha in uv1.x; the tangent holds grayscale, hue shift,
  // saturation and value, in that order.
  img->outlineColor = Color(0.1f, 0.2f, 0.3f, 0.4f);
  img->hueShift = 0.25f;
  img->saturation = 0.5f;
  img->value = 0.75f;
  img->grayscale = 0.125f;
  std::vector<UIVertex> v;
  std::vector<uint32_t> idx;
  for (bool sprite : {false, true}) {
    img->m_sprite = sprite ? "ui/button.png" : "";
    img->BuildMesh(v, idx);
    ASSERT_EQ(v.size(), 4u);
    // Two triangles share the diagonal from bottom-left to top-right, so this index list relies on
    // the corner order checked below.
    EXPECT_EQ(idx, (std::vector<uint32_t>{0, 1, 2, 2, 3, 0}));
    for (const UIVertex& x : v) {
      EXPECT_EQ(x.uv1, (Vector2{0.4f, 0}));
      EXPECT_EQ(x.normal, (Vector3{0.1f, 0.2f, 0.3f}));
      EXPECT_EQ(x.tangent, (Vector4{0.125f, 0.25f, 0.5f, 0.75f}));
    }
    // Bottom-left, top-left, top-right, bottom-right.
    EXPECT_EQ(v[0].position, (Vector3{10, 20, 0}));
    EXPECT_EQ(v[1].position, (Vector3{10, 120, 0}));
    EXPECT_EQ(v[2].position, (Vector3{210, 120, 0}));
    EXPECT_EQ(v[3].position, (Vector3{210, 20, 0}));
  }

  // Sprite path: outer UVs, padding and aspect, gradients.
  img->m_spriteUV = {0.25f, 0.5f, 0.75f, 1.0f};
  img->m_spriteSize = {50, 50};
  img->m_spritePadding = {5, 0, 5, 0};  // 10% of the width on each side
  img->gradientType = GradientType::Vertical;
  img->gradientColor = Color(0, 0, 1, 1);
  img->BuildMesh(v, idx);
  EXPECT_EQ(v[1].uv0, (Vector2{0.25f, 1.0f}));
  EXPECT_EQ(v[3].uv0, (Vector2{0.75f, 0.5f}));
  // Padding of 5 on a sprite 50 wide is a tenth, or 20 of the 200 units here, which moves the left
  // edge from 10 to 30 and the right edge from 210 to 190.
  EXPECT_NEAR(v[0].position.x, 30, 1e-4f);
  EXPECT_NEAR(v[3].position.x, 190, 1e-4f);
  EXPECT_EQ(v[0].color, Color(0, 0, 1, 0.5f));  // bottom: gradient colour, image alpha
  EXPECT_EQ(v[1].color, img->m_color);
  img->gradientType = GradientType::Horizontal;
  img->BuildMesh(v, idx);
  // The right-hand corners take the gradient colour complete with its alpha of 1, whereas the
  // vertical gradient above gave its corner the image's alpha of 0.5.
  EXPECT_EQ(v[2].color, img->gradientColor);
  EXPECT_EQ(v[3].color, img->gradientColor);
  EXPECT_EQ(v[0].color, img->m_color);
  img->m_spritePadding = {};
  img->m_preserveAspect = true;  // square sprite in a 2:1 rectangle: narrowed around the pivot
  img->BuildMesh(v, idx);
  // The square is limited by the height of 100 and centred on x = 110, so it spans 60 to 160.
  EXPECT_NEAR(v[0].position.x, 60, 1e-4f);
  EXPECT_NEAR(v[3].position.x, 160, 1e-4f);

  // A 100×50 sprite whose left half is padding draws a square part: fitted whole into a
  // 200×200 rectangle (200×100, centred), then inset, the drawn part stays square.
  img->m_rect = {0, 0, 200, 200};
  img->m_spriteSize = {100, 50};
  img->m_spritePadding = {50, 0, 0, 0};
  // The order matters: insetting first would leave an area of 100 by 200, and fitting the 2:1
  // sprite into that would give 100 by 50 instead of a square.
  ScreenRect d = img->DrawingRect();
  EXPECT_NEAR(d.x, 100, 1e-4f);
  EXPECT_NEAR(d.y, 50, 1e-4f);
  EXPECT_NEAR(d.width, 100, 1e-4f);
  EXPECT_NEAR(d.height, 100, 1e-4f);
}

TEST_F(VisualTest, LookAtFacesTheMainCameraEveryFrame) {
  SceneObject* cam = SceneObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<Camera>();
  cam->transform().SetPosition({0, 10, 0});
  SceneObject* board = SceneObject::Create("Board");
  board->transform().SetPosition({10, 0, 0});
  board->AddComponent<LookAt>();
  world.Step(0.01f);
  auto facing = [&] {
    Vector3 want = (cam->transform().position() - board->transform().position()).normalized();
    // Both vectors have unit length, so a dot product of 1 means the board's forward axis points
    // straight at the camera.
    return Vector3::Dot(board->transform().forward(), want);
  };
  EXPECT_NEAR(facing(), 1.0f, 1e-4f);
  // Moving the camera after the first frame shows that the direction is worked out again and not
  // just once at the start.
  cam->transform().SetPosition({-5, 2, 7});
  world.Step(0.01f);
  EXPECT_NEAR(facing(), 1.0f, 1e-4f);
}

TEST_F(VisualTest, TheCanvasGroupCopiesItsValuesIntoEveryChildImageIncludingInactiveOnes) {
  SceneObject* root = SceneObject::Create("Group");
  SceneObject* a = SceneObject::Create("A", &root->transform());
  SceneObject* b = SceneObject::Create("B", &root->transform());
  b->SetActive(false);
  auto* ia = a->AddComponent<NubraImage>();
  auto* ib = b->AddComponent<NubraImage>();
  // Added after the images because the group gathers them as it is created: both are in its list
  // before any step has run.
  auto* group = root->AddComponent<NubraCanvasGroup>();
  EXPECT_EQ(group->m_nubraImages.size(), 2u);
  group->grayscale = 1.0f;
  group->hueShift = 0.3f;
  uint32_t before = ia->geometryVersion();
  world.Step(0.01f);
  EXPECT_EQ(ia->grayscale, 1.0f);
  EXPECT_EQ(ib->hueShift, 0.3f);
  EXPECT_GT(ia->geometryVersion(), before);
  // The version grows when an image's geometry has to be rebuilt. Copying equal values each frame
  // must leave it alone, or every image in the group would be rebuilt every frame.
  before = ia->geometryVersion();
  world.Step(0.01f);  // nothing changed: nothing rebuilt
  EXPECT_EQ(ia->geometryVersion(), before);
}

TEST_F(VisualTest, SpriteOverridesOnlyPropertiesTheMaterialHasAndASecondBlendWins) {
  SceneObject* o = Inactive("Sprite");
  auto* mr = o->AddComponent<MeshRenderer>();
  mr->m_mesh = "quad";
  mr->m_material = "Sprites/Nubra";
  auto* s = o->AddComponent<NubraSpriteRenderer>();
  s->saturation = 0.5f;
  o->SetActive(true);
  world.Step(0.01f);
  MaterialPropertyBlock& block = mr->propertyBlock();
  EXPECT_EQ(block.GetFloat("_Saturation"), 0.5f);
  EXPECT_TRUE(block.Has("_Tint"));
  s->SetHSV(0.1f, 0.2f, 0.3f);
  EXPECT_EQ(block.GetFloat("_Value"), 0.3f);

  // A plain material has none of these properties: nothing is written.
  SceneObject* p = SceneObject::Create("Plain");
  auto* plain = p->AddComponent<MeshRenderer>();
  auto* ps = p->AddComponent<NubraSpriteRenderer>();
  world.Step(0.01f);
  ps->SetHueShift(0.4f);
  EXPECT_TRUE(plain->propertyBlock().empty());

  s->BlendHue(0.5f, 1.0f);
  Run(0.3f);
  EXPECT_GT(block.GetFloat("_HueBlend"), 0.2f);
  // Starts while the first blend still has about 0.7 s to go. The 1.5 s run below outlasts both,
  // so a first blend left running would have finished later and put 0.5 in place of 0.8.
  s->BlendHue(0.8f, 0.5f);
  EXPECT_EQ(block.GetFloat("_HueDestination"), 0.8f);
  Run(1.5f);
  // At the end the destination becomes the plain hue shift and the blend amount returns to zero;
  // the component's field follows, so later writes start from the same hue.
  EXPECT_EQ(block.GetFloat("_HueShift"), 0.8f);
  EXPECT_EQ(block.GetFloat("_HueBlend"), 0.0f);
  EXPECT_EQ(s->hueShift, 0.8f);
}

TEST_F(VisualTest, AutoMoveGoesThereAndBackThenPausesAndRepeats) {
  SceneObject* o = Inactive("Mover");
  SceneObject* target = SceneObject::Create("Target", &o->transform());
  auto* mover = o->AddComponent<AutoMoveGameObject>();
  mover->m_target = target;
  mover->m_localPoses = {{0, 0, 0}, {10, 0, 0}};
  mover->m_delay = 0.5f;
  mover->m_pause = 0.25f;
  mover->m_duration = 1.0f;
  o->SetActive(true);
  // A step of zero length lets the component start without using up any of the delay.
  world.Step(0.0f);
  Run(0.5f);
  EXPECT_NEAR(target->transform().localPosition().x, 0.0f, 0.2f);  // still in the delay
  Run(1.0f);
  EXPECT_NEAR(target->transform().localPosition().x, 10.0f, 0.2f);  // there
  Run(1.0f);
  EXPECT_NEAR(target->transform().localPosition().x, 0.0f, 0.2f);  // and back
  Run(0.2f);
  EXPECT_NEAR(target->transform().localPosition().x, 0.0f, 0.2f);  // the pause
  // Now 3.25 s in: the delay ended at 0.5, the two legs at 1.5 and 2.5 and the pause at 2.75, so
  // half of the next leg is done and x is near 5. The starting delay is therefore not repeated.
  Run(0.55f);
  EXPECT_NEAR(target->transform().localPosition().x, 5.0f, 0.5f);  // moving again
  // Switched off in the middle of a leg, where any further movement would change x.
  o->SetActive(false);
  float x = target->transform().localPosition().x;
  Run(0.5f);
  EXPECT_EQ(target->transform().localPosition().x, x);  // paused while disabled
}

TEST_F(VisualTest, AutoAnimateColorRunsTheCurveBetweenTheFirstTwoColours) {
  SceneObject* o = SceneObject::Create("Pulse");
  auto* img = o->AddComponent<NubraImage>();
  auto* anim = o->AddComponent<AutoAnimateColor>();
  anim->colors = {Color(0, 0, 0, 1), Color(1, 1, 1, 1), Color(1, 0, 0, 1)};
  anim->speed = 0.5f;
  Run(1.0f);
  // At speed 0.5 the blend is half the elapsed time, about 0.5 after one second.
  EXPECT_NEAR(img->m_color.r, world.clock().time * 0.5f, 0.02f);
  // The third colour is never reached by the curve, so it can only come from this call. It is
  // checked before another step gives the animation a chance to write again.
  anim->SetValue(2);
  EXPECT_EQ(img->m_color, Color(1, 0, 0, 1));
  anim->SetValue(5);  // out of range: unchanged
  EXPECT_EQ(img->m_color, Color(1, 0, 0, 1));
}

TEST_F(VisualTest, AutoAnimateColorHoldsLoopsOrRunsBackAfterTheCurvesEnd) {
  SceneObject* o = SceneObject::Create("Pulse");
  auto* anim = o->AddComponent<AutoAnimateColor>();
  // The curve is 2 long and is read at speed 2, so one pass takes a second and the blend within it
  // equals the time. At 1.5 s clamping holds 1, looping is half-way through a second pass, and
  // ping-pong is half-way back; at 2.25 s ping-pong runs forwards again and gives 0.25.
  anim->curve = Curve::Line(0, 0, 2, 1);
  anim->speed = 2.0f;
  struct Case {
    CurveWrap wrap;
    float time, blend;
  } cases[] = {
      {CurveWrap::Clamp, 0.5f, 0.5f},      {CurveWrap::Clamp, 1.5f, 1.0f},      {CurveWrap::Loop, 0.5f, 0.5f},
      {CurveWrap::Loop, 1.5f, 0.5f},       {CurveWrap::Loop, 2.25f, 0.25f},     {CurveWrap::PingPong, 1.5f, 0.5f},
      {CurveWrap::PingPong, 1.25f, 0.75f}, {CurveWrap::PingPong, 2.25f, 0.25f}, {CurveWrap::Loop, -0.25f, 0.75f},
  };
  // Looping at -0.25 s must give 0.75, which calls for a wrap that rounds down: a plain fmod keeps
  // the minus sign and would land before the start of the curve.
  for (const Case& c : cases) {
    anim->m_curveWrap = c.wrap;
    EXPECT_NEAR(anim->Blend(c.time), c.blend, 1e-4f) << int(c.wrap) << " at " << c.time;
  }
}

}  // namespace
}  // namespace Nubra
