// Bodies that interpolate are drawn between their last two step poses; the frame's own
// code only ever sees step poses, and code that moves a body between frames wins.
#include "tests/platform/physics/PhysicsFixture.h"

namespace Platform::Testing {
namespace {

struct PoseProbe : Component {
  PoseProbe() : Component(Steps::Frame) {}
  RigidBody* body = nullptr;
  Vector3 seen;
  void OnFrame() override { seen = body->transform().position(); }
};

class Interpolation : public PhysicsTest {};

TEST_F(Interpolation, AnInterpolatingBodyIsDrawnBetweenItsStepsAndStepsWhereThePhysicsIs) {
  RigidBody* smooth = Ball("smooth", {0, 0, 0});
  RigidBody* plain = Ball("plain", {5, 0, 0});
  smooth->SetInterpolate(true);
  for (RigidBody* b : {smooth, plain}) b->SetUseGravity(false);
  auto* probe = world.CreateObject("probe")->AddComponent<PoseProbe>();
  probe->body = smooth;
  world.Step(kDt);
  for (RigidBody* b : {smooth, plain}) b->SetVelocity({0, 0, 6});  // 0.1 per step
  // Frames of 1.5 steps: the picture falls between steps every other frame.
  for (int i = 0; i < 7; ++i) {
    world.Step(kDt * 1.5f);
    float alpha = world.physicsStepAlpha();
    EXPECT_NEAR(smooth->transform().position().z, smooth->InterpolatedPosition(alpha).z, 1e-5f) << i;
    EXPECT_NEAR(probe->seen.z, smooth->position().z, 1e-5f) << "frame code sees the step pose, frame " << i;
    EXPECT_NEAR(plain->transform().position().z, plain->position().z, 1e-5f) << "no interpolation: step pose";
  }
  EXPECT_GT(world.physicsStepAlpha(), 0.1f) << "the last frame ended between two steps";
  EXPECT_LT(smooth->transform().position().z, smooth->position().z - 0.01f) << "drawn behind the last step";
  EXPECT_NEAR(smooth->velocity().z, 6.0f, 1e-3f) << "drawing never disturbs the simulation";

  // Moved by code between frames: that pose stands and the body follows it.
  smooth->transform().SetPosition({0, 0, 100});
  world.Step(kDt);
  EXPECT_NEAR(smooth->position().z, 100.1f, 0.02f);
}

}  // namespace
}  // namespace Platform::Testing
