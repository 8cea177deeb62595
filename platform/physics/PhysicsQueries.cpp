// Ray casts and sphere overlaps of one physics scene.
#include <algorithm>

#include "platform/physics/BulletWorld.h"

namespace Platform {

namespace {

struct RayCallback : btCollisionWorld::RayResultCallback {
  // Along the unit direction `d` for at most `maxDistance` (capped at 1e6).
  RayCallback(Vector3 origin, Vector3 d, float maxDistance, LayerMask mask, QueryTriggers triggers)
      : mask(mask), triggers(triggers), length(std::min(maxDistance, 1e6f)) {
    from = B(origin);
    to = B(origin + d * length);
  }

  LayerMask mask;
  QueryTriggers triggers;
  btVector3 from, to;
  bool all = false;
  std::vector<RaycastHit>* hits = nullptr;
  RaycastHit best;
  float length = 0;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o->getUserIndex() == 0 || o->getUserIndex2() == 1) return false;
    return PhysicsScene::Impl::MayAccept(o, mask, triggers);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = PhysicsScene::Impl::ColliderOf(r.m_collisionObject, child);
    if (!PhysicsScene::Impl::Accepts(c, mask, triggers)) return m_closestHitFraction;
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    RaycastHit h;
    h.collider = c;
    h.distance = r.m_hitFraction * length;
    h.point = V(from.lerp(to, r.m_hitFraction));
    h.normal = V(n.normalized());
    m_collisionObject = r.m_collisionObject;
    if (all) {
      hits->push_back(h);
      return m_closestHitFraction;
    }
    m_closestHitFraction = r.m_hitFraction;
    best = h;
    return r.m_hitFraction;
  }
};

}  // namespace

bool PhysicsScene::Raycast(Vector3 origin, Vector3 dir, float maxDistance, LayerMask mask, QueryTriggers triggers,
                           RaycastHit* hit) {
  SyncStructure();
  Vector3 d = dir.normalized();
  if (d == Vector3::zero() || !(maxDistance > 0)) return false;
  RayCallback cb(origin, d, maxDistance, mask, triggers);
  m_impl->world.rayTest(cb.from, cb.to, cb);
  if (!cb.hasHit()) return false;
  if (hit) *hit = cb.best;
  return true;
}

int PhysicsScene::RaycastAll(Vector3 origin, Vector3 dir, float maxDistance, LayerMask mask, QueryTriggers triggers,
                             std::vector<RaycastHit>& out, bool buildPending) {
  if (buildPending) SyncStructure();
  out.clear();
  Vector3 d = dir.normalized();
  if (d == Vector3::zero() || !(maxDistance > 0)) return 0;
  RayCallback cb(origin, d, maxDistance, mask, triggers);
  cb.all = true;
  cb.hits = &out;
  m_impl->world.rayTest(cb.from, cb.to, cb);
  std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return int(out.size());
}

namespace {

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* query;
  LayerMask mask;
  QueryTriggers triggers;
  Collider** out;
  int capacity;
  int count = 0;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o == query || o->getUserIndex() == 0 || o->getUserIndex2() == 1) return false;
    return PhysicsScene::Impl::MayAccept(o, mask, triggers);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    if (cp.getDistance() > 0) return 0;
    bool firstIsQuery = w0->getCollisionObject() == query;
    const btCollisionObject* other = firstIsQuery ? w1->getCollisionObject() : w0->getCollisionObject();
    Collider* c = PhysicsScene::Impl::ColliderOf(other, firstIsQuery ? index1 : index0);
    if (!PhysicsScene::Impl::Accepts(c, mask, triggers)) return 0;
    for (int i = 0; i < count; ++i)
      if (out[i] == c) return 0;
    if (count < capacity) out[count++] = c;
    return 0;
  }
};

}  // namespace

int PhysicsScene::OverlapSphere(Vector3 center, float radius, Collider** out, int capacity, LayerMask mask,
                                QueryTriggers triggers) {
  SyncStructure();
  if (!out || capacity <= 0 || !(radius > 0)) return 0;
  m_impl->queryShape.setUnscaledRadius(radius);
  m_impl->queryObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), B(center)));
  OverlapCallback cb;
  cb.query = &m_impl->queryObject;
  cb.mask = mask;
  cb.triggers = triggers;
  cb.out = out;
  cb.capacity = capacity;
  m_impl->world.contactTest(&m_impl->queryObject, cb);
  return cb.count;
}

}  // namespace Platform
