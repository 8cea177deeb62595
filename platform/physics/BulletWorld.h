#pragma once
// Private to the physics folder: the Bullet world behind a PhysicsScene and the
// conversions between our types and Bullet's. Only the physics implementation files
// include it, so Bullet's headers stay out of every other translation unit.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "platform/physics/Collider.h"
#include "platform/physics/LayerCollisionMatrix.h"
#include "platform/physics/PhysicsScene.h"
#include "platform/physics/RigidBody.h"
#include "platform/runtime/SceneObject.h"

namespace Platform {

// userIndex of Bullet objects: what userPointer points at.
constexpr int kOwnCollider = 1;
constexpr int kBody = 2;

inline btVector3 B(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 V(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion BQ(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion Q(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform Pose(Vector3 p, Quaternion q) { return btTransform(BQ(q), B(p)); }

inline Vector3 AbsScale(const Transform& t) {
  Vector3 s = t.lossyScale();
  return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

inline Collider* OwnCollider(const btCollisionObject* o) {
  return o->getUserIndex() == kOwnCollider ? static_cast<Collider*>(o->getUserPointer()) : nullptr;
}
inline RigidBody* BodyOf(const btCollisionObject* o) {
  return o->getUserIndex() == kBody ? static_cast<RigidBody*>(o->getUserPointer()) : nullptr;
}

// Access to the private parts of the components for the scene.
struct PhysicsScene::Impl {
  struct Filter;
  struct Dispatcher;

  static int LayerOf(const btCollisionObject* o) {
    if (Collider* c = OwnCollider(o)) return c->sceneObject().layer();
    if (RigidBody* b = BodyOf(o)) return b->sceneObject().layer();
    return 0;
  }
  static RigidBody* OwnerBody(const btCollisionObject* o) {
    if (Collider* c = OwnCollider(o)) return c->m_followBody;
    return BodyOf(o);
  }
  static bool IsStatic(const btCollisionObject* o) { return o->isStaticObject() && !o->isKinematicObject(); }
  static bool IsDynamic(const btCollisionObject* o) { return !o->isStaticOrKinematicObject(); }
  static bool IsTrigger(const btCollisionObject* o) { return !o->hasContactResponse(); }

  // The one rule for which pairs of objects are tested at all.
  bool PairWanted(const btCollisionObject* a, const btCollisionObject* b) const {
    if (a->getUserIndex() == 0 || b->getUserIndex() == 0) return false;  // query object
    if (IsStatic(a) && IsStatic(b)) return false;
    if (a->getUserIndex2() == 1 || b->getUserIndex2() == 1) return false;  // body without colliders
    if (!layers.Collide(LayerOf(a), LayerOf(b))) return false;
    // Parts of one body never meet each other.
    RigidBody* ba = OwnerBody(a);
    if (ba && ba == OwnerBody(b)) return false;
    // Bodies held together by a joint that does not let them collide.
    if (!a->checkCollideWith(b) || !b->checkCollideWith(a)) return false;
    if (IsTrigger(a) || IsTrigger(b)) return true;
    // Solid pairs need a dynamic body to push.
    return IsDynamic(a) || IsDynamic(b);
  }

  struct FilterCb : btOverlapFilterCallback {
    const Impl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
      return impl->PairWanted(static_cast<const btCollisionObject*>(p0->m_clientObject),
                              static_cast<const btCollisionObject*>(p1->m_clientObject));
    }
  };
  struct DispatcherImpl : btCollisionDispatcher {
    using btCollisionDispatcher::btCollisionDispatcher;
    const Impl* impl = nullptr;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
      return a->isActive() || b->isActive() ? impl->PairWanted(a, b) : false;
    }
  };

  const LayerCollisionMatrix& layers;
  btDefaultCollisionConfiguration config;
  DispatcherImpl dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  FilterCb filter;
  btSphereShape queryShape{1.0f};
  btCollisionObject queryObject;
  btNodeStack nodeStack;  // kept between short ray queries

  explicit Impl(const LayerCollisionMatrix& matrix) : layers(matrix) {
    filter.impl = this;
    dispatcher.impl = this;
    world.setGravity(btVector3(0, 0, 0));  // gravity is applied per body with the drag model
    world.setForceUpdateAllAabbs(false);
    world.getPairCache()->setOverlapFilterCallback(&filter);
    queryObject.setCollisionShape(&queryShape);
    queryObject.setUserIndex(0);
  }

  // Collider of a Bullet object, for a compound child index where the object is a body.
  static Collider* ColliderOf(const btCollisionObject* o, int childIndex) {
    if (Collider* c = OwnCollider(o)) return c;
    if (RigidBody* b = BodyOf(o)) {
      if (b->m_colliders.empty()) return nullptr;
      if (childIndex < 0 || childIndex >= int(b->m_colliders.size())) childIndex = 0;
      return b->m_colliders[childIndex];
    }
    return nullptr;
  }
  // Whether a query can hit anything of this object: a body whose parts are all on layers
  // outside the mask (a car's own wheels under its ground ray) is not tested at all.
  static bool MayAccept(const btCollisionObject* o, LayerMask mask, QueryTriggers triggers) {
    if (Collider* c = OwnCollider(o)) return Accepts(c, mask, triggers);
    if (RigidBody* b = BodyOf(o)) {
      for (Collider* c : b->m_colliders)
        if (Accepts(c, mask, triggers)) return true;
      return false;
    }
    return true;
  }
  static bool Accepts(Collider* c, LayerMask mask, QueryTriggers triggers) {
    return c && mask.Contains(c->sceneObject().layer()) && (triggers == QueryTriggers::Collide || !c->isTrigger()) &&
           !c->sceneObject().isDestroying();
  }
};

}  // namespace Platform
