/*
 * Keeps a fixed table of shaders, each with its properties and their defaults, and gives every
 * material its own copy of those values to change. A Material looks its shader up once, in the
 * constructor, and afterwards holds a pointer into the table for declarations and a map of its own
 * for values. Reads go through Find and fall back to a neutral value; writes go through Slot,
 * which also advances the version number. MaterialPropertyBlock keeps a separate map with no
 * shader behind it, so it holds just what was set.
 */
#include "platform/render/Material.h"

#include <set>

#include "platform/runtime/Console.h"

namespace Platform {

namespace {

MaterialProperty F(float v) { return {PropertyKind::Float, {v, 0, 0, 0}, {}, {}}; }
MaterialProperty V(Vector4 v) { return {PropertyKind::Vector, v, {}, {}}; }
MaterialProperty C(Color c) { return {PropertyKind::Color, c.ToVector4(), {}, {}}; }
MaterialProperty M() { return {PropertyKind::Matrix, {}, Matrix4x4::identity(), {}}; }
MaterialProperty T(std::string t = {}) { return {PropertyKind::Texture, {}, {}, std::move(t)}; }

// Built on the first call and constant from then on. Materials keep raw pointers to its entries,
// so entries must not be removed or replaced while the program runs.
const std::map<std::string, ShaderInfo>& Shaders() {
  static const std::map<std::string, ShaderInfo> shaders = [] {
    std::map<std::string, ShaderInfo> s;
    auto add = [&](std::string name, std::map<std::string, MaterialProperty> props) {
      s[name] = ShaderInfo{name, std::move(props)};
    };
    add("Standard", {{"_Color", C(Color::white())}, {"_MainTex", T()}, {"_Glossiness", F(0.2f)}, {"_Emission", F(0)}});
    add("Unlit", {{"_Color", C(Color::white())}, {"_MainTex", T()}});
    add("Particles", {{"_Color", C(Color::white())}, {"_MainTex", T("builtin:particle")}});
    add("Skybox/Nubra", {{"_Color", C({0.35f, 0.62f, 0.95f, 1})},
                         {"_HorizonColor", C({0.85f, 0.92f, 1.0f, 1})},
                         {"_MainTex", T("builtin:clouds")},
                         {"_Tiling", V({1, 1, 0, 0})},
                         {"_Offset", V({0, 0, 0, 0})},
                         {"_PreOffset", V({0, 0, 0, 0})}});
    add("Hidden/OutlineDepth", {{"_Width", F(16)},
                                {"_DepthThreshold", F(1)},
                                {"_ThresholdScale", F(4)},
                                {"_Color", C(Color::black())},
                                {"_ScreenRes", V({720, 1280, 0, 0})},
                                {"_ClipToView", M()}});
    add("Hidden/ContrastDebugger",
        {{"_Width", F(1)}, {"_Threshold", F(0.1f)}, {"_ScreenRes", V({720, 1280, 0, 0})}, {"_Color", C(Color::red())}});
    add("Hidden/GrayscaleDebugger", {{"_Treshold", F(0.5f)}, {"_Debug", F(0)}});
    add("Sprites/Nubra", {{"_MainTex", T()},
                          {"_Tint", C(Color::white())},
                          {"_HueShift", F(0)},
                          {"_Saturation", F(1)},
                          {"_Value", F(1)},
                          {"_GrayscaleAmount", F(0)},
                          {"_HueDestination", F(0)},
                          {"_HueBlend", F(0)}});
    add("UI/Nubra", {{"_MainTex", T()}});
    return s;
  }();
  return shaders;
}

}  // namespace

// Null tells the caller that the name is unknown; the Material constructor relies on that to
// choose its fallback.
const ShaderInfo* FindShader(const std::string& name) {
  auto& s = Shaders();
  auto it = s.find(name);
  return it == s.end() ? nullptr : &it->second;
}

// Names come out in alphabetical order, because the table is a sorted map.
std::vector<std::string> ShaderNames() {
  std::vector<std::string> names;
  for (auto& [n, _] : Shaders()) names.push_back(n);
  return names;
}

Material::Material(const std::string& shader) : m_shader(FindShader(shader)) {
  if (!m_shader) {
    // Shared by all materials, so a thousand objects with the same wrong name give one warning,
    // while a second wrong name still gets its own.
    static std::set<std::string> warned;
    if (warned.insert(shader).second) Console::Warning("no shader named '" + shader + "', using Standard");
    // "Standard" has to stay in the table: the result is dereferenced below without another check.
    m_shader = FindShader("Standard");
  }
  // Copying the defaults means a getter returns the shader's value until a setter replaces it, for
  // example 0.2 for "_Glossiness" of "Standard".
  m_values = m_shader->properties;
}

// Asks the shader's declaration, not the stored values. A value set under an undeclared name can
// be read back, yet this still returns false for it.
bool Material::HasProperty(const std::string& name) const { return m_shader->properties.contains(name); }

const MaterialProperty* Material::Find(const std::string& name) const {
  auto it = m_values.find(name);
  return it == m_values.end() ? nullptr : &it->second;
}

// Creates the entry if the name is new and counts a change even when the caller then writes the
// same value. Only the kind is replaced here; the setter fills the one member that belongs to it
// and the others keep their old contents.
MaterialProperty& Material::Slot(const std::string& name, PropertyKind kind) {
  ++m_version;
  auto& p = m_values[name];
  p.kind = kind;
  return p;
}

// The kind is not checked: on a colour property this returns the red component.
float Material::GetFloat(const std::string& name) const {
  auto* p = Find(name);
  return p ? p->value.x : 0.0f;
}
Vector4 Material::GetVector(const std::string& name) const {
  auto* p = Find(name);
  return p ? p->value : Vector4{};
}
Color Material::GetColor(const std::string& name) const {
  auto* p = Find(name);
  return p ? Color{p->value.x, p->value.y, p->value.z, p->value.w} : Color::clear();
}
Matrix4x4 Material::GetMatrix(const std::string& name) const {
  auto* p = Find(name);
  return p ? p->matrix : Matrix4x4::identity();
}
std::string Material::GetTexture(const std::string& name) const {
  auto* p = Find(name);
  return p ? p->texture : std::string();
}

void Material::SetFloat(const std::string& name, float v) { Slot(name, PropertyKind::Float).value = {v, 0, 0, 0}; }
void Material::SetVector(const std::string& name, Vector4 v) { Slot(name, PropertyKind::Vector).value = v; }
void Material::SetColor(const std::string& name, Color c) { Slot(name, PropertyKind::Color).value = c.ToVector4(); }
void Material::SetMatrix(const std::string& name, const Matrix4x4& m) { Slot(name, PropertyKind::Matrix).matrix = m; }
void Material::SetTexture(const std::string& name, std::string t) {
  Slot(name, PropertyKind::Texture).texture = std::move(t);
}

// Zero is returned for a name that was not set, and may equally be a set value; Has tells the two
// apart.
float MaterialPropertyBlock::GetFloat(const std::string& name) const {
  auto it = m_values.find(name);
  return it == m_values.end() ? 0.0f : it->second.value.x;
}
Color MaterialPropertyBlock::GetColor(const std::string& name) const {
  auto it = m_values.find(name);
  if (it == m_values.end()) return Color::clear();
  auto v = it->second.value;
  return {v.x, v.y, v.z, v.w};
}

}  // namespace Platform
