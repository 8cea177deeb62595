/*
 * Keeps the lists of enabled renderers and lights, builds each renderer's material and mesh on
 * demand, and writes scene lighting into one shared settings object. Enabling a renderer lists it
 * and disabling removes it. Changes to static renderers made through the methods here raise
 * class-wide counters, which let batching code notice stale data by comparing numbers.
 */
#include "platform/render/MeshRenderer.h"

#include <algorithm>

#include "platform/runtime/Console.h"
#include "platform/runtime/SceneObject.h"

namespace Platform {

MeshRenderer::~MeshRenderer() {
  // After OnDisable the renderer is already unlisted, so the static counter isn't raised twice.
  if (Unlist() && m_static) MarkStaticDirty();
}

// The list of live renderers changes by thousands when a city cell is crossed: each
// renderer knows its slot, so joining and leaving cost the same whatever the list's size.
void MeshRenderer::List() {
  if (m_listIndex != kUnlisted) return;
  m_listIndex = s_all.size();
  s_all.push_back(this);
}

bool MeshRenderer::Unlist() {
  if (m_listIndex == kUnlisted) return false;
  MeshRenderer* last = s_all.back();
  // The last entry fills the gap, so order isn't kept: when A leaves [A, B, C], the list becomes
  // [C, B] and C's slot becomes 0.
  s_all[m_listIndex] = last;
  last->m_listIndex = m_listIndex;
  s_all.pop_back();
  // Must follow the slot update above: when this renderer is itself last, that update writes to
  // its own index.
  m_listIndex = kUnlisted;
  return true;
}

Material& MeshRenderer::material() {
  if (!m_ownMaterial) {
    m_ownMaterial = std::make_unique<Material>(m_material);
    if (m_ownMaterial->HasProperty("_Color")) m_ownMaterial->SetColor("_Color", m_color);
    if (!m_texture.empty()) m_ownMaterial->SetTexture("_MainTex", m_texture);
  }
  return *m_ownMaterial;
}

const std::shared_ptr<const Mesh>& MeshRenderer::mesh() {
  if (!m_meshData) {
    m_meshData = PrimitiveMesh(m_mesh);
    if (!m_meshData) {
      Console::Warning("MeshRenderer on '" + sceneObject().name() + "': no mesh named '" + m_mesh + "', drawing a box");
      m_meshData = PrimitiveMesh("box");
    }
  }
  return m_meshData;
}

Matrix4x4 MeshRenderer::meshToWorld() const {
  const Matrix4x4& m = transform().localToWorldMatrix();
  if (m_size == Vector3::one() && m_center == Vector3::zero()) return m;
  // Size applies first, then the offset, then the object's transform: with size 2 and centre 3 on
  // x, mesh x 0.5 becomes 4 in object space.
  return m * Matrix4x4::TRS(m_center, Quaternion::identity(), m_size);
}

void MeshRenderer::SetMesh(const std::string& name) {
  m_mesh = name;
  // Dropping the cached mesh makes the next mesh() call look up the new name.
  m_meshData.reset();
  if (m_static) MarkStaticDirty();
}

void MeshRenderer::SetColor(Color c) {
  m_color = c;
  if (material().HasProperty("_Color")) material().SetColor("_Color", c);
  if (m_static) MarkStaticDirty();
}

void MeshRenderer::SetForceRenderingOff(bool off) {
  if (m_forceRenderingOff == off) return;
  m_forceRenderingOff = off;
  if (m_static) ++s_staticHiddenVersion;
}

void MeshRenderer::OnCreate() {
  material();
  mesh();
}

void MeshRenderer::OnEnable() {
  List();
  if (m_static) MarkStaticDirty();
}

void MeshRenderer::OnDisable() {
  Unlist();
  if (m_static) MarkStaticDirty();
}

Light::~Light() { std::erase(s_all, this); }
void Light::OnEnable() {
  if (std::find(s_all.begin(), s_all.end(), this) == s_all.end()) s_all.push_back(this);
}
void Light::OnDisable() { std::erase(s_all, this); }

namespace {
// Reset assigns into this same object, so references obtained from Current() stay valid.
RenderSettings& SettingsSlot() {
  static RenderSettings s;
  return s;
}
}  // namespace

RenderSettings& RenderSettings::Current() { return SettingsSlot(); }
void RenderSettings::Reset() { SettingsSlot() = RenderSettings{}; }

void SceneLighting::OnEnable() {
  RenderSettings& s = RenderSettings::Current();
  s.ambientLight = m_ambient;
  s.fog = m_fog;
  s.fogColor = m_fogColor;
  s.fogStart = m_fogStart;
  s.fogEnd = m_fogEnd;
  if (m_sky) {
    auto sky = std::make_shared<Material>("Skybox/Nubra");
    sky->SetColor("_Color", m_skyColor);
    sky->SetColor("_HorizonColor", m_horizonColor);
    sky->SetTexture("_MainTex", m_skyTexture);
    sky->SetVector("_Tiling", {m_skyTiling.x, m_skyTiling.y, 0, 0});
    s.skybox = std::move(sky);
  } else {
    s.skybox.reset();
  }
}

}  // namespace Platform
