#pragma once
// Triangle meshes: the primitives templates name ("box", "sphere", "capsule",
// "cylinder", "plane", "quad") built once and shared.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace Platform {

struct MeshVertex {
  Vector3 position;
  Vector3 normal;
  Vector2 uv;
};

struct Mesh {
  std::string name;
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;
  Vector3 boundsMin, boundsMax;
  void ComputeBounds();
};

// Unit-sized primitives centred on the origin: box 1×1×1, sphere diameter 1, capsule
// 1 wide and 2 high, cylinder 1 wide and 2 high, plane 10×10 facing up, quad 1×1 facing −Z.
// Null for an unknown name.
std::shared_ptr<const Mesh> PrimitiveMesh(const std::string& name);
bool IsPrimitiveMesh(const std::string& name);

}  // namespace Platform
