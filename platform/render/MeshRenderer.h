#pragma once
// Drawable objects and the scene's lighting. A MeshRenderer draws a primitive mesh with
// its own material (colour, texture, shader); renderers marked static are merged into
// shared batches so a whole city draws in a few calls.
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/runtime/Component.h"

namespace Platform {

class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  ~MeshRenderer() override;

  // Designer-set.
  std::string m_mesh = "box";
  Color m_color = Color::white();
  std::string m_texture;                // file below the data folder, or "builtin:checker" ...
  std::string m_material = "Standard";  // shader name
  bool m_static = false;                // never moves: batched with the other static geometry
  bool m_visible = true;
  Vector3 m_size = Vector3::one();  // the mesh's own scale (a box of this size)
  Vector3 m_center;                 // the mesh's offset from the object
  Vector2 m_tiling{1.0f, 1.0f};     // texture repeats across each face

  // Mesh space to world: the object's transform with the mesh's own size and offset.
  Matrix4x4 meshToWorld() const;
  // The renderer's own material, made from the fields on first use.
  Material& material();
  const std::shared_ptr<const Mesh>& mesh();
  void SetMesh(const std::string& name);
  // Run-time colour change (the fields are read once, when the material is made).
  void SetColor(Color c);
  MaterialPropertyBlock& propertyBlock() { return m_block; }
  // Run-time: left out of the drawing while still enabled. A static renderer keeps its place
  // in the merged batches, so hiding and showing it again merges nothing anew.
  bool forceRenderingOff() const { return m_forceRenderingOff; }
  void SetForceRenderingOff(bool off);

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

  static const std::vector<MeshRenderer*>& all() { return s_all; }
  // Bumped whenever a static renderer appears, goes or changes its look.
  static uint64_t staticVersion() { return s_staticVersion; }
  static void MarkStaticDirty() { ++s_staticVersion; }
  // Bumped whenever a static renderer is taken out of the drawing or put back.
  static uint64_t staticHiddenVersion() { return s_staticHiddenVersion; }

 private:
  static constexpr size_t kUnlisted = size_t(-1);
  void List();
  bool Unlist();  // false when it was not listed

  std::unique_ptr<Material> m_ownMaterial;
  std::shared_ptr<const Mesh> m_meshData;
  MaterialPropertyBlock m_block;
  size_t m_listIndex = kUnlisted;  // slot in s_all
  bool m_forceRenderingOff = false;
  static inline std::vector<MeshRenderer*> s_all;
  static inline uint64_t s_staticVersion = 1;
  static inline uint64_t s_staticHiddenVersion = 1;
};

enum class LightType { Directional = 0, Point = 1 };

class Light : public Component {
 public:
  Light() = default;
  ~Light() override;
  LightType m_type = LightType::Directional;
  Color m_color = Color::white();
  float m_intensity = 1.0f;
  float m_range = 10.0f;  // point lights

  float intensity() const { return m_intensity; }
  void SetIntensity(float v) { m_intensity = v; }

  void OnEnable() override;
  void OnDisable() override;
  static const std::vector<Light*>& all() { return s_all; }

 private:
  static inline std::vector<Light*> s_all;
};

// The scene's ambient light, fog and sky; one per world, set by a SceneLighting component
// or by code.
struct RenderSettings {
  Color ambientLight{0.45f, 0.47f, 0.52f, 1.0f};
  bool fog = false;
  Color fogColor{0.75f, 0.82f, 0.9f, 1.0f};
  float fogStart = 40.0f;
  float fogEnd = 160.0f;
  std::shared_ptr<Material> skybox;  // null: cameras clear to their background colour

  static RenderSettings& Current();
  static void Reset();
};

// Designer-set scene lighting: applied when the object is enabled.
class SceneLighting : public Component {
 public:
  Color m_ambient{0.45f, 0.47f, 0.52f, 1.0f};
  bool m_fog = false;
  Color m_fogColor{0.75f, 0.82f, 0.9f, 1.0f};
  float m_fogStart = 40.0f;
  float m_fogEnd = 160.0f;
  bool m_sky = true;
  Color m_skyColor{0.35f, 0.62f, 0.95f, 1.0f};
  Color m_horizonColor{0.85f, 0.92f, 1.0f, 1.0f};
  std::string m_skyTexture = "builtin:clouds";
  Vector2 m_skyTiling{1.0f, 1.0f};
  void OnEnable() override;
};

}  // namespace Platform
