/*
 * Checks how the car's HideObstructingObjects component reacts when something comes between car
 * and camera, using real colliders and world steps. The first fixture builds a bare scene by hand
 * and watches the scale of a mask object. The second cuts one building out of the shipped city
 * template and watches which renderers are switched off. In both, a test changes the scene,
 * advances time with Run, then reads the component's state, so the changes must come before the
 * steps or the query that should see them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "gameplay/camera/HideObstructingObjects.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/host/Host.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"
#include "platform/templates/TemplateLibrary.h"
#include "tools/modules/AllModules.h"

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
    // Starts at zero, so the clear-view check proves the mask does not grow without an
    // obstruction.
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
    // The step equals fixedDeltaTime. Any positive time gives at least one step, and a part step
    // counts as a whole one.
    for (float t = 0; t < seconds; t += 1.0f / 60.0f) world.Step(1.0f / 60.0f);
  }
  SceneObject* Wall(Vector3 pos, Vector3 size) {
    SceneObject* w = SceneObject::Create("Wall");
    w->transform().SetPosition(pos);
    w->AddComponent<BoxCollider>()->m_size = size;
    // Some checks query right after this without stepping the world, so the new collider has to be
    // synced here.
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

  // Centred on the midpoint between the camera at (0, 5, -10) and the car at the origin, and wide
  // enough (x -3 to 3) to block the side rays too.
  SceneObject* wall = Wall({0, 2.5f, -5}, {6, 6, 0.5f});
  Run(0.1f);
  EXPECT_TRUE(hide->hidden());
  float mid = hider->transform().localScale().x;
  // Loose bounds show that the mask grows gradually without tying the test to a curve.
  EXPECT_GT(mid, 0.5f);
  EXPECT_LT(mid, 9.5f);
  // About 0.25 s in total, just past the fifth of a second allowed for full size.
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
  // The post spans x 0.8 to 1.2. A straight line from the right origin to the camera would cross z
  // = -5 at x 0.5 and miss it; a ray parallel to the centre line meets it at (1, 2.5, -5).
  EXPECT_TRUE(hide->IsHidden());
  post->SetLayer(5);
  // Bit 0 admits layer 0 alone; the post, now on layer 5, would need 1u << 5.
  hide->layerMask = LayerMask{1u << 0};
  Physics::SyncTransforms();
  EXPECT_FALSE(hide->IsHidden());
}

// A building of the city as its chunk template builds it (body with its collider, roof slab
// on top), real physics, and the follow camera swung into it or behind it.
class CityBuildingHidingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The layer table is shared by the whole process, so names from earlier tests are cleared
    // first. A name's place in the JSON array becomes its layer number.
    Layers::Reset();
    std::ifstream layers(std::string(NUBRA_SOURCE_DIR) + "/data/layers.json");
    int i = 0;
    const nlohmann::json layerNames = nlohmann::json::parse(layers);  // the loop must not outlive it
    for (const auto& name : layerNames["layers"]) Layers::Define(i++, name.get<std::string>());
    RegisterAllModules(host);
    host.world().MakeCurrent();
    host.world().clock().fixedDeltaTime = 1.0f / 60.0f;
    std::ifstream in(std::string(NUBRA_SOURCE_DIR) + "/data/templates/city/downtown.json");
    nlohmann::json chunk = nlohmann::json::parse(in),
                   block = {{"name", "Block"}, {"children", nlohmann::json::array()}};
    for (const auto& part : chunk["children"])
      if (part["name"] == "Static")
        for (const auto& o : part["children"])
          if (o["name"].get<std::string>().starts_with("NE Building 0")) block["children"].push_back(o);
    // The prefix would also match a name such as "NE Building 01", so the count guards against
    // changes in the city data. A fatal failure here skips the test body, which would otherwise
    // use a null hide.
    ASSERT_EQ(block["children"].size(), 2u) << "the building and its roof";
    host.templates().Add("test/block", block);
    host.templates().Instantiate("test/block");
    // The car on the street west of the building (x 11..18.5, z 11..29, 23 m tall).
    SceneObject* car = SceneObject::Create("Car");
    car->transform().SetPosition({7, 0.5f, 20});
    SceneObject* left = SceneObject::Create("Left", &car->transform());
    left->transform().SetLocalPosition({-1, 0, 0});
    SceneObject* right = SceneObject::Create("Right", &car->transform());
    right->transform().SetLocalPosition({1, 0, 0});
    // No m_hider is set, as these tests look only at renderers.
    hide = car->AddComponent<HideObstructingObjects>();
    hide->m_rayOriginLeft = left;
    hide->m_rayOriginRight = right;
    hide->layerMask = LayerMask{1u << 0};
    camera = SceneObject::Create("Play Camera");
    camera->AddComponent<VirtualCamera>();
    Physics::SyncTransforms();
  }
  void Run(float seconds) {
    for (float t = 0; t < seconds; t += 1.0f / 60.0f) host.world().Step(1.0f / 60.0f);
  }
  std::vector<std::string> HiddenNames() const {
    std::vector<std::string> out;
    for (MeshRenderer* r : hide->hiddenRenderers()) out.push_back(r->sceneObject().name());
    // Sorted so that the comparison does not depend on the order in which renderers were hidden.
    std::sort(out.begin(), out.end());
    return out;
  }
  int ShownBuildingRenderers() const {
    int n = 0;
    // Counts from the renderers' own flags, an independent check on the component's list.
    for (MeshRenderer* r : MeshRenderer::all())
      n += r->sceneObject().name().starts_with("NE Building") && !r->forceRenderingOff() ? 1 : 0;
    return n;
  }

  Platform::Host host;
  HideObstructingObjects* hide = nullptr;
  SceneObject* camera = nullptr;
};

TEST_F(CityBuildingHidingTest, ACameraInOrBehindABuildingSeesThroughItUntilTheViewIsClear) {
  const std::vector<std::string> building{"NE Building 0", "NE Building 0 Roof"};
  struct Case {
    const char* what;
    Vector3 camera;
  };
  // In the second case the line from the car at (7, 0.5, 20) crosses the building from about y 6.7
  // at x 11 to y 18.4 at x 18.5. It stays below the 23 m top, yet the roof must vanish as well.
  const Case cases[] = {{"camera inside the building", {15, 14, 20}},
                        {"camera behind it, above the roof line", {26, 30, 20}}};
  for (const Case& c : cases) {
    camera->transform().SetPosition({1, 14, 8});  // over the street: a clear view
    Run(0.5f);
    ASSERT_TRUE(HiddenNames().empty()) << c.what;
    ASSERT_EQ(ShownBuildingRenderers(), 2) << c.what;

    camera->transform().SetPosition(c.camera);
    // Exactly one step: hiding must be immediate, unlike showing again.
    Run(1.0f / 60.0f);
    EXPECT_EQ(HiddenNames(), building) << c.what << ": the body and what stands on its roof";
    EXPECT_EQ(ShownBuildingRenderers(), 0) << c.what;

    // Back over the street: the building shows again after a short linger.
    camera->transform().SetPosition({1, 14, 8});
    Run(0.1f);
    EXPECT_EQ(ShownBuildingRenderers(), 0) << c.what;
    Run(0.3f);
    EXPECT_EQ(ShownBuildingRenderers(), 2) << c.what;
    EXPECT_TRUE(HiddenNames().empty()) << c.what;
  }

  // A car between them is no obstruction (its own body least of all); leaving restores all.
  SceneObject* other = SceneObject::Create("Other Car");
  // The view line's midpoint is (4, 7.25, 14), so this 3 m box sits right on it. Being kinematic
  // keeps it from falling out of the way.
  other->transform().SetPosition({4, 7, 14});
  other->AddComponent<BoxCollider>()->m_size = {3, 3, 3};
  other->AddComponent<RigidBody>()->SetKinematic(true);
  Physics::SyncTransforms();
  Run(0.1f);
  EXPECT_FALSE(hide->IsHidden());
  camera->transform().SetPosition({15, 14, 20});
  Run(0.1f);
  ASSERT_EQ(ShownBuildingRenderers(), 0);
  // No step follows, so disabling must itself restore the renderers, without the linger.
  hide->SetEnabled(false);
  EXPECT_EQ(ShownBuildingRenderers(), 2);
}

}  // namespace
}  // namespace Nubra
