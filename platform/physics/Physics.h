#pragma once
// Scene queries and global settings of the physics of the current world.
#include <cstdint>
#include <vector>

#include "platform/physics/PhysicsTypes.h"
#include "platform/runtime/Layers.h"

namespace Platform {

struct Physics {
  static constexpr float Infinity = 1e30f;

  // Closest hit along the ray within `maxDistance`, against colliders on layers in `mask`.
  static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Infinity,
                      LayerMask mask = LayerMask::Everything(), QueryTriggers triggers = QueryTriggers::Ignore);
  static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Infinity,
                      LayerMask mask = LayerMask::Everything(), QueryTriggers triggers = QueryTriggers::Ignore);
  // Every hit, nearest first; `out` is cleared first.
  static int RaycastAll(Vector3 origin, Vector3 direction, std::vector<RaycastHit>& out, float maxDistance = Infinity,
                        LayerMask mask = LayerMask::Everything(), QueryTriggers triggers = QueryTriggers::Ignore);
  // RaycastAll against the world as the last step or query built it: colliders made or
  // changed since then are not built first (those removed are gone at once). For observers,
  // such as a camera's view checks, that must not change when the simulation builds them.
  static int RaycastAllAsBuilt(Vector3 origin, Vector3 direction, std::vector<RaycastHit>& out, float maxDistance,
                               LayerMask mask, QueryTriggers triggers = QueryTriggers::Ignore);
  // Colliders touching the sphere, written into `results` (up to `capacity`); returns the
  // count written. Allocates nothing.
  static int OverlapSphereNonAlloc(Vector3 center, float radius, Collider** results, int capacity,
                                   LayerMask mask = LayerMask::Everything(),
                                   QueryTriggers triggers = QueryTriggers::Ignore);

  // The current world's layer collision matrix (a new world starts with every pair colliding).
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layerA, int layerB);
  static void ResetLayerCollisions();
  static bool LayersCollide(int layerA, int layerB) { return !GetIgnoreLayerCollision(layerA, layerB); }

  static Vector3 gravity();
  static void SetGravity(Vector3 g);

  // Applies transform changes made since the last step to the simulation now.
  static void SyncTransforms();
};

}  // namespace Platform
