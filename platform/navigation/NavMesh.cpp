/*
 * Turns the colliders below an object into one Detour tile and passes tiles on to the navigation
 * scene of the current world. BakeTile gathers triangles, marks steep ones as obstacles, then runs
 * Recast's stages from voxels to polygons and packs the result as bytes. A caller can keep those
 * bytes with CacheTile and place them with AddTile, at several cells if it likes. The area table,
 * settings and cache are statics shared by all worlds, without a lock, and a bake uses the
 * settings of that moment.
 */
#include "platform/navigation/NavMesh.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>

#include "platform/navigation/NavScene.h"
#include "platform/navigation/NavSurface.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/runtime/Console.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"

namespace Platform {

namespace {

// The index is the area number in both members. Only the first four areas have names, but all
// sixteen have a cost, one for each bit of Detour's 16-bit polygon flags.
struct AreaTable {
  std::vector<std::string> names = {"Walkable", "Not Walkable", "Jump", "Traffic"};
  float costs[16] = {1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
};
AreaTable& Areas() {
  static AreaTable t;
  return t;
}
NavBakeSettings& Settings() {
  static NavBakeSettings s;
  return s;
}
std::map<std::string, std::shared_ptr<const NavTileData>>& Cache() {
  static std::map<std::string, std::shared_ptr<const NavTileData>> c;
  return c;
}

// Triangles of the colliders below a root, relative to the root's position.
struct Geometry {
  std::vector<float> verts;
  std::vector<int> tris;
  std::vector<unsigned char> areas;  // recast area: 0 obstacle, else area index + 1

  // Indices in t count from the start of v, so they are shifted by the vertices already held:
  // after one box, base is 8 and index 2 becomes 10.
  void Add(const std::vector<Vector3>& v, const std::vector<int>& t, unsigned char area) {
    int base = int(verts.size() / 3);
    for (const Vector3& p : v) verts.insert(verts.end(), {p.x, p.y, p.z});
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
      tris.insert(tris.end(), {base + t[i], base + t[i + 1], base + t[i + 2]});
      areas.push_back(area);
    }
  }
};

const std::vector<int>& BoxTris() {
  // Corners: bit 0 = +x, bit 1 = +y, bit 2 = +z. Wound so tops face up in our frame.
  static const std::vector<int> t = {2, 6, 7, 2, 7, 3, 0, 1, 5, 0, 5, 4, 0, 4, 6, 0, 6, 2,
                                     1, 3, 7, 1, 7, 5, 0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6};
  return t;
}

// The corner number i is what BoxTris indexes by, so BoxCorner and that table must agree on the
// numbering.
void AddBox(Geometry& g, const Transform& t, Vector3 center, Vector3 size, Vector3 origin, unsigned char area) {
  std::vector<Vector3> v(8);
  for (int i = 0; i < 8; ++i) v[size_t(i)] = t.TransformPoint(BoxCorner(center, size, i)) - origin;
  g.Add(v, BoxTris(), area);
}

// A body moved by physics would leave its baked shape behind, so its colliders stay out of the
// tile; kinematic bodies count as fixed.
bool MovesWithABody(const Collider& c) {
  RigidBody* b = c.attachedRigidBody();
  if (!b) b = c.GetComponentInParent<RigidBody>();
  return b && !b->isKinematic();
}

}  // namespace

float AreaCostOf(int area) { return area >= 0 && area < 16 ? Areas().costs[area] : 1.0f; }

int NavMesh::GetAreaFromName(const std::string& name) {
  auto& n = Areas().names;
  auto it = std::find(n.begin(), n.end(), name);
  return it == n.end() ? -1 : int(it - n.begin());
}

// Costs under 1 are ignored without a message: Detour's search estimates the way left by plain
// distance, which cheaper ground would undercut. An accepted cost reaches the agents at the next
// crowd step, through ApplyCosts.
void NavMesh::SetAreaCost(int area, float cost) {
  if (area >= 0 && area < 16 && cost >= 1.0f) Areas().costs[area] = cost;
}
float NavMesh::GetAreaCost(int area) { return AreaCostOf(area); }

// Tiles already in the cache keep the settings they were baked with until ClearCache.
void NavMesh::SetSettings(const NavBakeSettings& s) { Settings() = s; }
const NavBakeSettings& NavMesh::settings() { return Settings(); }

// Never returns null: with no triangles, no ground or a failed stage, the tile has no bytes and
// zero polygons, and NavScene::AddTile refuses it.
std::shared_ptr<const NavTileData> NavMesh::BakeTile(const SceneObject& root) {
  const NavBakeSettings& s = Settings();
  Geometry g;
  Vector3 origin = root.transform().position();
  std::vector<Collider*> colliders;
  root.GetComponentsInChildren(colliders);
  for (Collider* c : colliders) {
    if (c->isTrigger() || !c->enabled() || MovesWithABody(*c)) continue;
    // A collider without a NavSurface still goes in, as area 0, so that its volume blocks the
    // ground it stands on.
    unsigned char area = 0;
    if (NavSurface* surface = c->GetComponent<NavSurface>()) {
      // Recast reads area 0 as unwalkable, so numbers are stored one higher: "Walkable" (0) as 1,
      // "Traffic" (3) as 4. The shift is undone once the polygons are built.
      int a = GetAreaFromName(surface->m_area);
      if (a < 0)
        Console::Warning("Navigation area '" + surface->m_area + "' is unknown; the surface is an obstacle");
      else
        area = static_cast<unsigned char>(a + 1);
    }
    const Transform& t = c->transform();
    if (auto* box = dynamic_cast<BoxCollider*>(c)) {
      AddBox(g, t, box->center(), box->m_size, origin, area);
    } else if (auto* sphere = dynamic_cast<SphereCollider*>(c)) {
      // Spheres and capsules are baked as the boxes around them, and as obstacles even when they
      // carry a NavSurface.
      float d = sphere->m_radius * 2.0f;
      AddBox(g, t, sphere->center(), {d, d, d}, origin, 0);
    } else if (auto* cap = dynamic_cast<CapsuleCollider*>(c)) {
      float d = cap->m_radius * 2.0f;
      Vector3 size{d, d, d};
      // The long side is at least the diameter: radius 0.5 and height 0.8 give 1 along the axis.
      size[std::clamp(cap->m_direction, 0, 2)] = std::max(cap->m_height, d);
      AddBox(g, t, cap->center(), size, origin, 0);
    } else if (auto* mesh = dynamic_cast<MeshCollider*>(c)) {
      std::vector<Vector3> v;
      for (const Vector3& p : mesh->m_vertices) v.push_back(t.TransformPoint(p) - origin);
      std::vector<int> tris;
      for (size_t i = 0; i + 2 < mesh->m_triangles.size(); i += 3) {
        int a = mesh->m_triangles[i], b = mesh->m_triangles[i + 1], cc = mesh->m_triangles[i + 2];
        // Drops the triangle before Add shifts its indices, after which a bad one could point into
        // another collider's vertices.
        if (a < 0 || b < 0 || cc < 0 || a >= int(v.size()) || b >= int(v.size()) || cc >= int(v.size())) continue;
        tris.insert(tris.end(), {a, b, cc});
      }
      g.Add(v, tris, area);
    }
  }
  auto tile = std::make_shared<NavTileData>();
  // Leaving here also keeps the height range below from staying at its inverted starting values.
  if (g.tris.empty()) return tile;

  // Walkable only where marked and not too steep.
  const float cosSlope = std::cos(s.maxSlopeDegrees * 3.14159265f / 180.0f);
  float ymin = 1e9f, ymax = -1e9f;
  for (size_t i = 0; i < g.verts.size(); i += 3)
    ymin = std::min(ymin, g.verts[i + 1]), ymax = std::max(ymax, g.verts[i + 1]);
  for (size_t i = 0; i < g.areas.size(); ++i) {
    if (!g.areas[i]) continue;
    const float* a = &g.verts[size_t(g.tris[i * 3]) * 3];
    const float* b = &g.verts[size_t(g.tris[i * 3 + 1]) * 3];
    const float* c = &g.verts[size_t(g.tris[i * 3 + 2]) * 3];
    Vector3 e0{b[0] - a[0], b[1] - a[1], b[2] - a[2]}, e1{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    // With a limit of 45 degrees the cosine is about 0.707: a 30 degree ramp (0.866) stays ground,
    // a 60 degree one (0.5) becomes an obstacle.
    Vector3 n = Vector3::Cross(e0, e1).normalized();
    // Either winding counts: a surface is ground when its normal is near vertical.
    if (std::fabs(n.y) < cosSlope) g.areas[i] = 0;
  }

  rcConfig cfg{};
  // Whole cells per tile, so neighbouring tiles share their edges exactly.
  cfg.tileSize = std::max(1, int(std::lround(s.tileSize / s.cellSize)));
  // The cell size is derived again from the whole count: 40 / 0.3 rounds to 133 cells, so cs is
  // about 0.3008.
  cfg.cs = s.tileSize / float(cfg.tileSize);
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = 89.0f;
  // Headroom rounds up and climb rounds down, so whole cells never allow more than the settings
  // do: a climb of 0.5 at 0.2 per cell becomes 2 cells, or 0.4.
  cfg.walkableHeight = int(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = int(std::floor(s.agentMaxClimb / cfg.ch));
  // No erosion: a tile's ground ends at its edge, and eroding would open gaps between
  // neighbouring tiles. Agents keep their clearance through the crowd's avoidance.
  cfg.walkableRadius = 0;
  cfg.maxEdgeLen = int(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 8;
  cfg.mergeRegionArea = 400;
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = cfg.cs * 6.0f;
  cfg.detailSampleMaxError = cfg.ch;
  // A border of cells around the tile lets Recast mark the polygon edges on the tile's
  // sides as portals, which Detour links to the neighbouring tiles.
  cfg.borderSize = 3;
  cfg.width = cfg.height = cfg.tileSize + cfg.borderSize * 2;
  float half = s.tileSize * 0.5f + float(cfg.borderSize) * cfg.cs;
  // The metre of slack keeps a flat floor, where ymin equals ymax, from giving a volume of no
  // height.
  cfg.bmin[0] = -half, cfg.bmin[1] = ymin - 1.0f, cfg.bmin[2] = -half;
  cfg.bmax[0] = half, cfg.bmax[1] = ymax + 1.0f, cfg.bmax[2] = half;

  rcContext ctx(false);
  // Frees all the Recast objects on each of the early returns below.
  struct Owned {
    rcHeightfield* hf = rcAllocHeightfield();
    rcCompactHeightfield* chf = rcAllocCompactHeightfield();
    rcContourSet* cset = rcAllocContourSet();
    rcPolyMesh* pmesh = rcAllocPolyMesh();
    rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
    ~Owned() {
      rcFreeHeightField(hf);
      rcFreeCompactHeightfield(chf);
      rcFreeContourSet(cset);
      rcFreePolyMesh(pmesh);
      rcFreePolyMeshDetail(dmesh);
    }
  } o;
  // Recast marks walkable spans with any non-zero area; a triangle's own area id decides.
  if (!rcCreateHeightfield(&ctx, *o.hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch) ||
      !rcRasterizeTriangles(&ctx, g.verts.data(), int(g.verts.size() / 3), g.tris.data(), g.areas.data(),
                            int(g.areas.size()), *o.hf, cfg.walkableClimb))
    return tile;
  // Must run before the headroom filter: it makes low obstacles next to ground, such as kerbs,
  // walkable, and the headroom filter may then have to reject them.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *o.hf);
  // No ledge filter: it would cut the ground back from the tile's sides, where the next
  // tile carries on.
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *o.hf);
  if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *o.hf, *o.chf) ||
      !rcBuildDistanceField(&ctx, *o.chf) ||
      !rcBuildRegions(&ctx, *o.chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea) ||
      !rcBuildContours(&ctx, *o.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *o.cset) ||
      !rcBuildPolyMesh(&ctx, *o.cset, cfg.maxVertsPerPoly, *o.pmesh) ||
      !rcBuildPolyMeshDetail(&ctx, *o.pmesh, *o.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *o.dmesh))
    return tile;
  if (o.pmesh->npolys == 0) return tile;

  std::vector<unsigned short> flags(size_t(o.pmesh->npolys));
  for (int i = 0; i < o.pmesh->npolys; ++i) {
    // Undoes the shift by one and sets the bit that area masks test: a stored 4 becomes area 3
    // with flag 8.
    int area = int(o.pmesh->areas[i]) - 1;
    o.pmesh->areas[i] = static_cast<unsigned char>(std::max(area, 0));
    flags[size_t(i)] = static_cast<unsigned short>(1u << std::clamp(area, 0, 15));
  }
  dtNavMeshCreateParams p{};
  p.verts = o.pmesh->verts;
  p.vertCount = o.pmesh->nverts;
  p.polys = o.pmesh->polys;
  p.polyAreas = o.pmesh->areas;
  p.polyFlags = flags.data();
  p.polyCount = o.pmesh->npolys;
  p.nvp = o.pmesh->nvp;
  p.detailMeshes = o.dmesh->meshes;
  p.detailVerts = o.dmesh->verts;
  p.detailVertsCount = o.dmesh->nverts;
  p.detailTris = o.dmesh->tris;
  p.detailTriCount = o.dmesh->ntris;
  // These three are in world units, unlike their counterparts in cfg, which count cells.
  p.walkableHeight = s.agentHeight;
  p.walkableRadius = s.agentRadius;
  p.walkableClimb = s.agentMaxClimb;
  p.tileX = 0;
  p.tileY = 0;
  p.tileLayer = 0;
  // Recast has already taken the border off the polygon mesh's bounds; those in cfg still include
  // it and would misplace the vertices.
  std::copy(o.pmesh->bmin, o.pmesh->bmin + 3, p.bmin);
  std::copy(o.pmesh->bmax, o.pmesh->bmax + 3, p.bmax);
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  // The tree's boxes are stored relative to the tile's minimum corner, so they stay valid when
  // NavScene::AddTile moves the tile.
  p.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&p, &data, &size)) return tile;
  // The buffer belongs to Detour's allocator, so it is copied out and given back with dtFree.
  // NavScene::AddTile makes a fresh copy for each placement.
  tile->bytes.assign(data, data + size);
  tile->polygons = o.pmesh->npolys;
  dtFree(data);
  return tile;
}

// Null means nothing is stored under the key; a stored tile may still be empty.
std::shared_ptr<const NavTileData> NavMesh::CachedTile(const std::string& key) {
  auto it = Cache().find(key);
  return it == Cache().end() ? nullptr : it->second;
}
void NavMesh::CacheTile(const std::string& key, std::shared_ptr<const NavTileData> tile) {
  Cache()[key] = std::move(tile);
}
void NavMesh::ClearCache() { Cache().clear(); }

namespace {
// Only AddTile passes true, so a query or removal never creates the navigation object as a side
// effect.
NavScene* Current(bool create) {
  World* w = World::CurrentOrNull();
  if (!w) return nullptr;
  return create ? &NavScene::For(*w) : NavScene::Find(*w);
}
}  // namespace

bool NavMesh::AddTile(const NavTileData& tile, int cx, int cz) {
  NavScene* s = Current(true);
  return s && s->AddTile(tile, cx, cz);
}
bool NavMesh::RemoveTile(int cx, int cz) {
  NavScene* s = Current(false);
  return s && s->RemoveTile(cx, cz);
}
bool NavMesh::HasTile(int cx, int cz) {
  NavScene* s = Current(false);
  return s && s->HasTile(cx, cz);
}
int NavMesh::tileCount() {
  NavScene* s = Current(false);
  return s ? s->tileCount() : 0;
}
bool NavMesh::SamplePosition(Vector3 point, NavMeshHit& hit, float maxDistance, int areaMask) {
  hit = {};
  NavScene* s = Current(false);
  return s && s->Sample(point, hit, maxDistance, areaMask);
}

}  // namespace Platform
