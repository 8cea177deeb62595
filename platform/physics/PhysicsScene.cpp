#include "platform/physics/PhysicsScene.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/runtime/World.h"

namespace Platform {

namespace {

// userIndex of Bullet objects: what userPointer points at.
constexpr int kOwnCollider = 1;
constexpr int kBody = 2;
// Manifold points farther apart than this are near misses kept by Bullet, not contacts.
constexpr float kContactSlop = 0.005f;

btVector3 B(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 V(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion BQ(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
Quaternion Q(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
btTransform Pose(Vector3 p, Quaternion q) { return btTransform(BQ(q), B(p)); }

Vector3& DefaultGravity() {
  static Vector3 g{0.0f, -9.81f, 0.0f};
  return g;
}

std::map<const World*, std::unique_ptr<PhysicsScene>>& Scenes() {
  static std::map<const World*, std::unique_ptr<PhysicsScene>> scenes;
  return scenes;
}

uint32_t& IgnoreRow(int layer) {
  static uint32_t rows[Layers::Count] = {};
  return rows[layer];
}

Vector3 AbsScale(const Transform& t) {
  Vector3 s = t.lossyScale();
  return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

Collider* OwnCollider(const btCollisionObject* o) {
  return o->getUserIndex() == kOwnCollider ? static_cast<Collider*>(o->getUserPointer()) : nullptr;
}
RigidBody* BodyOf(const btCollisionObject* o) {
  return o->getUserIndex() == kBody ? static_cast<RigidBody*>(o->getUserPointer()) : nullptr;
}

}  // namespace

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
  static bool PairWanted(const btCollisionObject* a, const btCollisionObject* b) {
    if (a->getUserIndex() == 0 || b->getUserIndex() == 0) return false;  // query object
    if (IsStatic(a) && IsStatic(b)) return false;
    if (a->getUserIndex2() == 1 || b->getUserIndex2() == 1) return false;  // body without colliders
    if (!Physics::LayersCollide(LayerOf(a), LayerOf(b))) return false;
    // Parts of one body never meet each other.
    RigidBody* ba = OwnerBody(a);
    if (ba && ba == OwnerBody(b)) return false;
    if (IsTrigger(a) || IsTrigger(b)) return true;
    // Solid pairs need a dynamic body to push.
    return IsDynamic(a) || IsDynamic(b);
  }

  struct FilterCb : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
      return PairWanted(static_cast<const btCollisionObject*>(p0->m_clientObject),
                        static_cast<const btCollisionObject*>(p1->m_clientObject));
    }
  };
  struct DispatcherImpl : btCollisionDispatcher {
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
      return a->isActive() || b->isActive() ? PairWanted(a, b) : false;
    }
  };

  btDefaultCollisionConfiguration config;
  DispatcherImpl dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  FilterCb filter;
  btSphereShape queryShape{1.0f};
  btCollisionObject queryObject;

  Impl() {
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
  static bool Accepts(Collider* c, LayerMask mask, QueryTriggers triggers) {
    return c && mask.Contains(c->sceneObject().layer()) && (triggers == QueryTriggers::Collide || !c->isTrigger()) &&
           !c->sceneObject().isDestroying();
  }
};

// ---------------------------------------------------------------------------------------

PhysicsScene& PhysicsScene::For(World& world) {
  auto& slot = Scenes()[&world];
  if (!slot) slot.reset(new PhysicsScene(world));
  return *slot;
}

PhysicsScene* PhysicsScene::Find(const World& world) {
  auto it = Scenes().find(&world);
  return it == Scenes().end() ? nullptr : it->second.get();
}

PhysicsScene::PhysicsScene(World& world) : m_world(world), m_impl(std::make_unique<Impl>()) {
  m_gravity = DefaultGravity();
  m_subscription = world.onPhysicsSimulate.Subscribe([this](float dt) { Simulate(dt); });
  m_current.reserve(64);
  m_previous.reserve(64);
  m_points.reserve(256);
}

PhysicsScene::~PhysicsScene() {
  m_world.onPhysicsSimulate.Unsubscribe(m_subscription);
  for (Collider* c : m_colliders) {
    if (c->m_object) m_impl->world.removeCollisionObject(c->m_object.get());
    c->m_scene = nullptr;
  }
  for (RigidBody* b : m_bodies) {
    RemoveBodyFromWorld(*b);
    b->m_scene = nullptr;
  }
}

void PhysicsScene::MaybeRelease() {
  if (!m_colliders.empty() || !m_bodies.empty() || m_dispatching) return;
  Scenes().erase(&m_world);  // deletes this
}

// --- Registration ------------------------------------------------------------------------

void PhysicsScene::AddCollider(Collider& c) {
  if (c.m_scene == this) return;
  c.m_scene = this;
  c.m_id = ++m_nextId;
  m_colliders.push_back(&c);
  ColliderChanged(c);
}

void PhysicsScene::RemoveCollider(Collider& c) {
  if (c.m_scene != this) return;
  Detach(c);
  c.m_shape.reset();
  c.m_scene = nullptr;
  std::erase(m_colliders, &c);
  if (c.m_dirtyQueued) std::erase(m_dirty, &c);
  c.m_dirtyQueued = false;
  MaybeRelease();
}

void PhysicsScene::ColliderChanged(Collider& c) {
  if (c.m_scene != this || c.m_dirtyQueued) return;
  c.m_dirtyQueued = true;
  m_dirty.push_back(&c);
}

void PhysicsScene::AddBody(RigidBody& b) {
  if (b.m_scene == this) return;
  b.m_scene = this;
  b.m_id = ++m_nextId;
  m_bodies.push_back(&b);
  b.m_compoundDirty = true;
  m_dirtyBodies.push_back(&b);
  b.m_lastPosition = b.m_prevPosition = b.transform().position();
  b.m_lastRotation = b.m_prevRotation = b.transform().rotation();
  // Colliders below now move with this body.
  std::vector<Collider*> below;
  b.sceneObject().GetComponentsInChildren(below, true);
  for (Collider* c : below) ColliderChanged(*c);
}

void PhysicsScene::RemoveBody(RigidBody& b) {
  if (b.m_scene != this) return;
  RemoveBodyFromWorld(b);
  for (Collider* c : b.m_colliders) {
    c->m_attachedBody = nullptr;
    c->m_childIndex = -1;
    ColliderChanged(*c);
  }
  b.m_colliders.clear();
  for (Collider* c : m_colliders)
    if (c->m_followBody == &b) ColliderChanged(*c), Detach(*c);
  b.m_scene = nullptr;
  std::erase(m_bodies, &b);
  std::erase(m_dirtyBodies, &b);
  MaybeRelease();
}

void PhysicsScene::BodyChanged(RigidBody& b) {
  if (b.m_scene != this || b.m_compoundDirty) return;
  b.m_compoundDirty = true;
  m_dirtyBodies.push_back(&b);
}

// --- Structure ---------------------------------------------------------------------------

void PhysicsScene::Detach(Collider& c) {
  if (c.m_object) {
    m_impl->world.removeCollisionObject(c.m_object.get());
    c.m_object.reset();
  }
  if (RigidBody* b = c.m_attachedBody; b && !c.m_followBody) {
    // The compound still points at the shape: take the body out until it is rebuilt.
    RemoveBodyFromWorld(*b);
    std::erase(b->m_colliders, &c);
    BodyChanged(*b);
  }
  c.m_attachedBody = nullptr;
  c.m_followBody = nullptr;
  c.m_childIndex = -1;
}

void PhysicsScene::Resolve(Collider& c) {
  Detach(c);
  c.m_shape = c.MakeShape(AbsScale(c.transform()));
  RigidBody* body = nullptr;
  for (Transform* t = &c.transform(); t && !body; t = t->parent()) {
    RigidBody* rb = t->sceneObject().GetComponent<RigidBody>();
    if (rb && rb->m_scene == this) body = rb;
  }
  c.m_attachedBody = body;
  if (body && !c.m_isTrigger) {
    auto it = std::lower_bound(body->m_colliders.begin(), body->m_colliders.end(), &c,
                               [](Collider* x, Collider* y) { return x->m_id < y->m_id; });
    body->m_colliders.insert(it, &c);
    BodyChanged(*body);
    return;
  }
  c.m_followBody = body;
  PlaceOwnObject(c);
}

void PhysicsScene::PlaceOwnObject(Collider& c) {
  auto obj = std::make_unique<btCollisionObject>();
  obj->setCollisionShape(c.m_shape.get());
  int flags = c.m_followBody ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (c.m_isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  obj->setCollisionFlags(flags);
  obj->setFriction(0.6f);
  obj->setUserPointer(&c);
  obj->setUserIndex(kOwnCollider);
  Transform& t = c.transform();
  obj->setWorldTransform(Pose(t.TransformPoint(c.m_center), t.rotation()));
  // Static geometry sleeps so its bounds are only refreshed when it moves.
  obj->setActivationState(c.m_followBody ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  m_impl->world.addCollisionObject(obj.get(), 1, -1);
  c.m_seenStamp = t.changeStamp();
  c.m_object = std::move(obj);
}

void PhysicsScene::RemoveBodyFromWorld(RigidBody& b) {
  if (b.m_inWorld && b.m_body) m_impl->world.removeRigidBody(b.m_body.get());
  b.m_inWorld = false;
}

void PhysicsScene::AddBodyToWorld(RigidBody& b) {
  if (b.m_inWorld) return;
  m_impl->world.addRigidBody(b.m_body.get(), 1, -1);
  b.m_body->setGravity(btVector3(0, 0, 0));
  b.m_inWorld = true;
}

void PhysicsScene::RebuildBody(RigidBody& b) {
  RemoveBodyFromWorld(b);
  b.m_compoundDirty = false;
  Transform& bt = b.transform();
  btTransform bodyPose = Pose(bt.position(), bt.rotation());
  btTransform inv = bodyPose.inverse();

  b.m_compound = std::make_unique<btCompoundShape>(b.m_colliders.size() > 8, int(b.m_colliders.size()));
  for (size_t i = 0; i < b.m_colliders.size(); ++i) {
    Collider* c = b.m_colliders[i];
    Transform& ct = c->transform();
    btTransform local = inv * Pose(ct.TransformPoint(c->m_center), ct.rotation());
    b.m_compound->addChildShape(local, c->m_shape.get());
    c->m_childIndex = int(i);
    c->m_seenStamp = ct.changeStamp();
  }
  btCollisionShape* shape = b.m_compound.get();
  int placeholder = 0;
  if (b.m_colliders.empty()) {
    if (!b.m_placeholder) b.m_placeholder = std::make_unique<btSphereShape>(0.05f);
    shape = b.m_placeholder.get();
    placeholder = 1;
  }

  float mass = b.m_isKinematic ? 0.0f : std::max(b.m_mass, 1e-7f);
  btVector3 inertia(0, 0, 0);
  if (mass > 0) {
    shape->calculateLocalInertia(mass, inertia);
    // Degenerate shapes (flat boxes) must not lock an axis.
    for (int i = 0; i < 3; ++i)
      if (inertia[i] <= 1e-7f) inertia[i] = mass * 1e-3f;
  }
  if (!b.m_motion) b.m_motion = std::make_unique<btDefaultMotionState>(bodyPose);
  b.m_motion->setWorldTransform(bodyPose);
  if (!b.m_body) {
    btRigidBody::btRigidBodyConstructionInfo info(mass, b.m_motion.get(), shape, inertia);
    info.m_friction = 0.6f;
    info.m_restitution = 0.0f;
    b.m_body = std::make_unique<btRigidBody>(info);
  } else {
    b.m_body->setCollisionShape(shape);
    b.m_body->setMassProps(mass, inertia);
  }
  btRigidBody& rb = *b.m_body;
  rb.setWorldTransform(bodyPose);
  rb.setInterpolationWorldTransform(bodyPose);
  rb.setDamping(0, 0);
  rb.setUserPointer(&b);
  rb.setUserIndex(kBody);
  rb.setUserIndex2(placeholder);
  int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (b.m_isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  if (placeholder) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  rb.setCollisionFlags(flags);
  rb.setActivationState(DISABLE_DEACTIVATION);
  uint32_t k = b.m_constraints;
  rb.setLinearFactor(btVector3(k & FreezePositionX ? 0 : 1, k & FreezePositionY ? 0 : 1, k & FreezePositionZ ? 0 : 1));
  rb.setAngularFactor(btVector3(k & FreezeRotationX ? 0 : 1, k & FreezeRotationY ? 0 : 1, k & FreezeRotationZ ? 0 : 1));
  if (b.m_collisionDetection != CollisionDetectionMode::Discrete) {
    btVector3 center;
    btScalar radius;
    shape->getBoundingSphere(center, radius);
    rb.setCcdMotionThreshold(radius * 0.5f);
    rb.setCcdSweptSphereRadius(radius * 0.4f);
  } else {
    rb.setCcdMotionThreshold(0);
  }
  rb.updateInertiaTensor();
  b.m_writtenStamp = bt.changeStamp();
  AddBodyToWorld(b);
}

void PhysicsScene::SyncStructure() {
  // Bodies first: colliders resolving below look their body up by registration.
  while (!m_dirty.empty()) {
    Collider* c = m_dirty.back();
    m_dirty.pop_back();
    c->m_dirtyQueued = false;
    Resolve(*c);
  }
  while (!m_dirtyBodies.empty()) {
    RigidBody* b = m_dirtyBodies.back();
    m_dirtyBodies.pop_back();
    if (b->m_compoundDirty) RebuildBody(*b);
  }
}

void PhysicsScene::SyncTransforms() {
  btDiscreteDynamicsWorld& w = m_impl->world;
  for (RigidBody* b : m_bodies) {
    if (!b->m_inWorld) continue;
    Transform& t = b->transform();
    btRigidBody& rb = *b->m_body;
    if (b->m_hasMoveTarget || b->m_hasMoveRotation) {
      Vector3 p = b->m_hasMoveTarget ? b->m_movePosition : t.position();
      Quaternion q = b->m_hasMoveRotation ? b->m_moveRotation : t.rotation();
      b->m_hasMoveTarget = b->m_hasMoveRotation = false;
      if (b->m_isKinematic) {
        t.SetPositionAndRotation(p, q);
        b->m_motion->setWorldTransform(Pose(p, q));
        b->m_writtenStamp = t.changeStamp();
      } else {
        t.SetPositionAndRotation(p, q);
      }
    }
    if (t.changeStamp() != b->m_writtenStamp) {
      btTransform pose = Pose(t.position(), t.rotation());
      if (b->m_isKinematic) {
        b->m_motion->setWorldTransform(pose);
      } else {
        rb.setWorldTransform(pose);
        rb.setInterpolationWorldTransform(pose);
        b->m_lastPosition = b->m_prevPosition = t.position();
        b->m_lastRotation = b->m_prevRotation = t.rotation();
      }
      b->m_writtenStamp = t.changeStamp();
      w.updateSingleAabb(&rb);
    }
    // Children that moved inside the body (a wheel collider sliding along its travel).
    bool changed = false;
    btTransform inv;
    bool haveInv = false;
    for (Collider* c : b->m_colliders) {
      Transform& ct = c->transform();
      if (ct.changeStamp() == c->m_seenStamp) continue;
      c->m_seenStamp = ct.changeStamp();
      if (!haveInv) inv = Pose(t.position(), t.rotation()).inverse(), haveInv = true;
      btTransform local = inv * Pose(ct.TransformPoint(c->m_center), ct.rotation());
      const btTransform& old = b->m_compound->getChildTransform(c->m_childIndex);
      if ((local.getOrigin() - old.getOrigin()).length2() > 1e-10f ||
          std::fabs(local.getRotation().dot(old.getRotation())) < 1.0f - 1e-7f) {
        b->m_compound->updateChildTransform(c->m_childIndex, local, false);
        changed = true;
      }
    }
    if (changed) {
      b->m_compound->recalculateLocalAabb();
      w.updateSingleAabb(&rb);
    }
  }
  for (Collider* c : m_colliders) {
    if (!c->m_object) continue;
    Transform& ct = c->transform();
    if (ct.changeStamp() == c->m_seenStamp) continue;
    c->m_seenStamp = ct.changeStamp();
    c->m_object->setWorldTransform(Pose(ct.TransformPoint(c->m_center), ct.rotation()));
    w.updateSingleAabb(c->m_object.get());
  }
}

// --- Step --------------------------------------------------------------------------------

void PhysicsScene::Simulate(float dt) {
  if (dt <= 0) return;
  SyncStructure();
  SyncTransforms();

  const Vector3 g = m_gravity;
  for (RigidBody* b : m_bodies) {
    if (!b->m_inWorld || b->m_isKinematic) continue;
    btRigidBody& rb = *b->m_body;
    float invMass = 1.0f / std::max(b->m_mass, 1e-7f);
    Vector3 v = V(rb.getLinearVelocity());
    v += b->m_force * (invMass * dt) + b->m_forceAccel * dt + b->m_impulse * invMass + b->m_velocityChange;
    if (b->m_useGravity) v += g * dt;
    v *= 1.0f / (1.0f + b->m_drag * dt);
    Vector3 lf = V(rb.getLinearFactor());
    v = Vector3::Scale(v, lf);

    Vector3 w = V(rb.getAngularVelocity());
    btVector3 massDependent = B(b->m_torque * dt + b->m_angularImpulse);
    w += V(rb.getInvInertiaTensorWorld() * massDependent) + b->m_torqueAccel * dt + b->m_angularVelocityChange;
    w *= 1.0f / (1.0f + b->m_angularDrag * dt);
    w = Vector3::Scale(w, V(rb.getAngularFactor()));

    rb.setLinearVelocity(B(v));
    rb.setAngularVelocity(B(w));
    b->m_force = b->m_forceAccel = b->m_impulse = b->m_velocityChange = Vector3::zero();
    b->m_torque = b->m_torqueAccel = b->m_angularImpulse = b->m_angularVelocityChange = Vector3::zero();
  }

  m_impl->world.stepSimulation(dt, 0, dt);

  for (RigidBody* b : m_bodies) {
    if (!b->m_inWorld) continue;
    if (b->m_collisionDetection != CollisionDetectionMode::Discrete && !b->m_isKinematic) SweepBack(*b);
    const btTransform& pose = b->m_body->getWorldTransform();
    b->m_prevPosition = b->m_lastPosition;
    b->m_prevRotation = b->m_lastRotation;
    b->m_lastPosition = V(pose.getOrigin());
    b->m_lastRotation = Q(pose.getRotation());
    if (b->m_isKinematic) continue;
    Transform& t = b->transform();
    t.SetPositionAndRotation(b->m_lastPosition, b->m_lastRotation);
    b->m_writtenStamp = t.changeStamp();
    for (Collider* c : b->m_colliders) c->m_seenStamp = c->transform().changeStamp();
  }

  GatherContacts();
  DispatchContacts();
  if (m_colliders.empty() && m_bodies.empty()) MaybeRelease();  // last: may delete this
}

// Bullet clamps fast motion only for convex bodies; ours are compounds, so a body in a
// continuous mode is swept here: moved back to where it first met something along its
// path, its velocity into that surface removed.
void PhysicsScene::SweepBack(RigidBody& b) {
  btRigidBody& rb = *b.m_body;
  btVector3 from = B(b.m_lastPosition);
  btVector3 to = rb.getWorldTransform().getOrigin();
  float radius = rb.getCcdSweptSphereRadius();
  if ((to - from).length() <= rb.getCcdMotionThreshold() || radius <= 0) return;
  struct Sweep : btCollisionWorld::ClosestConvexResultCallback {
    const btCollisionObject* self;
    Sweep(const btVector3& a, const btVector3& c, const btCollisionObject* me)
        : ClosestConvexResultCallback(a, c), self(me) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      return o != self && o->hasContactResponse() && Impl::PairWanted(self, o);
    }
  } sweep(from, to, &rb);
  btSphereShape sphere(radius);
  btTransform a(btQuaternion::getIdentity(), from), c(btQuaternion::getIdentity(), to);
  m_impl->world.convexSweepTest(&sphere, a, c, sweep);
  if (!sweep.hasHit() || sweep.m_closestHitFraction >= 1.0f) return;
  btVector3 stop = from.lerp(to, sweep.m_closestHitFraction);
  btTransform pose = rb.getWorldTransform();
  pose.setOrigin(stop);
  rb.setWorldTransform(pose);
  rb.setInterpolationWorldTransform(pose);
  btVector3 n = sweep.m_hitNormalWorld;
  btVector3 v = rb.getLinearVelocity();
  float into = v.dot(n);
  if (into < 0) rb.setLinearVelocity(v - n * into);
}

void PhysicsScene::GatherContacts() {
  struct Raw {
    uint64_t key;
    uint32_t order;
    Collider* a;
    Collider* b;
    ContactPoint p;
  };
  static thread_local std::vector<Raw> raw;  // reused between steps: no allocation once warm
  raw.clear();
  btDispatcher& d = m_impl->dispatcher;
  uint32_t order = 0;
  for (int i = 0, n = d.getNumManifolds(); i < n; ++i) {
    btPersistentManifold* m = d.getManifoldByIndexInternal(i);
    const btCollisionObject* oa = m->getBody0();
    const btCollisionObject* ob = m->getBody1();
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      if (pt.getDistance() > kContactSlop) continue;
      Collider* ca = Impl::ColliderOf(oa, pt.m_index0);
      Collider* cb = Impl::ColliderOf(ob, pt.m_index1);
      if (!ca || !cb || ca == cb) continue;
      Vector3 normal = V(pt.m_normalWorldOnB);  // from b toward a
      Vector3 point = (V(pt.getPositionWorldOnA()) + V(pt.getPositionWorldOnB())) * 0.5f;
      if (ca->m_id > cb->m_id) std::swap(ca, cb), normal = -normal;
      uint64_t key = (uint64_t(ca->m_id) << 32) | cb->m_id;
      raw.push_back({key, order++, ca, cb, {point, normal, pt.getDistance(), ca, cb}});
    }
  }
  std::sort(raw.begin(), raw.end(),
            [](const Raw& x, const Raw& y) { return x.key != y.key ? x.key < y.key : x.order < y.order; });
  m_current.clear();
  m_points.clear();
  for (size_t i = 0; i < raw.size();) {
    size_t j = i;
    Pair pair{
        raw[i].key,           raw[i].a, raw[i].b, raw[i].a, raw[i].b, raw[i].a->m_isTrigger || raw[i].b->m_isTrigger,
        int(m_points.size()), 0};
    for (; j < raw.size() && raw[j].key == raw[i].key; ++j) m_points.push_back(raw[j].p);
    pair.pointCount = int(j - i);
    m_current.push_back(std::move(pair));
    i = j;
  }
}

namespace {

SceneObject& ReceiverObject(Collider& c) {
  RigidBody* b = c.attachedRigidBody();
  return b ? b->sceneObject() : c.sceneObject();
}

bool Usable(Collider* c) { return c && !c->isDestroying() && !c->sceneObject().isDestroying(); }

}  // namespace

void PhysicsScene::DispatchContacts() {
  enum class Kind { Enter, Stay, Exit };
  m_dispatching = true;

  auto deliver = [this](Kind kind, Pair& pr, bool fromA) {
    Collider* self = fromA ? pr.refA.get() : pr.refB.get();
    Collider* other = fromA ? pr.refB.get() : pr.refA.get();
    if (!Usable(self) || !Usable(other)) return;
    Collision col;
    if (!pr.trigger) {
      col.collider = other;
      col.rigidBody = other->attachedRigidBody();
      Vector3 vs = self->attachedRigidBody() ? self->attachedRigidBody()->velocity() : Vector3::zero();
      Vector3 vo = col.rigidBody ? col.rigidBody->velocity() : Vector3::zero();
      col.relativeVelocity = vo - vs;
      if (kind != Kind::Exit && pr.pointCount > 0) {
        if (fromA) {
          col.contacts = &m_points[pr.firstPoint];
        } else {
          m_flipped.clear();
          for (int i = 0; i < pr.pointCount; ++i) {
            ContactPoint p = m_points[pr.firstPoint + i];
            m_flipped.push_back({p.point, -p.normal, p.separation, p.otherCollider, p.thisCollider});
          }
          col.contacts = m_flipped.data();
        }
        col.contactCount = pr.pointCount;
      }
    }
    // The body's object hears every contact of its colliders; a collider on a child also
    // tells its own object.
    SceneObject* targets[2] = {&ReceiverObject(*self), &self->sceneObject()};
    int targetCount = targets[0] == targets[1] ? 1 : 2;
    for (int t = 0; t < targetCount; ++t) {
      SceneObject* obj = targets[t];
      for (size_t i = 0; i < obj->components().size(); ++i) {
        Component* comp = obj->components()[i].get();
        if (!comp->isActiveAndEnabled() || comp->isDestroying()) continue;
        if (!Usable(self) || !Usable(other)) return;
        if (pr.trigger) {
          if (kind == Kind::Enter)
            comp->OnTriggerEnter(*other);
          else if (kind == Kind::Stay)
            comp->OnTriggerStay(*other);
          else
            comp->OnTriggerExit(*other);
        } else {
          if (kind == Kind::Enter)
            comp->OnCollisionEnter(col);
          else if (kind == Kind::Stay)
            comp->OnCollisionStay(col);
          else
            comp->OnCollisionExit(col);
        }
      }
    }
  };

  size_t i = 0, j = 0;
  while (i < m_current.size() || j < m_previous.size()) {
    if (j >= m_previous.size() || (i < m_current.size() && m_current[i].key < m_previous[j].key)) {
      deliver(Kind::Enter, m_current[i], true);
      deliver(Kind::Enter, m_current[i], false);
      ++i;
    } else if (i >= m_current.size() || m_previous[j].key < m_current[i].key) {
      deliver(Kind::Exit, m_previous[j], true);
      deliver(Kind::Exit, m_previous[j], false);
      ++j;
    } else {
      // A trigger flag flipped in between counts as the old contact ending.
      if (m_current[i].trigger != m_previous[j].trigger) {
        deliver(Kind::Exit, m_previous[j], true);
        deliver(Kind::Exit, m_previous[j], false);
        deliver(Kind::Enter, m_current[i], true);
        deliver(Kind::Enter, m_current[i], false);
      } else {
        deliver(Kind::Stay, m_current[i], true);
        deliver(Kind::Stay, m_current[i], false);
      }
      ++i, ++j;
    }
  }
  std::swap(m_previous, m_current);
  m_current.clear();
  m_dispatching = false;
}

// --- Queries -----------------------------------------------------------------------------

namespace {

struct RayCallback : btCollisionWorld::RayResultCallback {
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
    if (Collider* c = OwnCollider(o)) return PhysicsScene::Impl::Accepts(c, mask, triggers);
    return true;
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
  float length = std::min(maxDistance, 1e6f);
  RayCallback cb;
  cb.mask = mask;
  cb.triggers = triggers;
  cb.from = B(origin);
  cb.to = B(origin + d * length);
  cb.length = length;
  m_impl->world.rayTest(cb.from, cb.to, cb);
  if (!cb.hasHit()) return false;
  if (hit) *hit = cb.best;
  return true;
}

int PhysicsScene::RaycastAll(Vector3 origin, Vector3 dir, float maxDistance, LayerMask mask, QueryTriggers triggers,
                             std::vector<RaycastHit>& out) {
  SyncStructure();
  out.clear();
  Vector3 d = dir.normalized();
  if (d == Vector3::zero() || !(maxDistance > 0)) return 0;
  float length = std::min(maxDistance, 1e6f);
  RayCallback cb;
  cb.mask = mask;
  cb.triggers = triggers;
  cb.from = B(origin);
  cb.to = B(origin + d * length);
  cb.length = length;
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
    if (Collider* c = OwnCollider(o)) return PhysicsScene::Impl::Accepts(c, mask, triggers);
    return true;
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

// --- Static facade -----------------------------------------------------------------------

namespace {
PhysicsScene* Current() {
  World* w = World::CurrentOrNull();
  return w ? PhysicsScene::Find(*w) : nullptr;
}
}  // namespace

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                      QueryTriggers triggers) {
  PhysicsScene* s = Current();
  return s && s->Raycast(origin, direction, maxDistance, mask, triggers, &hit);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask, QueryTriggers triggers) {
  PhysicsScene* s = Current();
  return s && s->Raycast(origin, direction, maxDistance, mask, triggers, nullptr);
}

int Physics::RaycastAll(Vector3 origin, Vector3 direction, std::vector<RaycastHit>& out, float maxDistance,
                        LayerMask mask, QueryTriggers triggers) {
  out.clear();
  PhysicsScene* s = Current();
  return s ? s->RaycastAll(origin, direction, maxDistance, mask, triggers, out) : 0;
}

int Physics::OverlapSphereNonAlloc(Vector3 center, float radius, Collider** results, int capacity, LayerMask mask,
                                   QueryTriggers triggers) {
  PhysicsScene* s = Current();
  return s ? s->OverlapSphere(center, radius, results, capacity, mask, triggers) : 0;
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || b < 0 || a >= Layers::Count || b >= Layers::Count) return;
  if (ignore) {
    IgnoreRow(a) |= 1u << b;
    IgnoreRow(b) |= 1u << a;
  } else {
    IgnoreRow(a) &= ~(1u << b);
    IgnoreRow(b) &= ~(1u << a);
  }
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
  if (a < 0 || b < 0 || a >= Layers::Count || b >= Layers::Count) return false;
  return (IgnoreRow(a) >> b) & 1u;
}

void Physics::ResetLayerCollisions() {
  for (int i = 0; i < Layers::Count; ++i) IgnoreRow(i) = 0;
}

Vector3 Physics::gravity() {
  PhysicsScene* s = Current();
  return s ? s->gravity() : DefaultGravity();
}

void Physics::SetGravity(Vector3 g) {
  DefaultGravity() = g;
  if (PhysicsScene* s = Current()) s->SetGravity(g);
}

void Physics::SyncTransforms() {
  if (PhysicsScene* s = Current()) {
    s->SyncStructure();
    s->SyncTransforms();
  }
}

}  // namespace Platform
