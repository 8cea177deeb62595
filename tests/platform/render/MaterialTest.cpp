/*
 * Covers the data side of rendering without reading any pixels: materials, built-in meshes and the
 * counting renderer. A material takes its declared properties from its shader, yet also stores
 * values the shader does not declare. Meshes are looked up by name and checked for size, valid
 * indices and unit normals. The last test builds a small world and compares what the null renderer
 * counts as drawn and as culled.
 */
#include <gtest/gtest.h>

#include "platform/camera/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"

namespace Platform {
namespace {

TEST(MaterialTest, PropertiesComeFromTheShaderAndCopiesAreIndependent) {
  Material sky("Skybox/Nubra");
  EXPECT_TRUE(sky.HasProperty("_Tiling"));
  EXPECT_TRUE(sky.HasProperty("_Offset"));
  EXPECT_TRUE(sky.HasProperty("_PreOffset"));
  EXPECT_FALSE(sky.HasProperty("_HueShift"));
  sky.SetVector("_Tiling", {3, 2, 0, 0});
  Material copy(sky);
  copy.SetVector("_Offset", {0.5f, 0.25f, 0, 0});
  EXPECT_EQ(copy.GetVector("_Tiling").x, 3.0f);
  // The copy's write to _Offset must not reach the source, which still reads 0, while _Tiling set
  // before the copy came along.
  EXPECT_EQ(sky.GetVector("_Offset").x, 0.0f);
  EXPECT_EQ(copy.GetVector("_Offset").y, 0.25f);
  EXPECT_EQ(copy.shaderName(), "Skybox/Nubra");

  // Setting a property must raise the version, so a holder of the old number can tell that the
  // material changed.
  uint32_t v = copy.version();
  copy.SetColor("_Color", Color::red());
  EXPECT_GT(copy.version(), v);
  EXPECT_EQ(copy.GetColor("_Color"), Color::red());
  copy.SetFloat("_Anything", 2.0f);  // kept, but the shader does not declare it
  EXPECT_EQ(copy.GetFloat("_Anything"), 2.0f);
  EXPECT_FALSE(copy.HasProperty("_Anything"));
}

TEST(MaterialTest, AnUnknownShaderFallsBackToStandard) {
  Material m("No/Such/Shader");
  EXPECT_EQ(m.shaderName(), "Standard");
  EXPECT_TRUE(m.HasProperty("_Color"));
}

TEST(MeshTest, PrimitivesHaveUnitSizesAndUnitNormals) {
  struct Case {
    const char* name;
    Vector3 size;
  } cases[] = {{"box", {1, 1, 1}},      {"sphere", {1, 1, 1}},  {"capsule", {1, 2, 1}},
               {"cylinder", {1, 2, 1}}, {"plane", {10, 0, 10}}, {"quad", {1, 1, 0}}};
  for (const Case& c : cases) {
    auto mesh = PrimitiveMesh(c.name);
    ASSERT_TRUE(mesh) << c.name;
    Vector3 size = mesh->boundsMax - mesh->boundsMin;
    EXPECT_NEAR(size.x, c.size.x, 1e-3f) << c.name;
    EXPECT_NEAR(size.y, c.size.y, 1e-3f) << c.name;
    EXPECT_NEAR(size.z, c.size.z, 1e-3f) << c.name;
    EXPECT_EQ(mesh->indices.size() % 3, 0u);
    // Indices form a triangle list, so their count divides by 3 and each must stay below the
    // vertex count. ASSERT stops at the first bad one instead of reporting thousands.
    for (uint32_t i : mesh->indices) ASSERT_LT(i, mesh->vertices.size()) << c.name;
    for (auto& v : mesh->vertices) ASSERT_NEAR(v.normal.magnitude(), 1.0f, 1e-3f) << c.name;
  }
  EXPECT_EQ(PrimitiveMesh("cube"), PrimitiveMesh("box"));
  EXPECT_FALSE(PrimitiveMesh("teapot"));
}

TEST(NullRendererTest, CountsVisibleAndCulledMeshesWithoutTouchingTheCameras) {
  World world;
  world.MakeCurrent();
  Camera* cam = SceneObject::Create("Camera")->AddComponent<Camera>();
  cam->SetPixelSize(400, 300);
  // The camera stays at its default pose, looking along +Z. Only the box at z = 20 passes p.z > 10
  // and becomes static, so the two visible boxes cover both kinds.
  for (Vector3 p : {Vector3{0, 0, 5}, Vector3{1, 0, 20}, Vector3{0, 0, -5}, Vector3{100, 0, 5}}) {
    SceneObject* o = SceneObject::Create("Box");
    o->transform().SetPosition(p);
    o->AddComponent<MeshRenderer>()->m_static = p.z > 10;
  }
  NullRenderer null;
  null.RenderFrame(world, 720, 1280);
  EXPECT_EQ(null.stats().drawCalls, 2);  // in front, static or not
  EXPECT_EQ(null.stats().culled, 2);     // behind and far to the side
  // The 720 x 1280 frame must not overwrite the 400 x 300 size set on the camera.
  EXPECT_EQ(cam->pixelWidth(), 400);
  EXPECT_FALSE(null.drawsPixels());
}

}  // namespace
}  // namespace Platform
