#include <gtest/gtest.h>

#include <cmath>

#include "platform/camera/Camera.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"

namespace Platform {
namespace {

class CameraTest : public ::testing::Test {
 protected:
  CameraTest() {
    world.MakeCurrent();
    object = SceneObject::Create("Camera");
    camera = object->AddComponent<Camera>();
    camera->m_fieldOfView = 60.0f;
    camera->m_nearClip = 0.5f;
    camera->m_farClip = 100.0f;
    camera->SetPixelSize(800, 400);
  }
  World world;
  SceneObject* object;
  Camera* camera;
};

TEST_F(CameraTest, FrustumPlanesComeLeftRightBottomTopNearFarAndFaceInward) {
  object->transform().SetPosition({0, 0, 0});
  auto planes = camera->CalculateFrustumPlanes();
  // The camera looks along +Z: near and far planes are perpendicular to it.
  EXPECT_NEAR(planes[4].normal.z, 1.0f, 1e-4f);
  EXPECT_NEAR(-planes[4].distance, 0.5f, 1e-3f);
  EXPECT_NEAR(planes[5].normal.z, -1.0f, 1e-4f);
  EXPECT_NEAR(planes[5].distance, 100.0f, 1e-2f);
  // Left plane normal points right (+x), right plane left, bottom up, top down.
  EXPECT_GT(planes[0].normal.x, 0.5f);
  EXPECT_LT(planes[1].normal.x, -0.5f);
  EXPECT_GT(planes[2].normal.y, 0.5f);
  EXPECT_LT(planes[3].normal.y, -0.5f);
  // The vertical half-angle is 30°: the top plane's normal leans 30° from -Y toward +Z.
  EXPECT_NEAR(std::atan2(planes[3].normal.z, -planes[3].normal.y) * Math::Rad2Deg, 30.0f, 0.05f);
  // Horizontal half-angle from the 2:1 aspect.
  float h = Camera::HorizontalFieldOfView(60.0f, 2.0f) * 0.5f;
  EXPECT_NEAR(std::atan2(planes[0].normal.z, planes[0].normal.x) * Math::Rad2Deg, h, 0.05f);

  struct Case {
    Vector3 point;
    bool inside;
  } cases[] = {{{0, 0, 10}, true},   {{0, 0, 0.2f}, false}, {{0, 0, 150}, false}, {{0, 0, -5}, false},
               {{30, 0, 10}, false}, {{0, 7, 10}, false},   {{0, 5, 10}, true}};
  for (const Case& c : cases) {
    bool in = true;
    for (const Plane& p : planes) in &= p.GetSide(c.point);
    EXPECT_EQ(in, c.inside) << c.point.x << "," << c.point.y << "," << c.point.z;
  }
}

TEST_F(CameraTest, PlanesFollowTheCameraPose) {
  object->transform().SetPosition({10, 2, -3});
  object->transform().SetRotation(Quaternion::Euler(0, 90, 0));  // looking along +X
  auto planes = camera->CalculateFrustumPlanes();
  EXPECT_NEAR(planes[4].normal.x, 1.0f, 1e-4f);
  EXPECT_NEAR(planes[4].GetDistanceToPoint({10.5f, 2, -3}), 0.0f, 1e-3f);
  bool ahead = true;
  for (const Plane& p : planes) ahead &= p.GetSide({30, 2, -3});
  EXPECT_TRUE(ahead);
}

// The kept planes are worked out again after any change of the pose or the lens.
TEST_F(CameraTest, KeptPlanesFollowEveryChangeOfPoseAndLens) {
  auto same = [&] {
    const auto& kept = camera->frustumPlanes();
    const auto fresh = camera->CalculateFrustumPlanes();
    for (int i = 0; i < 6; ++i)
      if (!(kept[i].normal == fresh[i].normal) || kept[i].distance != fresh[i].distance) return false;
    return true;
  };
  EXPECT_TRUE(same());
  object->transform().SetPosition({4, 1, 2});
  EXPECT_TRUE(same()) << "moved";
  object->transform().SetRotation(Quaternion::Euler(10, 40, 0));
  EXPECT_TRUE(same()) << "turned";
  camera->SetFieldOfView(75);
  EXPECT_TRUE(same()) << "wider";
  camera->SetPixelSize(300, 600);
  EXPECT_TRUE(same()) << "another aspect";
  camera->m_nearClip = 1.0f;
  camera->m_farClip = 40.0f;
  EXPECT_TRUE(same()) << "other clip distances";
}

TEST_F(CameraTest, WorldToScreenMapsTheViewToPixelsFromTheBottomLeft) {
  object->transform().SetPosition({0, 1, 0});
  float tanHalf = std::tan(30.0f * Math::Deg2Rad);
  struct Case {
    Vector3 world;
    Vector3 screen;
  } cases[] = {
      {{0, 1, 10}, {400, 200, 10}},                           // centre
      {{0, 1 + 10 * tanHalf, 10}, {400, 400, 10}},            // top edge
      {{-10 * tanHalf * 2.0f, 1, 10}, {0, 200, 10}},          // left edge (aspect 2)
      {{5 * tanHalf, 1 - 2.5f * tanHalf, 5}, {600, 100, 5}},  // a quarter in from the right and bottom
  };
  for (const Case& c : cases) {
    Vector3 s = camera->WorldToScreenPoint(c.world);
    EXPECT_NEAR(s.x, c.screen.x, 0.05f);
    EXPECT_NEAR(s.y, c.screen.y, 0.05f);
    EXPECT_NEAR(s.z, c.screen.z, 1e-3f);
  }
  // Behind the camera the depth is negative, so callers can discard the point.
  EXPECT_LT(camera->WorldToScreenPoint({0, 1, -4}).z, 0.0f);
  // A ray through a pixel comes back to the same pixel.
  Ray r = camera->ScreenPointToRay({123, 321});
  Vector3 back = camera->WorldToScreenPoint(r.GetPoint(20));
  EXPECT_NEAR(back.x, 123, 0.05f);
  EXPECT_NEAR(back.y, 321, 0.05f);
}

TEST(CameraFov, HorizontalFieldOfViewFollowsTheAspect) {
  EXPECT_NEAR(Camera::HorizontalFieldOfView(60, 1), 60, 1e-3f);
  EXPECT_NEAR(Camera::HorizontalFieldOfView(90, 2), 2 * std::atan(2.0f) * Math::Rad2Deg, 1e-3f);
  EXPECT_NEAR(Camera::HorizontalFieldOfView(60, 9.0f / 16.0f),
              2 * std::atan(std::tan(30 * Math::Deg2Rad) * 9.0f / 16.0f) * Math::Rad2Deg, 1e-3f);
}

TEST_F(CameraTest, MainIsTheTaggedCameraAndDisabledCamerasLeave) {
  SceneObject* other = SceneObject::Create("Other");
  Camera* second = other->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), camera);
  other->SetTag("MainCamera");
  EXPECT_EQ(Camera::main(), second);
  other->SetActive(false);
  EXPECT_EQ(Camera::main(), camera);
}

}  // namespace
}  // namespace Platform
