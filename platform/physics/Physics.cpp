// The static facade over the current world's physics scene.
#include "platform/physics/Physics.h"

#include "platform/physics/PhysicsScene.h"
#include "platform/runtime/World.h"

namespace Platform {

namespace {
// Queries against a world without physics find nothing; settings make its scene.
PhysicsScene* Current() {
  World* w = World::CurrentOrNull();
  return w ? PhysicsScene::Find(*w) : nullptr;
}
PhysicsScene* CurrentOrMake() {
  World* w = World::CurrentOrNull();
  return w ? &PhysicsScene::For(*w) : nullptr;
}
constexpr Vector3 kDefaultGravity{0.0f, -9.81f, 0.0f};
}  // namespace

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                      QueryTriggers triggers) {
  PhysicsScene* s = Current();
  // With no scene the && stops here: the answer is false and `hit` keeps what the caller had in
  // it, as it does on a miss.
  return s && s->Raycast(origin, direction, maxDistance, mask, triggers, &hit);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask, QueryTriggers triggers) {
  PhysicsScene* s = Current();
  return s && s->Raycast(origin, direction, maxDistance, mask, triggers, nullptr);
}

int Physics::RaycastAll(Vector3 origin, Vector3 direction, std::vector<RaycastHit>& out, float maxDistance,
                        LayerMask mask, QueryTriggers triggers) {
  // Cleared here as well as in the scene, so a world without physics does not leave the hits of an
  // earlier call in `out`.
  out.clear();
  PhysicsScene* s = Current();
  return s ? s->RaycastAll(origin, direction, maxDistance, mask, triggers, out) : 0;
}

int Physics::RaycastAllAsBuilt(Vector3 origin, Vector3 direction, std::vector<RaycastHit>& out, float maxDistance,
                               LayerMask mask, QueryTriggers triggers) {
  out.clear();
  PhysicsScene* s = Current();
  // The trailing false is buildPending: the scene leaves out its SyncStructure call, and queued
  // changes wait for the next step or query.
  return s ? s->RaycastAll(origin, direction, maxDistance, mask, triggers, out, false) : 0;
}

int Physics::OverlapSphereNonAlloc(Vector3 center, float radius, Collider** results, int capacity, LayerMask mask,
                                   QueryTriggers triggers) {
  PhysicsScene* s = Current();
  return s ? s->OverlapSphere(center, radius, results, capacity, mask, triggers) : 0;
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (PhysicsScene* s = CurrentOrMake()) s->layers().Ignore(a, b, ignore);
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
  PhysicsScene* s = Current();
  return s && s->layers().Ignored(a, b);
}

void Physics::ResetLayerCollisions() {
  // Makes no scene: a new matrix has no ignored pair, so without one there is nothing to reset.
  if (PhysicsScene* s = Current()) s->layers().Reset();
}

Vector3 Physics::gravity() {
  PhysicsScene* s = Current();
  // Reading gravity makes no scene either, so this constant answers until there is one.
  return s ? s->gravity() : kDefaultGravity;
}

void Physics::SetGravity(Vector3 g) {
  if (PhysicsScene* s = CurrentOrMake()) s->SetGravity(g);
}

void Physics::SyncTransforms() {
  if (PhysicsScene* s = Current()) {
    // The order matters: SyncTransforms works on bodies already in the world and on the child
    // indices of their compounds, and SyncStructure sets up both.
    s->SyncStructure();
    s->SyncTransforms();
  }
}

}  // namespace Platform
