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
    // For a compound, Bullet puts the child's index here. A plain convex shape comes without this
    // info, and -1 stands for no child.
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = PhysicsScene::Impl::ColliderOf(r.m_collisionObject, child);
    // Returning the fraction unchanged drops this hit without shortening the ray, so colliders
    // behind it are still found.
    if (!PhysicsScene::Impl::Accepts(c, mask, triggers)) return m_closestHitFraction;
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    RaycastHit h;
    h.collider = c;
    h.distance = r.m_hitFraction * length;
    h.point = V(from.lerp(to, r.m_hitFraction));
    h.normal = V(n.normalized());
    // hasHit() tests this base class member, which an override has to set itself.
    m_collisionObject = r.m_collisionObject;
    if (all) {
      hits->push_back(h);
      // The fraction stays at 1, so farther hits keep coming. One collider can appear more than
      // once, for instance through several triangles of a mesh.
      return m_closestHitFraction;
    }
    // Shortening the ray makes Bullet pass over anything farther: after a hit at 0.5 one at 0.2
    // replaces it, but one at 0.7 is not reported.
    m_closestHitFraction = r.m_hitFraction;
    best = h;
    return r.m_hitFraction;
  }
};

// Walks the broadphase along one ray and tests each candidate it meets. Boxes and spheres
// (the streets, kerbs, walls and most props) are met exactly by their planes and surface:
// Bullet's general convex cast iterates towards the same point and was most of the cost of
// the cars' wheel rays. A ray starting inside a shape, and every other shape, goes through
// Bullet's own test.
struct RayWalk : btBroadphaseRayCallback {
  RayWalk(const btVector3& from, const btVector3& to, RayCallback& result)
      : from(from),
        to(to),
        result(result),
        fromPose(btMatrix3x3::getIdentity(), from),
        toPose(btMatrix3x3::getIdentity(), to) {}

  // What the broadphase's walk along the ray reads; the walk of a short ray's box does not.
  void PrepareTreeWalk() {
    const btVector3 d = (to - from).normalized();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = d[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / d[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = d.dot(to - from);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    if (result.m_closestHitFraction == 0) return false;
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!result.needsCollision(o->getBroadphaseHandle())) return true;
    const btCollisionShape* shape = o->getCollisionShape();
    const btTransform& pose = o->getWorldTransform();
    bool done = false;
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE)
      done = HitBox(o, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), pose);
    else if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE)
      done = HitSphere(o, static_cast<const btSphereShape*>(shape)->getRadius(), pose.getOrigin());
    if (!done) btCollisionWorld::rayTestSingle(fromPose, toPose, o, shape, pose, result);
    return true;
  }

  // False when the ray starts inside the box.
  bool HitBox(const btCollisionObject* o, const btVector3& half, const btTransform& pose) {
    const btVector3 a = pose.invXform(from), b = pose.invXform(to), d = b - a;
    btScalar enter = 0, leave = 1;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
      if (std::fabs(d[i]) < btScalar(1e-12)) {
        if (a[i] < -half[i] || a[i] > half[i]) return true;  // parallel to this slab, outside it
        continue;
      }
      btScalar t0 = (-half[i] - a[i]) / d[i], t1 = (half[i] - a[i]) / d[i];
      if (t0 > t1) std::swap(t0, t1);
      if (t0 > enter) enter = t0, axis = i;
      leave = std::min(leave, t1);
      if (enter > leave) return true;
    }
    if (axis < 0) return false;  // inside
    btVector3 n(0, 0, 0);
    n[axis] = d[axis] > 0 ? -1 : 1;
    Report(o, enter, pose.getBasis() * n);
    return true;
  }

  bool HitSphere(const btCollisionObject* o, btScalar radius, const btVector3& center) {
    const btVector3 d = to - from, m = from - center;
    const btScalar c = m.length2() - radius * radius;
    if (c <= 0) return false;  // inside
    const btScalar aa = d.length2(), bb = m.dot(d), disc = bb * bb - aa * c;
    if (bb >= 0 || disc < 0 || aa <= 0) return true;  // heading away, or passing by
    const btScalar t = (-bb - std::sqrt(disc)) / aa;
    if (t <= 1) Report(o, t, (m + d * t).normalized());
    return true;
  }

  void Report(const btCollisionObject* o, btScalar fraction, const btVector3& normal) {
    if (fraction >= result.m_closestHitFraction) return;
    btCollisionWorld::LocalRayResult r(o, nullptr, normal, fraction);
    result.addSingleResult(r, true);
  }

  btVector3 from, to;
  RayCallback& result;
  btTransform fromPose, toPose;
};

// A short ray (a wheel's, a few decimetres down) is tested against the leaves its bounding
// box meets: for such a ray those are the leaves the ray itself would meet, and a box test
// per node is cheaper than a ray's. A long one would meet far more boxes than it crosses.
constexpr btScalar kShortRay = 2;

struct LeafWalk : btDbvt::ICollide {
  explicit LeafWalk(RayWalk& walk) : walk(walk) {}
  void Process(const btDbvtNode* leaf) override { walk.process(static_cast<const btBroadphaseProxy*>(leaf->data)); }
  RayWalk& walk;
};

void CastRay(PhysicsScene::Impl& impl, RayCallback& cb) {
  RayWalk walk(cb.from, cb.to, cb);
  if ((cb.to - cb.from).length2() > kShortRay * kShortRay) {
    walk.PrepareTreeWalk();
    impl.broadphase.rayTest(cb.from, cb.to, walk);
    return;
  }
  btVector3 lo = cb.from, hi = cb.from;
  lo.setMin(cb.to);
  hi.setMax(cb.to);
  const btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
  LeafWalk leaves(walk);
  for (const btDbvt& set : impl.broadphase.m_sets) set.collideTVNoStackAlloc(set.m_root, box, impl.nodeStack, leaves);
}

}  // namespace

bool PhysicsScene::Raycast(Vector3 origin, Vector3 dir, float maxDistance, LayerMask mask, QueryTriggers triggers,
                           RaycastHit* hit) {
  SyncStructure();
  Vector3 d = dir.normalized();
  if (d == Vector3::zero() || !(maxDistance > 0)) return false;
  RayCallback cb(origin, d, maxDistance, mask, triggers);
  CastRay(*m_impl, cb);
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
  CastRay(*m_impl, cb);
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
    // A positive distance is a gap; exact touching at 0 counts as overlap.
    if (cp.getDistance() > 0) return 0;
    // The query sphere may come on either side, so the other object and its child index are picked
    // together.
    bool firstIsQuery = w0->getCollisionObject() == query;
    const btCollisionObject* other = firstIsQuery ? w1->getCollisionObject() : w0->getCollisionObject();
    Collider* c = PhysicsScene::Impl::ColliderOf(other, firstIsQuery ? index1 : index0);
    if (!PhysicsScene::Impl::Accepts(c, mask, triggers)) return 0;
    // A collider can yield several contact points but is listed once. The linear search needs no
    // extra memory.
    for (int i = 0; i < count; ++i)
      if (out[i] == c) return 0;
    // Once the array is full, further colliders are dropped, and Bullet's visiting order decides
    // which.
    if (count < capacity) out[count++] = c;
    return 0;
  }
};

}  // namespace

int PhysicsScene::OverlapSphere(Vector3 center, float radius, Collider** out, int capacity, LayerMask mask,
                                QueryTriggers triggers) {
  SyncStructure();
  if (!out || capacity <= 0 || !(radius > 0)) return 0;
  // The scene keeps one sphere and one object and adjusts them per query. This avoids allocation,
  // but two overlap queries on the same scene must not run at once.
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
