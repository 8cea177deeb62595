/*
 * Checks how a camera brain picks one virtual camera by priority and moves the real camera to it.
 * UpdateBrain does the work: it cuts to the first winner, blends to a later one and applies any
 * shake, with time advancing only by the step passed in. The tests therefore set up virtual
 * cameras, call UpdateBrain with chosen steps and read the real camera's position and field of
 * view.
 */
#include <gtest/gtest.h>

#include "platform/camera/VirtualCamera.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"

namespace Platform {
namespace {

class VirtualCameraTest : public ::testing::Test {
 protected:
  VirtualCameraTest() {
    // SceneObject::Create takes no world argument, so the fixture's world is made current before
    // the first object is created.
    world.MakeCurrent();
    SceneObject* c = SceneObject::Create("Main");
    camera = c->AddComponent<Camera>();
    brain = c->AddComponent<CameraBrain>();
    // A one-second blend lets the update steps below be read directly as fractions of the blend.
    brain->m_defaultBlend = 1.0f;
  }
  VirtualCamera* Make(const char* name, int priority, Vector3 pos, float fov = 60.0f) {
    SceneObject* o = SceneObject::Create(name);
    o->transform().SetPosition(pos);
    auto* v = o->AddComponent<VirtualCamera>();
    v->m_priority = priority;
    v->m_fieldOfView = fov;
    return v;
  }
  Vector3 CameraPos() { return camera->transform().position(); }
  World world;
  Camera* camera;
  CameraBrain* brain;
};

TEST_F(VirtualCameraTest, TheHighestPriorityWinsAndTheLatestActivatedBreaksTies) {
  VirtualCamera* low = Make("Low", 5, {0, 0, 0});
  VirtualCamera* high = Make("High", 20, {10, 0, 0});
  EXPECT_EQ(CameraBrain::HighestPriority(), high);
  high->sceneObject().SetActive(false);
  EXPECT_EQ(CameraBrain::HighestPriority(), low);
  VirtualCamera* same = Make("Same", 5, {0, 5, 0});
  EXPECT_EQ(CameraBrain::HighestPriority(), same);
  low->SetEnabled(false);
  low->SetEnabled(true);  // re-activated last: wins the tie again
  EXPECT_EQ(CameraBrain::HighestPriority(), low);
}

TEST_F(VirtualCameraTest, TheFirstCameraCutsAndANewWinnerBlendsOverTheDefaultDuration) {
  VirtualCamera* a = Make("A", 10, {0, 0, 0}, 60);
  brain->UpdateBrain(0.0f);
  EXPECT_EQ(brain->activeVirtualCamera(), a);
  EXPECT_FALSE(brain->isBlending());
  EXPECT_NEAR(CameraPos().x, 0, 1e-5f);

  VirtualCamera* b = Make("B", 30, {10, 0, 0}, 40);
  // The step that notices the new winner also counts toward the blend: 0.5 of 1.0 s gives x = 5
  // and a field of view of (60 + 40) / 2 = 50.
  brain->UpdateBrain(0.5f);  // switch at this update: half of the blend elapses
  EXPECT_EQ(brain->activeVirtualCamera(), b);
  EXPECT_TRUE(brain->isBlending());
  // Ease in-out: exactly half way at half time.
  EXPECT_NEAR(CameraPos().x, 5.0f, 1e-3f);
  EXPECT_NEAR(camera->m_fieldOfView, 50.0f, 1e-3f);
  brain->UpdateBrain(0.25f);
  EXPECT_GT(CameraPos().x, 5.0f);
  EXPECT_LT(CameraPos().x, 10.0f);
  // 0.5 + 0.25 + 0.25 reaches the full second, which ends the blend.
  brain->UpdateBrain(0.25f);
  EXPECT_FALSE(brain->isBlending());
  EXPECT_NEAR(CameraPos().x, 10.0f, 1e-4f);
  EXPECT_NEAR(camera->m_fieldOfView, 40.0f, 1e-4f);
  // The winner moving is followed at once.
  b->transform().SetPosition({12, 3, 0});
  brain->UpdateBrain(0.016f);
  EXPECT_NEAR(CameraPos().x, 12.0f, 1e-4f);
  EXPECT_NEAR(CameraPos().y, 3.0f, 1e-4f);
}

TEST_F(VirtualCameraTest, ShakeOffsetsTheActiveCameraAndFadesOut) {
  VirtualCamera* a = Make("A", 10, {0, 0, 0});
  brain->UpdateBrain(0.0f);
  CameraBrain::ShakeActive(0.5f, 0.4f);
  EXPECT_TRUE(a->isShaking());
  float biggest = 0;
  for (int i = 0; i < 10; ++i) {
    brain->UpdateBrain(0.02f);
    biggest = std::max(biggest, CameraPos().magnitude());
    // The camera rests at the origin, so its distance from there is the shake offset. The bound is
    // 0.75, looser than the strength of 0.5.
    EXPECT_LE(CameraPos().magnitude(), 0.5f * 1.5f);
  }
  EXPECT_GT(biggest, 0.05f);
  // Together with the first 0.2 s this makes 0.6 s, past the shake's 0.4 s.
  for (int i = 0; i < 20; ++i) brain->UpdateBrain(0.02f);
  EXPECT_FALSE(a->isShaking());
  EXPECT_NEAR(CameraPos().magnitude(), 0.0f, 1e-5f);
  // A weak shake does not cut a strong one short.
  a->Shake(1.0f, 1.0f);
  a->Shake(0.1f, 0.1f);
  // 0.2 s outlasts the weak shake's 0.1 s, so still shaking means the strong one survived.
  for (int i = 0; i < 10; ++i) brain->UpdateBrain(0.02f);
  EXPECT_TRUE(a->isShaking());
}

}  // namespace
}  // namespace Platform
