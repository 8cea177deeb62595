/*
 * Generates the primitive meshes from formulas and hands them out by name. The builders in the
 * unnamed namespace fill vertices and indices, flat shapes through AddQuad and round ones by
 * stepping around angles. PrimitiveMesh runs them all on its first call, computes each mesh's
 * bounds and freezes it as a shared constant, so later calls are plain lookups.
 */
#include "platform/render/Mesh.h"

#include <cmath>
#include <map>

#include "platform/math/MathUtil.h"

namespace Platform {

void Mesh::ComputeBounds() {
  if (vertices.empty()) {
    boundsMin = boundsMax = Vector3::zero();
    return;
  }
  // Starting from a real vertex, not from zero, keeps the origin out of the box of a mesh that
  // lies away from it.
  boundsMin = boundsMax = vertices[0].position;
  for (auto& v : vertices) {
    boundsMin = Vector3::Min(boundsMin, v.position);
    boundsMax = Vector3::Max(boundsMax, v.position);
  }
}

namespace {

// Adds a rectangle around c; u and v are half-edges, so the corners are c ± u ± v. The triangles
// wind so that v × u points along n, and callers must choose u and v to match: for the box's
// front, y × -x gives +z.
void AddQuad(Mesh& m, Vector3 c, Vector3 u, Vector3 v, Vector3 n) {
  // Taken before the vertices are added, because indices count from the start of the whole mesh.
  uint32_t b = uint32_t(m.vertices.size());
  m.vertices.push_back({c - u - v, n, {0, 0}});
  m.vertices.push_back({c - u + v, n, {0, 1}});
  m.vertices.push_back({c + u + v, n, {1, 1}});
  m.vertices.push_back({c + u - v, n, {1, 0}});
  m.indices.insert(m.indices.end(), {b, b + 1, b + 2, b + 2, b + 3, b});
}

// Faces share no corners, since each needs its own normal: 6 faces of 4 vertices make 24.
Mesh Box() {
  Mesh m;
  Vector3 x{0.5f, 0, 0}, y{0, 0.5f, 0}, z{0, 0, 0.5f};
  AddQuad(m, z, -x, y, {0, 0, 1});
  AddQuad(m, -z, x, y, {0, 0, -1});
  AddQuad(m, x, z, y, {1, 0, 0});
  AddQuad(m, -x, -z, y, {-1, 0, 0});
  AddQuad(m, y, x, z, {0, 1, 0});
  AddQuad(m, -y, x, -z, {0, -1, 0});
  return m;
}

// A sphere of radius r whose upper and lower halves are pulled apart by `stretch`
// (zero: a sphere; a capsule otherwise).
Mesh Capsule(float r, float stretch, int rings = 12, int segments = 24) {
  Mesh m;
  for (int i = 0; i <= rings; ++i) {
    float phi = Math::Pi * float(i) / float(rings);  // 0 at the top
    float y = std::cos(phi) * r;
    float ring = std::sin(phi) * r;
    // With 12 rings, rings 0 to 6 move up and 7 to 12 move down, so the strip between 6 and 7
    // becomes the straight side. For r = 0.5 and stretch 0.5 the top lies at y = 1 and the bottom
    // at -1.
    float lift = i <= rings / 2 ? stretch : -stretch;
    // One vertex more than there are segments: the last repeats the first position with u = 1
    // instead of 0, so the texture closes at the seam.
    for (int s = 0; s <= segments; ++s) {
      float th = 2.0f * Math::Pi * float(s) / float(segments);
      Vector3 n{std::sin(th) * std::sin(phi), std::cos(phi), std::cos(th) * std::sin(phi)};
      m.vertices.push_back({{std::sin(th) * ring, y + lift, std::cos(th) * ring},
                            n,
                            {float(s) / float(segments), 1.0f - float(i) / float(rings)}});
    }
  }
  uint32_t w = uint32_t(segments + 1);
  for (uint32_t i = 0; i < uint32_t(rings); ++i)
    for (uint32_t s = 0; s < uint32_t(segments); ++s) {
      // Vertex b lies directly below a on the next ring; w is 25 for 24 segments because of the
      // repeated seam vertex.
      uint32_t a = i * w + s, b = a + w;
      m.indices.insert(m.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
    }
  return m;
}

Mesh Cylinder(int segments = 24) {
  Mesh m;
  for (int s = 0; s <= segments; ++s) {
    float th = 2.0f * Math::Pi * float(s) / float(segments);
    Vector3 n{std::sin(th), 0, std::cos(th)};
    float u = float(s) / float(segments);
    m.vertices.push_back({n * 0.5f + Vector3{0, 1, 0}, n, {u, 1}});
    m.vertices.push_back({n * 0.5f + Vector3{0, -1, 0}, n, {u, 0}});
  }
  for (uint32_t s = 0; s < uint32_t(segments); ++s) {
    uint32_t a = s * 2;
    m.indices.insert(m.indices.end(), {a, a + 1, a + 2, a + 2, a + 1, a + 3});
  }
  // The caps get vertices of their own, as their normals point along y while those of the side
  // point outwards.
  for (float y : {1.0f, -1.0f}) {
    uint32_t centre = uint32_t(m.vertices.size());
    Vector3 n{0, y, 0};
    m.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
    for (int s = 0; s <= segments; ++s) {
      float th = 2.0f * Math::Pi * float(s) / float(segments);
      m.vertices.push_back(
          {{std::sin(th) * 0.5f, y, std::cos(th) * 0.5f}, n, {0.5f + std::sin(th) * 0.5f, 0.5f + std::cos(th) * 0.5f}});
    }
    for (uint32_t s = 0; s < uint32_t(segments); ++s)
      m.indices.insert(m.indices.end(), {centre, centre + 1 + s, centre + 2 + s});
  }
  return m;
}

Mesh Plane() {
  Mesh m;
  AddQuad(m, Vector3::zero(), {5, 0, 0}, {0, 0, 5}, {0, 1, 0});
  for (auto& v : m.vertices) v.uv = v.uv * 10.0f;  // the texture repeats ten times across
  return m;
}

Mesh Quad() {
  Mesh m;
  AddQuad(m, Vector3::zero(), {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1});
  return m;
}

}  // namespace

bool IsPrimitiveMesh(const std::string& name) { return PrimitiveMesh(name) != nullptr; }

std::shared_ptr<const Mesh> PrimitiveMesh(const std::string& name) {
  static const std::map<std::string, std::shared_ptr<const Mesh>> meshes = [] {
    std::map<std::string, std::shared_ptr<const Mesh>> r;
    auto put = [&](const std::string& n, Mesh m) {
      m.name = n;
      // Has to happen before the move below, after which the mesh is constant.
      m.ComputeBounds();
      r[n] = std::make_shared<const Mesh>(std::move(m));
    };
    put("box", Box());
    put("sphere", Capsule(0.5f, 0.0f));
    put("capsule", Capsule(0.5f, 0.5f));
    put("cylinder", Cylinder());
    put("plane", Plane());
    put("quad", Quad());
    // Both names share one mesh object, whose own name remains "box".
    r["cube"] = r["box"];
    return r;
  }();
  auto it = meshes.find(name);
  return it == meshes.end() ? nullptr : it->second;
}

}  // namespace Platform
