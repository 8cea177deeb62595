/*
 * Checks that a mask object grows when something blocks the view of the car and shrinks again once
 * the view is clear. The fixture places a camera above and behind a car that carries a mask and
 * two side ray origins. Tests add box colliders between them, then either run time forward to
 * watch the mask's scale or query IsHidden directly.
 */
#include <gtest/gtest.h>

#include "gameplay/camera/HideObstructingObjects.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"

namespace Nubra {
namespace {

using namespace Platform;

class HidingTest : public ::testing::Test {
 protected:
  HidingTest() {
    world.MakeCurrent();
    world.clock().fixedDeltaTime = 1.0f / 60.0f;
    SceneObject* camObj = SceneObject::Create("Play Camera");
    camObj->transform().SetPosition({0, 5, -10});
    camObj->AddComponent<VirtualCamera>();
    SceneObject* car = SceneObject::Create("Car");
    hider = SceneObject::Create("Hider", &car->transform());
    hider->transform().SetLocalScale(Vector3::zero());
    left = SceneObject::Create("Left", &car->transform());
    left->transform().SetLocalPosition({-1, 0, 0});
    right = SceneObject::Create("Right", &car->transform());
    right->transform().SetLocalPosition({1, 0, 0});
    hide = car->AddComponent<HideObstructingObjects>();
    hide->m_hider = hider;
    hide->m_rayOriginLeft = left;
    hide->m_rayOriginRight = right;
  }
  void Run(float seconds) {
    for (float t = 0; t < seconds; t += 1.0f / 60.0f) world.Step(1.0f / 60.0f);
  }
  SceneObject* Wall(Vector3 pos, Vector3 size) {
    SceneObject* w = SceneObject::Create("Wall");
    w->transform().SetPosition(pos);
    w->AddComponent<BoxCollider>()->m_size = size;
    // Makes the new collider visible to rays at once; IsHidden may be asked before any world step
    // has run.
    Physics::SyncTransforms();
    return w;
  }
  World world;
  SceneObject *hider, *left, *right;
  HideObstructingObjects* hide;
};

TEST_F(HidingTest, AClearViewKeepsTheMaskAtZeroAndAWallGrowsItToTenWithinAFifthOfASecond) {
  Run(0.5f);
  EXPECT_FALSE(hide->hidden());
  EXPECT_EQ(hider->transform().localScale(), Vector3::zero());

  SceneObject* wall = Wall({0, 2.5f, -5}, {6, 6, 0.5f});
  // Growth from 0 to 10 takes 0.2 s, so after 0.1 s the mask is part way; the bounds are wide to
  // allow for step timing.
  Run(0.1f);
  EXPECT_TRUE(hide->hidden());
  float mid = hider->transform().localScale().x;
  EXPECT_GT(mid, 0.5f);
  EXPECT_LT(mid, 9.5f);
  Run(0.15f);
  EXPECT_NEAR(hider->transform().localScale().x, 10.0f, 1e-3f);

  Destroy(wall);
  Run(0.3f);
  EXPECT_FALSE(hide->hidden());
  EXPECT_NEAR(hider->transform().localScale().x, 0.0f, 1e-3f);
}

TEST_F(HidingTest, ASideRayAloneHidesTheCarAndLayersOutsideTheMaskDoNot) {
  // A narrow post in front of the right-hand origin only.
  SceneObject* post = Wall({1, 2.5f, -5}, {0.4f, 6, 0.4f});
  // The post covers x from 0.8 to 1.2. A line from the right origin to the camera at x = 0 would
  // be at 0.5 by z = -5 and miss it, so the hit needs a ray still near x = 1 there.
  EXPECT_TRUE(hide->IsHidden());
  post->SetLayer(5);
  hide->layerMask = LayerMask{1u << 0};
  Physics::SyncTransforms();
  EXPECT_FALSE(hide->IsHidden());
}

}  // namespace
}  // namespace Nubra
