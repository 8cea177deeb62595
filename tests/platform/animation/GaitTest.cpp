#include <gtest/gtest.h>

#include <cstring>

#include "platform/animation/Animator.h"
#include "platform/animation/ProceduralGait.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"

namespace Platform {
namespace {

bool SameBits(Quaternion a, Quaternion b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A figure with a body and four limbs turned at rest, walking in one state whose arms are
// raised; it stands still until its speed is set.
class GaitTest : public ::testing::Test {
 protected:
  GaitTest() {
    figure = world.CreateObject("Figure");
    figure->SetActive(false);
    animator = figure->AddComponent<Animator>();
    animator->m_states = {{"Walk", {}}};
    animator->m_floatParameters = {"Speed"};
    gait = figure->AddComponent<ProceduralGait>();
    gait->m_poses = {{.state = "Walk", .armRaise = 35.0f}};
    SceneObject** parts[] = {&body, &leftArm, &rightArm, &leftLeg, &rightLeg};
    float yaw = 10.0f;
    for (SceneObject** p : parts) {
      *p = world.CreateObject("Part", &figure->transform());
      (*p)->transform().SetLocalPositionAndRotation({0, 1, 0}, Quaternion::Euler(5, yaw += 7.5f, 3));
    }
    gait->m_body = body;
    gait->m_leftArm = leftArm;
    gait->m_rightArm = rightArm;
    gait->m_leftLeg = leftLeg;
    gait->m_rightLeg = rightLeg;
    figure->SetActive(true);
    world.Step(0.02f);
  }
  // An arm of a figure standing still is its rest turned by the raise, bit for bit.
  void ExpectArmsRaisedBy(float raise, Quaternion leftRest, Quaternion rightRest) {
    EXPECT_TRUE(
        SameBits(leftArm->transform().localRotation(), (leftRest * Quaternion::Euler(-raise, 0, 0)).normalized()));
    EXPECT_TRUE(
        SameBits(rightArm->transform().localRotation(), (rightRest * Quaternion::Euler(-raise, 0, 0)).normalized()));
  }

  World world;
  SceneObject* figure = nullptr;
  SceneObject *body = nullptr, *leftArm = nullptr, *rightArm = nullptr, *leftLeg = nullptr, *rightLeg = nullptr;
  Animator* animator = nullptr;
  ProceduralGait* gait = nullptr;
};

TEST_F(GaitTest, AStillFigureHoldsItsRaiseExactlyWhateverTheAngle) {
  const Quaternion leftRest = Quaternion::Euler(5, 25, 3), rightRest = Quaternion::Euler(5, 32.5f, 3);
  for (float raise : {35.0f, 0.0f, -0.0f, 1e-4f, 90.0f, -135.5f, 180.0f, 721.25f}) {
    SCOPED_TRACE(raise);
    gait->m_poses[0].armRaise = raise;
    world.Step(0.02f);
    ExpectArmsRaisedBy(raise, leftRest, rightRest);
  }
}

// A figure standing still writes the same pose each frame; whatever else moves its parts
// meanwhile (a rebind back to rest, a direct write) is undone on the next frame.
TEST_F(GaitTest, PartsMovedByOthersWhileStandingStillTakeTheGaitsPoseAgain) {
  const Quaternion leftRest = Quaternion::Euler(5, 25, 3), rightRest = Quaternion::Euler(5, 32.5f, 3);
  animator->SetFloat("Speed", 1.2f);
  for (int i = 0; i < 20; ++i) world.Step(0.02f);
  animator->SetFloat("Speed", 0.0f);
  world.Step(0.02f);
  const Quaternion leg = leftLeg->transform().localRotation();
  const Vector3 bodyAt = body->transform().localPosition();
  ExpectArmsRaisedBy(35.0f, leftRest, rightRest);

  animator->Rebind();  // back to rest
  EXPECT_TRUE(SameBits(leftArm->transform().localRotation(), leftRest));
  world.Step(0.02f);
  ExpectArmsRaisedBy(35.0f, leftRest, rightRest);

  rightArm->transform().SetLocalRotation(Quaternion::identity());
  body->transform().SetLocalPosition({0, 3, 0});
  world.Step(0.02f);
  ExpectArmsRaisedBy(35.0f, leftRest, rightRest);
  EXPECT_EQ(body->transform().localPosition(), Vector3(0, 1, 0)) << "no bob at rest after the rebind";
  // Walking again swings the legs away from where they stood.
  animator->SetFloat("Speed", 1.2f);
  world.Step(0.02f);
  EXPECT_FALSE(SameBits(leftLeg->transform().localRotation(), leg));
  EXPECT_NE(body->transform().localPosition(), bodyAt);
}

}  // namespace
}  // namespace Platform
