#include <algorithm>
#include <cmath>

#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsScene.h"
#include "tests/platform/physics/PhysicsFixture.h"

namespace Platform::Testing {
namespace {

constexpr float kRadToDeg = 180.0f / 3.14159265f;

class Joints : public PhysicsTest {
 protected:
  RigidBody* Anchor(Vector3 pos) {
    RigidBody* rb = Ball("anchor", pos, 1.0f, 0.1f);
    rb->SetKinematic(true);
    return rb;
  }
  // A 2 m bar lying along +x from `from`.
  RigidBody* Bar(Vector3 from, SceneObject* parent = nullptr) {
    SceneObject* o = world.CreateObject("bar");
    if (parent) o->transform().SetParent(&parent->transform());
    o->transform().SetPosition(from + Vector3{1, 0, 0});
    o->AddComponent<BoxCollider>()->m_size = {2, 0.2f, 0.2f};
    auto* rb = o->AddComponent<RigidBody>();
    rb->SetMass(2);
    return rb;
  }
  // The bar's tilt about z in degrees: 0 level, -90 hanging straight down.
  static float Tilt(const RigidBody& bar) {
    const Vector3 x = bar.rotation() * Vector3::right();
    return std::atan2(x.y, x.x) * kRadToDeg;
  }
  static Vector3 Start(const RigidBody& bar) { return bar.transform().TransformPoint({-1, 0, 0}); }
};

struct HingeCase {
  const char* name;
  float lower, upper;
  float expectedTilt;  // where gravity leaves the bar
  float lowestTilt;    // how far it may ever swing down
};

TEST_F(Joints, AHingeTurnsAboutItsAxisWithinItsLimitsAndHoldsItsAnchor) {
  const HingeCase cases[] = {
      {"limited both ways", -30, 30, -30, -36},
      {"only upwards", 0, 90, 0, -6},
      {"free", 1, -1, -90, -180},
  };
  for (const HingeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Vector3 pivot{0, 5, 0};
    RigidBody* anchor = Anchor(pivot);
    RigidBody* bar = Bar(pivot);
    bar->SetDrag(2);
    bar->SetAngularDrag(2);
    auto* hinge = bar->sceneObject().AddComponent<HingeJoint>();
    hinge->m_connectedBody = anchor;
    hinge->m_anchor = {-1, 0, 0};
    hinge->m_axis = {0, 0, 1};
    hinge->m_lowerLimit = c.lower;
    hinge->m_upperLimit = c.upper;
    Steps(1);
    EXPECT_TRUE(hinge->connected());
    float lowest = 0;
    for (int i = 0; i < 300; ++i) {
      Steps(1);
      lowest = std::min(lowest, Tilt(*bar));
      ASSERT_LT(Vector3::Distance(Start(*bar), pivot), 0.05f) << "step " << i;
    }
    EXPECT_NEAR(Tilt(*bar), c.expectedTilt, 3.0f);
    EXPECT_GT(lowest, c.lowestTilt);  // never swings far past its limit
    // It turned about z only.
    EXPECT_NEAR((bar->rotation() * Vector3::forward()).z, 1.0f, 0.01f);
    Destroy(&bar->sceneObject());
    Destroy(&anchor->sceneObject());
    Steps(1);
  }
}

TEST_F(Joints, AConeTwistJointKeepsAKickedLimbInsideItsCone) {
  const Vector3 pivot{0, 5, 0};
  RigidBody* anchor = Anchor(pivot);
  // A limb hanging straight down from the pivot.
  SceneObject* o = world.CreateObject("limb");
  o->transform().SetPosition(pivot + Vector3{0, -0.5f, 0});
  o->AddComponent<CapsuleCollider>()->m_height = 1.0f;
  o->GetComponent<CapsuleCollider>()->m_radius = 0.1f;
  auto* limb = o->AddComponent<RigidBody>();
  limb->SetMass(3);
  auto* cone = o->AddComponent<ConeTwistJoint>();
  cone->m_connectedBody = anchor;
  cone->m_anchor = {0, 0.5f, 0};
  cone->m_axis = {0, -1, 0};
  cone->m_swingAxis = {1, 0, 0};
  cone->m_swing1Limit = cone->m_swing2Limit = 30;
  cone->m_twistLimit = 10;
  Steps(1);
  limb->SetVelocity({6, 0, 4});
  limb->SetAngularVelocity({0, 8, 0});  // a twist about the limb
  float widest = 0, twist = 0;
  for (int i = 0; i < 240; ++i) {
    Steps(1);
    const Vector3 down = limb->rotation() * Vector3::down();
    widest = std::max(widest, Vector3::Angle(down, Vector3::down()));
    // The twist part of its turn: the rotation about its own length.
    const Quaternion q = limb->rotation();
    const float along = std::fabs(-q.y);
    twist = std::max(twist, 2.0f * std::atan2(along, std::fabs(q.w)) * kRadToDeg);
    ASSERT_LT(Vector3::Distance(o->transform().TransformPoint({0, 0.5f, 0}), pivot), 0.05f) << "step " << i;
  }
  EXPECT_GT(widest, 20.0f);  // the kick swung it out ...
  EXPECT_LT(widest, 36.0f);  // ... as far as the cone allows
  EXPECT_LT(twist, 16.0f);
}

TEST_F(Joints, AJointWaitsForBothBodiesAndLetsGoWhenOneLeaves) {
  const Vector3 pivot{0, 5, 0};
  RigidBody* bar = Bar(pivot);
  auto* hinge = bar->sceneObject().AddComponent<HingeJoint>();
  hinge->m_anchor = {-1, 0, 0};
  hinge->m_axis = {0, 0, 1};
  Steps(2);
  EXPECT_FALSE(hinge->connected());  // nothing to hold on to yet: it falls

  bar->SetPosition(pivot + Vector3{1, 0, 0});
  bar->SetVelocity({});
  RigidBody* anchor = Anchor(pivot);
  hinge->m_connectedBody = anchor;
  hinge->SetEnabled(false);
  hinge->SetEnabled(true);
  Steps(30);
  EXPECT_TRUE(hinge->connected());
  EXPECT_LT(Vector3::Distance(Start(*bar), pivot), 0.05f);

  // The connected body disappears: the bar is let go, whatever the order of teardown.
  Destroy(&anchor->sceneObject());
  Steps(30);
  EXPECT_FALSE(hinge->connected());
  EXPECT_LT(Start(*bar).y, pivot.y - 0.5f);
  EXPECT_EQ(PhysicsScene::For(world).jointCount(), 1u);
  Destroy(&bar->sceneObject());
  Steps(1);
  EXPECT_EQ(PhysicsScene::For(world).jointCount(), 0u);
}

TEST_F(Joints, ABodyBelowAnotherFallsWithItNotTwiceAsFar) {
  // Ragdolls nest their limbs' bodies below the main body: each takes its own pose.
  RigidBody* torso = Ball("torso", {0, 20, 0}, 10.0f, 0.3f);
  RigidBody* arm = Bar({0.3f, 20, 0}, &torso->sceneObject());
  auto* joint = arm->sceneObject().AddComponent<ConeTwistJoint>();
  joint->m_connectedBody = torso;
  joint->m_anchor = {-1, 0, 0};
  Steps(60);
  EXPECT_TRUE(joint->connected());
  EXPECT_NEAR(torso->position().y, 20.0f - 0.5f * 9.81f, 0.3f);
  EXPECT_LT(Vector3::Distance(Start(*arm), torso->position() + Vector3{0.3f, 0, 0}), 0.05f);
}

TEST_F(Joints, OnlyBodiesThatMaySleepFallAsleepAtRestAndAPushWakesThem) {
  Box("ground", {0, -0.5f, 0}, {40, 1, 40});
  RigidBody* sleeper = Ball("sleeper", {0, 0.5f, 0});
  sleeper->SetCanSleep(true);
  sleeper->SetAngularDrag(5);
  RigidBody* awake = Ball("awake", {5, 0.5f, 0});
  awake->SetAngularDrag(5);
  Steps(240);
  EXPECT_TRUE(sleeper->isSleeping());
  EXPECT_FALSE(awake->isSleeping());
  EXPECT_EQ(PhysicsScene::For(world).sleepingBodyCount(), 1u);
  // Asleep, it gathers no fall speed of its own.
  EXPECT_NEAR(sleeper->velocity().y, 0.0f, 1e-3f);

  sleeper->AddForce({0, 0, 10}, ForceMode::VelocityChange);
  Steps(1);
  EXPECT_FALSE(sleeper->isSleeping());
  EXPECT_GT(sleeper->velocity().z, 5.0f);
}

}  // namespace
}  // namespace Platform::Testing
