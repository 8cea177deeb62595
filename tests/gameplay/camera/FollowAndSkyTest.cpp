/*
 * Checks a follow camera, the formula that turns view angles into skybox offsets, and the
 * component that applies it to a private skybox copy. The fixture builds a world with a target
 * tagged Player and a follower whose settings the tests own, so Follow and SnapToTarget can be
 * called with known numbers and no frame loop. The drawn pose and the component's startup are
 * reached through world steps instead. Configuration, render settings and the level's debug index
 * are static state, so the tests that change them set them back before they end.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/core/ApplicationManager.h"
#include "app/core/GameConfig.h"
#include "gameplay/camera/NubraCamera.h"
#include "gameplay/camera/TPSCamFollower.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"

namespace Nubra {
namespace {

using namespace Platform;

class FollowTest : public ::testing::Test {
 protected:
  FollowTest() {
    // SceneObject::Create is given no world, so this one has to be current before the car and
    // camera are created.
    world.MakeCurrent();
    world.clock().fixedDeltaTime = 0.02f;
    s.camOffsetFromTarget = {0, 5, -10};
    s.camOffsetFromTargetDebug = {{0, 20, -2}, {0, 1, -3}};
    s.camLerpDamp = 5;
    s.camRotateSpeed = 5;
    s.enableChangeCamButton = false;
    s.debugCamIndex = 1;
    car = SceneObject::Create("Car");
    car->SetTag("Player");
    cam = SceneObject::Create("Cam")->AddComponent<TPSCamFollower>();
    cam->m_snapAtStart = false;
  }
  World world;
  CameraSettings s;
  SceneObject* car;
  TPSCamFollower* cam;
};

// Records the camera's pose in every physics step (after the camera's own) and frame step.
struct CameraProbe : Component {
  CameraProbe() : Component(Steps::Physics | Steps::Frame) {}
  Transform* camera = nullptr;
  // Gains one entry per physics step; the last two are the poses the drawn one has to lie between.
  std::vector<Vector3> steps;
  Vector3 inFrame;
  void OnPhysicsStep() override { steps.push_back(camera->position()); }
  void OnFrame() override { inFrame = camera->position(); }
};

// The camera keeps its physics-step rule and is drawn between its last two step poses.
TEST_F(FollowTest, TheCameraIsDrawnBetweenItsStepPosesAndStepsFromItsStepPose) {
  // The probe relies on its step running after the camera's. If it ran first, it would record the
  // pose of the step before and the comparison below would be one step off.
  auto* probe = SceneObject::Create("Probe")->AddComponent<CameraProbe>();
  probe->camera = &cam->transform();
  for (int i = 0; i < 12; ++i) {
    car->transform().SetPosition({0, 0, float(i)});
    // With 0.02 s steps, the first frame leaves 0.01 s over, so alpha is about 0.5; after two
    // frames 0.06 s have passed, which is three whole steps.
    world.Step(0.03f);  // one and a half physics steps a frame
    if (probe->steps.size() < 2) continue;
    Vector3 prev = probe->steps[probe->steps.size() - 2], last = probe->steps.back();
    float alpha = world.physicsStepAlpha();
    // Read after Step has returned, the transform holds the blended pose, while the probe read the
    // pure step pose during the frame.
    Vector3 drawn = cam->transform().position();
    EXPECT_NEAR((drawn - Vector3::Lerp(prev, last, alpha)).magnitude(), 0.0f, 1e-4f) << "frame " << i;
    EXPECT_NEAR((probe->inFrame - last).magnitude(), 0.0f, 1e-4f) << "frame code sees the step pose, frame " << i;
  }
}

TEST_F(FollowTest, TheCameraLerpsTowardTheOffsetBehindTheTargetAndTurnsTowardIt) {
  car->transform().SetPosition({0, 0, 0});
  car->transform().SetRotation(Quaternion::Euler(0, 90, 0));  // facing +X: behind is -X
  cam->transform().SetPosition({0, 5, 0});
  // A yaw of 90° turns the offset {0, 5, -10} into {-10, 5, 0}. The camera already has the right
  // height, so one call moves only x: 0 + 0.1 × (-10) = -1.
  cam->Follow(0.02f, s);
  EXPECT_EQ(cam->m_target.get(), car);  // found by tag
  EXPECT_NEAR(cam->m_camTargetPos.x, -10, 1e-4f);
  EXPECT_NEAR(cam->m_camTargetPos.y, 5, 1e-4f);
  // Lerp factor camLerpDamp × step = 0.1 of the way.
  EXPECT_NEAR(cam->transform().position().x, -1.0f, 1e-4f);
  // Measured from the position after the move, {-1, 5, 0}, which gives {1, -5, 0}. Follow
  // therefore has to move before it aims; aiming first would give {0, -5, 0}.
  Vector3 toTarget = car->transform().position() - cam->transform().position();
  EXPECT_NEAR((cam->m_camToTargetVector - toTarget).magnitude(), 0, 1e-4f);
  // The turn is damped by camRotateSpeed × step = 0.1 of the remaining angle.
  Quaternion want = Quaternion::LookRotation(toTarget);
  // The camera starts unrotated, so the angle from identity is the whole turn still to make.
  float total = Quaternion::Angle(Quaternion::identity(), want);
  EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), cam->transform().rotation()), total * 0.1f, 0.05f);
  // Each call leaves 0.9 of the remaining distance, so after 400 calls the 9 units left have
  // shrunk to practically nothing.
  for (int i = 0; i < 400; ++i) cam->Follow(0.02f, s);
  EXPECT_NEAR(cam->transform().position().x, -10, 1e-2f);
  want = Quaternion::LookRotation(car->transform().position() - cam->transform().position());
  EXPECT_LT(Quaternion::Angle(want, cam->transform().rotation()), 0.1f);
}

TEST_F(FollowTest, TheCameraButtonSelectsTheDebugOffsetOfTheLevelsIndex) {
  struct Case {
    bool button;
    int index;
    Vector3 offset;
  } cases[] = {{false, 1, {0, 5, -10}}, {true, 0, {0, 20, -2}}, {true, 1, {0, 1, -3}}, {true, 7, {0, 5, -10}}};
  // With the button off the index is ignored. With it on, 0 and 1 pick from the two debug offsets,
  // and 7, past the end of the list, falls back to the normal offset.
  for (const Case& c : cases) {
    s.enableChangeCamButton = c.button;
    s.debugCamIndex = c.index;
    EXPECT_EQ(TPSCamFollower::CurrentOffset(s), c.offset) << c.button << " " << c.index;
    // The car has not been moved or turned, so the snapped world position equals the offset
    // itself, with no lerp in between.
    cam->SnapToTarget(s);
    EXPECT_NEAR(cam->transform().position().y, c.offset.y, 1e-4f);
    EXPECT_NEAR(cam->transform().position().z, c.offset.z, 1e-4f);
  }
}

TEST_F(FollowTest, SettingsComeFromTheGameConfiguration) {
  // The index comes from this static and not from the configuration, unlike the two fields
  // compared below.
  CameraSettings::levelDebugCamIndex = 2;
  CameraSettings c = CameraSettings::FromConfig();
  EXPECT_EQ(c.camOffsetFromTarget, ApplicationManager::config().game.camOffsetFromTarget);
  EXPECT_EQ(c.camRotateSpeed, ApplicationManager::config().game.camRotateSpeed);
  EXPECT_EQ(c.debugCamIndex, 2);
  CameraSettings::levelDebugCamIndex = 0;
}

TEST(SkyOffsets, OneHorizontalFieldOfViewOfYawMovesOneTilingUnit) {
  struct Case {
    float vfov, aspect;
    Vector2 tiling;
  } cases[] = {{60, 9.0f / 16.0f, {1, 1}}, {60, 16.0f / 9.0f, {3, 2}}, {40, 1.0f, {0.5f, 4}}};
  for (const Case& c : cases) {
    float h = Camera::HorizontalFieldOfView(c.vfov, c.aspect);
    Vector2 a = NubraCamera::SkyOffsets(30, 0, c.vfov, c.aspect, c.tiling);
    // For 40° at aspect 1, h is also 40°. With a tiling of 0.5, turning from 30° to 70° adds 40 ×
    // 0.5 / 40 = 0.5 to x.
    Vector2 b = NubraCamera::SkyOffsets(30 + h, 0, c.vfov, c.aspect, c.tiling);
    EXPECT_NEAR(b.x - a.x, c.tiling.x, 1e-4f);
    // Pitching down by one vertical field of view moves y down by one unit; pitch wraps
    // into (−180, 180] so 350° reads as 10° up.
    EXPECT_NEAR(NubraCamera::SkyOffsets(0, c.vfov, c.vfov, c.aspect, c.tiling).y, -c.tiling.y, 1e-4f);
    EXPECT_NEAR(NubraCamera::SkyOffsets(0, 350, c.vfov, c.aspect, c.tiling).y, 10 * c.tiling.y / c.vfov, 1e-4f);
  }
}

TEST(NubraCameraTest, ItScrollsItsOwnCopyOfTheSkyWithTheView) {
  World world;
  world.MakeCurrent();
  RenderSettings::Reset();
  auto shared = std::make_shared<Material>("Skybox/Nubra");
  shared->SetVector("_Tiling", {2, 1, 0, 0});
  RenderSettings::Current().skybox = shared;

  SceneObject* o = SceneObject::Create("Main Camera");
  Camera* camera = o->AddComponent<Camera>();
  camera->SetPixelSize(720, 1280);
  o->transform().SetRotation(Quaternion::Euler(0, 20, 0));
  auto* nc = o->AddComponent<NubraCamera>();
  nc->m_offsetSkyboxTexture = true;
  nc->m_waterfall = true;
  nc->m_waterfallSpeed = 0.5f;
  // Called directly so that the copy, the tiling read from it and the depth request can be checked
  // before any frame has run.
  nc->Initialise();
  ASSERT_TRUE(nc->m_skyboxMaterial);
  EXPECT_NE(nc->m_skyboxMaterial.get(), shared.get());
  EXPECT_EQ(RenderSettings::Current().skybox.get(), nc->m_skyboxMaterial.get());
  EXPECT_EQ(nc->m_skyboxTextureTiling, (Vector2{2, 1}));
  EXPECT_TRUE(HasMode(camera->depthTextureMode, DepthTextureMode::Depth));

  world.Step(0.5f);
  // 60 stands for the camera's vertical field of view, which this test leaves at its default. In
  // portrait, h is about 36°, so a yaw of 20° with a tiling of 2 gives roughly 1.11.
  float h = Camera::HorizontalFieldOfView(60, 720.0f / 1280.0f);
  EXPECT_NEAR(nc->XOffset(), 20 * 2 / h, 1e-4f);
  EXPECT_NEAR(nc->m_skyboxMaterial->GetVector("_Offset").x, 20 * 2 / h, 1e-4f);
  EXPECT_EQ(shared->GetVector("_Offset").x, 0.0f);  // the shared sky is untouched
  // The waterfall offset is clock time × speed, so it is compared with the clock and not with the
  // 0.5 passed to Step.
  EXPECT_NEAR(nc->m_skyboxMaterial->GetVector("_PreOffset").y, world.clock().time * 0.5f, 1e-4f);
  RenderSettings::Reset();
}

TEST(NubraCameraTest, PostProcessingFollowsTheConfigurationAndTheDepthFlagFollowsRenderDepth) {
  bool saved = ApplicationManager::config().application.enablePostProcessing;
  for (bool enabled : {false, true}) {
    World world;
    world.MakeCurrent();
    ApplicationManager::config().application.enablePostProcessing = enabled;
    SceneObject* volume = SceneObject::Create("Volume");
    // The volume and the camera flag both start opposite to the configuration, so each pass
    // succeeds only if the component writes both values.
    volume->SetActive(!enabled);
    SceneObject* o = SceneObject::Create("Main Camera");
    // Kept inactive until the fields are set, so that startup sees the volume and m_renderDepth =
    // false.
    o->SetActive(false);
    Camera* camera = o->AddComponent<Camera>();
    camera->postProcessing = !enabled;
    camera->depthTextureMode = DepthTextureMode::Depth | DepthTextureMode::DepthNormals;
    auto* nc = o->AddComponent<NubraCamera>();
    nc->m_postProcessingVolume = volume;
    nc->m_renderDepth = false;
    o->SetActive(true);
    world.Step(0.02f);
    EXPECT_EQ(volume->activeSelf(), enabled);
    EXPECT_EQ(camera->postProcessing, enabled);
    // Only the depth flag is cleared; the normals another effect asked for stay.
    EXPECT_EQ(camera->depthTextureMode, DepthTextureMode::DepthNormals) << enabled;
    nc->m_renderDepth = true;
    // A later change to m_renderDepth is applied by running Initialise again, which adds the depth
    // flag back beside the normals.
    nc->Initialise();
    EXPECT_EQ(camera->depthTextureMode, DepthTextureMode::Depth | DepthTextureMode::DepthNormals);
  }
  ApplicationManager::config().application.enablePostProcessing = saved;
}

}  // namespace
}  // namespace Nubra
