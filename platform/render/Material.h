#pragma once
// Materials: a shader name and named properties (floats, vectors, colours, matrices,
// textures). The shader declares which properties exist and their defaults; a copy of a
// material is independent of the original.
#include <map>
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector4.h"

namespace Platform {

enum class PropertyKind { Float, Vector, Color, Matrix, Texture };

struct MaterialProperty {
  PropertyKind kind = PropertyKind::Float;
  Vector4 value;  // floats in x; colours as r, g, b, a
  Matrix4x4 matrix;
  std::string texture;  // texture name (file below the data folder, or "builtin:...")
};

struct ShaderInfo {
  std::string name;
  std::map<std::string, MaterialProperty> properties;  // declared properties with defaults
};

// Shaders known to the renderer, by name ("Standard", "Skybox/Nubra", "Hidden/OutlineDepth" ...).
const ShaderInfo* FindShader(const std::string& name);
std::vector<std::string> ShaderNames();

class Material {
 public:
  // Unknown shader names fall back to "Standard" (logged once) so a typo stays visible.
  explicit Material(const std::string& shader = "Standard");
  Material(const Material&) = default;
  Material& operator=(const Material&) = default;

  const std::string& shaderName() const { return m_shader->name; }
  bool HasProperty(const std::string& name) const;

  float GetFloat(const std::string& name) const;
  Vector4 GetVector(const std::string& name) const;
  Color GetColor(const std::string& name) const;
  Matrix4x4 GetMatrix(const std::string& name) const;
  std::string GetTexture(const std::string& name) const;
  int GetInt(const std::string& name) const { return static_cast<int>(GetFloat(name)); }

  void SetFloat(const std::string& name, float v);
  void SetInt(const std::string& name, int v) { SetFloat(name, float(v)); }
  void SetVector(const std::string& name, Vector4 v);
  void SetColor(const std::string& name, Color c);
  void SetMatrix(const std::string& name, const Matrix4x4& m);
  void SetTexture(const std::string& name, std::string texture);

  // Shorthands for the main colour and texture.
  Color color() const { return GetColor("_Color"); }
  void SetColorMain(Color c) { SetColor("_Color", c); }

  // Bumped by every change, so renderers can tell a material changed.
  uint32_t version() const { return m_version; }
  const std::map<std::string, MaterialProperty>& properties() const { return m_values; }

 private:
  const MaterialProperty* Find(const std::string& name) const;
  MaterialProperty& Slot(const std::string& name, PropertyKind kind);
  const ShaderInfo* m_shader;
  std::map<std::string, MaterialProperty> m_values;
  uint32_t m_version = 0;
};

// Per-renderer overrides of material properties, applied on top of the shared material.
class MaterialPropertyBlock {
 public:
  void SetFloat(const std::string& name, float v) { m_values[name] = {PropertyKind::Float, {v, 0, 0, 0}, {}, {}}; }
  void SetColor(const std::string& name, Color c) { m_values[name] = {PropertyKind::Color, c.ToVector4(), {}, {}}; }
  void SetVector(const std::string& name, Vector4 v) { m_values[name] = {PropertyKind::Vector, v, {}, {}}; }
  bool Has(const std::string& name) const { return m_values.contains(name); }
  float GetFloat(const std::string& name) const;
  Color GetColor(const std::string& name) const;
  void Clear() { m_values.clear(); }
  bool empty() const { return m_values.empty(); }
  const std::map<std::string, MaterialProperty>& values() const { return m_values; }

 private:
  std::map<std::string, MaterialProperty> m_values;
};

}  // namespace Platform
