/*
 * Keeps a Bullet world in step with the registered colliders, bodies and joints, and carries the
 * results back to their transforms. Changes mostly just queue work: SyncStructure later builds
 * shapes, then bodies, then joints, and SyncTransforms passes on poses that code has moved.
 * Simulate runs both, turns gathered pushes into velocities, steps Bullet, writes the poses back
 * and then reports contacts. Change stamps tell the scene's own transform writes from those of
 * other code, so a write whose stamp is not recorded counts as a teleport. Between steps, bodies
 * may be shown at blended poses, which are undone at frame begin.
 */
#include "platform/physics/PhysicsScene.h"

#include <algorithm>
#include <chrono>

#include "platform/physics/BulletWorld.h"
#include "platform/physics/Joint.h"
#include "platform/runtime/World.h"

namespace Platform {

// ---------------------------------------------------------------------------------------

PhysicsScene& PhysicsScene::For(World& world) { return world.Subsystem<PhysicsScene>(); }

PhysicsScene* PhysicsScene::Find(const World& world) { return world.FindSubsystem<PhysicsScene>(); }

PhysicsScene::PhysicsScene(World& world) : m_world(world), m_impl(std::make_unique<Impl>(m_layers)) {
  m_simulate = Listen(world.onPhysicsSimulate, [this](float dt) { Simulate(dt); });
  m_frameBegin = Listen(world.onFrameBegin, [this] { RestoreStepPoses(); });
  m_drawPoses = Listen(world.onDrawPoses, [this](float alpha) { PlaceForDrawing(alpha); });
  // Room for a busy level (a chase with ragdolls lying in the street has a few hundred
  // touching pairs): a list growing to a new peak in the middle of play would allocate.
  m_current.reserve(512);
  // The same room as m_current, since the two lists trade places after each step.
  m_previous.reserve(512);
  m_points.reserve(2048);
  m_flipped.reserve(64);
}

// The Bullet objects belong to the joints, colliders and bodies, not to the scene, so they are
// taken out of the world while it still exists. Joints go first, as their constraints refer to the
// bodies.
PhysicsScene::~PhysicsScene() {
  for (Joint* j : m_joints) {
    Disconnect(*j);
    j->m_scene = nullptr;
  }
  for (Collider* c : m_colliders) {
    if (c->m_object) m_impl->world.removeCollisionObject(c->m_object.get());
    c->m_scene = nullptr;
  }
  for (RigidBody* b : m_bodies) {
    RemoveBodyFromWorld(*b);
    b->m_scene = nullptr;
  }
}

// --- Registration ------------------------------------------------------------------------

void PhysicsScene::AddCollider(Collider& c) {
  if (c.m_scene == this) return;
  c.m_scene = this;
  // A fresh id at each registration: a collider that leaves and returns forms new contact pairs,
  // and its old ones end.
  c.m_id = ++m_nextId;
  c.m_index = m_colliders.size();
  m_colliders.push_back(&c);
  ColliderChanged(c);
}

void PhysicsScene::RemoveCollider(Collider& c) {
  if (c.m_scene != this) return;
  Detach(c);  // the shape stays with the collider for when it comes back
  c.m_scene = nullptr;
  // In constant time: a cell crossing takes hundreds of colliders out of a thousand.
  Collider* last = m_colliders.back();
  // The last entry moves into the gap: taking B out of A, B, C leaves A, C with C's index now 1.
  // Each m_index must match its place in the list, or a later removal takes out the wrong
  // collider.
  m_colliders[c.m_index] = last;
  last->m_index = c.m_index;
  m_colliders.pop_back();
  // The queue holds plain pointers, so an entry left behind would make SyncStructure resolve a
  // collider that is no longer registered.
  if (c.m_dirtyQueued) std::erase(m_dirty, &c);
  c.m_dirtyQueued = false;
}

// The flag keeps a collider in the queue once however often it changes; the work waits for
// SyncStructure.
void PhysicsScene::ColliderChanged(Collider& c) {
  if (c.m_scene != this || c.m_dirtyQueued) return;
  c.m_dirtyQueued = true;
  m_dirty.push_back(&c);
}

namespace {
int Depth(const Transform& t) {
  int d = 0;
  for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
  return d;
}
}  // namespace

void PhysicsScene::AddBody(RigidBody& b) {
  if (b.m_scene == this) return;
  b.m_scene = this;
  b.m_id = ++m_nextId;
  // A body below another (a ragdoll's limbs) takes its pose after its parent wrote its own,
  // which moves everything below it.
  b.m_depth = Depth(b.transform());
  // The list stays ordered by depth, and bodies of equal depth keep their order of registration: a
  // depth of 1 added to 0, 1, 1, 2 goes in just before the 2.
  m_bodies.insert(std::upper_bound(m_bodies.begin(), m_bodies.end(), b.m_depth,
                                   [](int d, const RigidBody* x) { return d < x->m_depth; }),
                  &b);
  // Queued directly rather than through BodyChanged, which returns early when the flag is set:
  // RemoveBody takes a body off the queue but leaves its flag as it was.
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
    // Cleared before the collider is resolved again, so that Detach does not reach back into this
    // body. SyncStructure then finds it another body further up or gives it an object of its own.
    c->m_attachedBody = nullptr;
    c->m_childIndex = -1;
    ColliderChanged(*c);
  }
  b.m_colliders.clear();
  // Triggers that follow the body are not in its collider list, so they are searched for here.
  // They are detached at once, so that m_followBody does not outlast the registration, and come
  // back at the next SyncStructure.
  for (Collider* c : m_colliders)
    if (c->m_followBody == &b) ColliderChanged(*c), Detach(*c);
  b.m_scene = nullptr;
  std::erase(m_bodies, &b);
  std::erase(m_dirtyBodies, &b);
}

void PhysicsScene::BodyChanged(RigidBody& b) {
  if (b.m_scene != this || b.m_compoundDirty) return;
  b.m_compoundDirty = true;
  m_dirtyBodies.push_back(&b);
}

size_t PhysicsScene::sleepingBodyCount() const {
  size_t n = 0;
  for (const RigidBody* b : m_bodies)
    if (b->m_inWorld && !b->m_isKinematic && !b->m_body->isActive()) ++n;
  return n;
}

// --- Joints ------------------------------------------------------------------------------

void PhysicsScene::AddJoint(Joint& j) {
  if (j.m_scene == this) return;
  j.m_scene = this;
  m_joints.push_back(&j);
  // The constraint is made later, in ConnectJoints, because the bodies may not be built yet.
  m_jointsWaiting = true;
}

void PhysicsScene::RemoveJoint(Joint& j) {
  if (j.m_scene != this) return;
  Disconnect(j);
  // Forgets the rest pose, so a joint added again takes a new one. Disconnect alone keeps it, and
  // a joint whose body is rebuilt comes back with the same frames.
  j.m_framed = false;
  j.m_scene = nullptr;
  std::erase(m_joints, &j);
}

void PhysicsScene::Disconnect(Joint& j) {
  if (!j.m_constraint) return;
  // The world holds a plain pointer to the constraint, so removal comes before the reset that
  // frees it.
  m_impl->world.removeConstraint(j.m_constraint.get());
  j.m_constraint.reset();
  // A sleeping body would stay hanging where the joint held it, so both are woken.
  for (RigidBody* b : {j.m_bodyA, j.m_bodyB})
    if (b && b->m_inWorld) b->m_body->activate(true);
  j.m_bodyA = j.m_bodyB = nullptr;
  m_jointsWaiting = true;
}

// A body leaving the simulation takes its joints out first: the solver must never see a
// constraint on a body it no longer steps (or one about to be freed).
void PhysicsScene::DisconnectJoints(RigidBody& b) {
  for (Joint* j : m_joints)
    if (j->m_bodyA == &b || j->m_bodyB == &b) Disconnect(*j);
}

void PhysicsScene::ConnectJoints() {
  if (!m_jointsWaiting) return;
  // Cleared before the loop and not raised for joints that have to be skipped; AddBodyToWorld
  // raises it again when a body enters the world.
  m_jointsWaiting = false;
  for (Joint* j : m_joints) {
    if (j->m_constraint) continue;
    RigidBody* own = j->sceneObject().GetComponent<RigidBody>();
    RigidBody* other = j->m_connectedBody.get();
    auto ready = [this](RigidBody* b) { return b && b->m_scene == this && b->m_inWorld && b->m_body; };
    if (!ready(own) || !ready(other) || own == other) continue;
    if (!j->m_framed) {
      // Both frames from the pose the bodies stand in now: the joint's rest pose.
      Transform& t = j->transform();
      const Vector3 anchor = t.TransformPoint(j->m_anchor);
      const Quaternion frame = t.rotation() * j->LocalFrame();
      const btTransform world = Pose(anchor, frame);
      // A frame in a body's space is the inverse of the body's pose times the world frame: with
      // the anchor at x = 5 and the other body unrotated at x = 2, the origin in A is x = 3. A is
      // the connected body and B the joint's own, the order in which MakeConstraint is given them.
      const btTransform inA = Pose(other->transform().position(), other->transform().rotation()).inverse() * world;
      const btTransform inB = Pose(own->transform().position(), own->transform().rotation()).inverse() * world;
      j->m_frames = {V(inA.getOrigin()), V(inB.getOrigin()), Q(inA.getRotation()), Q(inB.getRotation())};
      j->m_framed = true;
    }
    j->m_constraint = j->MakeConstraint(*other->m_body, *own->m_body, j->m_frames);
    j->m_bodyA = other;
    j->m_bodyB = own;
    // Bullet's second argument turns collisions between the linked bodies off, hence the negation.
    m_impl->world.addConstraint(j->m_constraint.get(), !j->m_enableCollision);
    own->m_body->activate(true);
    other->m_body->activate(true);
  }
}

// --- Structure ---------------------------------------------------------------------------

void PhysicsScene::Detach(Collider& c) {
  if (c.m_object) {
    m_impl->world.removeCollisionObject(c.m_object.get());
    c.m_object.reset();
  }
  // Only a solid collider is part of the compound; a trigger on a body has m_followBody set and is
  // not in it.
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
  // Comes first because the shape may be replaced below, while an object or compound in the world
  // would still point at the old one.
  Detach(c);
  const Vector3 scale = AbsScale(c.transform());
  // A collider that only changes body keeps its shape; a new one is made when it is missing,
  // marked stale or built for another scale.
  if (!c.m_shape || c.m_shapeStale || scale != c.m_builtScale) {
    c.m_builtScale = scale;
    c.m_shape = c.MakeShape(scale);
  }
  c.m_shapeStale = false;
  RigidBody* body = nullptr;
  // Starts at the collider's own object and climbs to the nearest body registered here; bodies
  // that are not registered are passed over.
  for (Transform* t = &c.transform(); t && !body; t = t->parent()) {
    RigidBody* rb = t->sceneObject().GetComponent<RigidBody>();
    if (rb && rb->m_scene == this) body = rb;
  }
  c.m_attachedBody = body;
  if (body && !c.m_isTrigger) {
    // SyncStructure takes colliders from the back of its queue, so this list is kept sorted by id;
    // the order of the compound's children then does not depend on the order of resolving.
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
  if (b.m_inWorld && b.m_body) {
    DisconnectJoints(b);
    m_impl->world.removeRigidBody(b.m_body.get());
  }
  b.m_inWorld = false;
}

void PhysicsScene::AddBodyToWorld(RigidBody& b) {
  if (b.m_inWorld) return;
  m_impl->world.addRigidBody(b.m_body.get(), 1, -1);
  // Simulate adds gravity itself, body by body. addRigidBody gives a dynamic body the world's
  // gravity, so this has to come after it or gravity could act twice.
  b.m_body->setGravity(btVector3(0, 0, 0));
  b.m_inWorld = true;
  if (!m_joints.empty()) m_jointsWaiting = true;
}

void PhysicsScene::RebuildBody(RigidBody& b) {
  RemoveBodyFromWorld(b);
  b.m_compoundDirty = false;
  Transform& bt = b.transform();
  btTransform bodyPose = Pose(bt.position(), bt.rotation());
  btTransform inv = bodyPose.inverse();

  // The compound is refilled in place when it can be: no new shape for a body rebuilt as it was.
  const bool tree = b.m_colliders.size() > 8;
  // A compound is reused only if its having a tree still fits the count: going from 8 colliders to
  // 9 makes a new one. Children are removed from the back, where no other child has to move.
  if (b.m_compound && (b.m_compound->getDynamicAabbTree() != nullptr) == tree) {
    while (b.m_compound->getNumChildShapes() > 0)
      b.m_compound->removeChildShapeByIndex(b.m_compound->getNumChildShapes() - 1);
  } else {
    b.m_compound = std::make_unique<btCompoundShape>(tree, int(b.m_colliders.size()));
  }
  for (size_t i = 0; i < b.m_colliders.size(); ++i) {
    Collider* c = b.m_colliders[i];
    Transform& ct = c->transform();
    btTransform local = inv * Pose(ct.TransformPoint(c->m_center), ct.rotation());
    b.m_compound->addChildShape(local, c->m_shape.get());
    // SyncTransforms updates the child through this index, so it has to match the order of adding.
    c->m_childIndex = int(i);
    c->m_seenStamp = ct.changeStamp();
  }
  b.m_compound->recalculateLocalAabb();  // a refilled compound forgets its former parts
  btCollisionShape* shape = b.m_compound.get();
  int placeholder = 0;
  // A Bullet body needs a shape even without colliders. The small sphere provides one, and the
  // placeholder mark keeps it out of queries and contact response.
  if (b.m_colliders.empty()) {
    if (!b.m_placeholder) b.m_placeholder = std::make_unique<btSphereShape>(0.05f);
    shape = b.m_placeholder.get();
    placeholder = 1;
  }

  // Zero mass is how Bullet marks a body that forces do not move; a dynamic body gets a tiny
  // minimum so that its inverse mass stays finite.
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
  // Only the first build makes the btRigidBody. Later ones change it in place, which keeps its
  // velocity.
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
  // Every flag the body's state decides is set afresh: a body first built without colliders
  // (a placeholder that answers no contact) must push again once it has them.
  int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT |
                                         btCollisionObject::CF_NO_CONTACT_RESPONSE);
  // setMassProps marks a massless body as static. That flag was masked out above, so a kinematic
  // body carries only the kinematic one.
  if (b.m_isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  if (placeholder) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  rb.setCollisionFlags(flags);
  if (b.m_canSleep) {
    // Forced, because Bullet's ordinary setter does not leave DISABLE_DEACTIVATION once a body is
    // in it.
    rb.forceActivationState(ACTIVE_TAG);
    rb.setDeactivationTime(0);
  } else {
    rb.forceActivationState(DISABLE_DEACTIVATION);
  }
  uint32_t k = b.m_constraints;
  // A factor of 0 freezes its axis: FreezePositionY alone gives (1, 0, 1). Simulate multiplies the
  // velocities by the same factors.
  rb.setLinearFactor(btVector3(k & FreezePositionX ? 0 : 1, k & FreezePositionY ? 0 : 1, k & FreezePositionZ ? 0 : 1));
  rb.setAngularFactor(btVector3(k & FreezeRotationX ? 0 : 1, k & FreezeRotationY ? 0 : 1, k & FreezeRotationZ ? 0 : 1));
  if (b.m_collisionDetection != CollisionDetectionMode::Discrete) {
    btVector3 center;
    btScalar radius;
    shape->getBoundingSphere(center, radius);
    // SweepBack reads both values: with a bounding radius of 1 it acts on moves longer than 0.5
    // and sweeps a sphere of radius 0.4.
    rb.setCcdMotionThreshold(radius * 0.5f);
    rb.setCcdSweptSphereRadius(radius * 0.4f);
  } else {
    rb.setCcdMotionThreshold(0);
  }
  // The inverse inertia in world space depends on the rotation and mass set above, and Simulate
  // reads it for torques.
  rb.updateInertiaTensor();
  b.m_writtenStamp = bt.changeStamp();
  AddBodyToWorld(b);
}

void PhysicsScene::SyncStructure() {
  // Bodies first: colliders resolving below look their body up by registration.
  while (!m_dirty.empty()) {
    Collider* c = m_dirty.back();
    m_dirty.pop_back();
    // Cleared first, so a change made while resolving can queue the collider again.
    c->m_dirtyQueued = false;
    Resolve(*c);
  }
  // Resolving colliders queues bodies, so this runs once the collider queue is empty. Joints come
  // last, as they need both bodies built and in the world.
  while (!m_dirtyBodies.empty()) {
    RigidBody* b = m_dirtyBodies.back();
    m_dirtyBodies.pop_back();
    if (b->m_compoundDirty) RebuildBody(*b);
  }
  ConnectJoints();
}

// A collider whose object was scaled gets a new shape at the next structure pass.
bool PhysicsScene::Rescaled(Collider& c) {
  const Vector3 s = AbsScale(c.transform());
  const Vector3 d = s - c.m_builtScale;
  // The tolerance grows with the scale: at (1, 1, 1) changes of up to 0.00003 in total count as
  // rounding. On true the caller leaves the pose alone, as Resolve will place the collider anew.
  if (std::fabs(d.x) + std::fabs(d.y) + std::fabs(d.z) <= 1e-5f * (s.x + s.y + s.z)) return false;
  ColliderChanged(c);
  return true;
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
        // Bullet fetches a kinematic body's pose from its motion state during the step and works
        // out its velocity from the difference.
        b->m_motion->setWorldTransform(Pose(p, q));
        b->m_writtenStamp = t.changeStamp();
      } else {
        // The stamp is left unrecorded, so the block below sees a moved transform and teleports
        // the body.
        t.SetPositionAndRotation(p, q);
      }
    }
    if (t.changeStamp() != b->m_writtenStamp) {
      btTransform pose = Pose(t.position(), t.rotation());
      if (b->m_isKinematic) {
        b->m_motion->setWorldTransform(pose);
      } else {
        // Bullet's two transforms and the two poses kept for blending jump together, so that
        // nothing is interpolated across the gap.
        rb.setWorldTransform(pose);
        rb.setInterpolationWorldTransform(pose);
        b->m_lastPosition = b->m_prevPosition = t.position();
        b->m_lastRotation = b->m_prevRotation = t.rotation();
      }
      b->m_writtenStamp = t.changeStamp();
      w.updateSingleAabb(&rb);
      rb.activate();
    }
    // Children that moved inside the body (a wheel collider sliding along its travel).
    bool changed = false;
    btTransform inv;
    bool haveInv = false;
    for (Collider* c : b->m_colliders) {
      Transform& ct = c->transform();
      if (ct.changeStamp() == c->m_seenStamp) continue;
      c->m_seenStamp = ct.changeStamp();
      if (Rescaled(*c)) continue;
      if (!haveInv) inv = Pose(t.position(), t.rotation()).inverse(), haveInv = true;
      btTransform local = inv * Pose(ct.TransformPoint(c->m_center), ct.rotation());
      const btTransform& old = b->m_compound->getChildTransform(c->m_childIndex);
      // A new stamp does not prove that the part moved within the body, so the local poses are
      // compared. The distance is squared, which makes the limit 0.00001 units, and the absolute
      // dot product treats q and -q as the same rotation.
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
    // Solid colliders of a body have no object of their own and were handled with the body above.
    if (!c->m_object) continue;
    Transform& ct = c->transform();
    if (ct.changeStamp() == c->m_seenStamp) continue;
    c->m_seenStamp = ct.changeStamp();
    if (Rescaled(*c)) continue;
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
    // A sleeping body gathers no gravity; a push wakes it.
    if (!rb.isActive()) {
      if (!b->HasPendingPush()) continue;
      rb.activate();
    }
    float invMass = 1.0f / std::max(b->m_mass, 1e-7f);
    Vector3 v = V(rb.getLinearVelocity());
    // Forces and impulses are divided by the mass, the other two are not; forces and accelerations
    // act over dt. With mass 2 and dt 0.02, a force of 10 adds 0.1 and an impulse of 10 adds 5.
    v += b->m_force * (invMass * dt) + b->m_forceAccel * dt + b->m_impulse * invMass + b->m_velocityChange;
    if (b->m_useGravity) v += g * dt;
    // Dividing, rather than subtracting a share, keeps strong drag from reversing the motion: at
    // drag 1 and dt 0.02 a speed of 10 becomes about 9.8.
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
    // Used up by this step; left in place they would act again in the next.
    b->m_force = b->m_forceAccel = b->m_impulse = b->m_velocityChange = Vector3::zero();
    b->m_torque = b->m_torqueAccel = b->m_angularImpulse = b->m_angularVelocityChange = Vector3::zero();
  }

  const auto stepStart = std::chrono::steady_clock::now();
  // With zero substeps allowed, Bullet takes one step of exactly dt and carries no time over.
  m_impl->world.stepSimulation(dt, 0, dt);
  m_bulletStepSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - stepStart).count();

  for (RigidBody* b : m_bodies) {
    if (!b->m_inWorld) continue;
    if (!b->m_body->isActive()) {
      // A sleeping body stands still, so both poses kept for blending become the same.
      b->m_prevPosition = b->m_lastPosition;
      b->m_prevRotation = b->m_lastRotation;
      continue;
    }
    // Runs before the poses are shifted: SweepBack takes m_lastPosition as the start of the path
    // and may change the pose read below.
    if (b->m_collisionDetection != CollisionDetectionMode::Discrete && !b->m_isKinematic) SweepBack(*b);
    const btTransform& pose = b->m_body->getWorldTransform();
    b->m_prevPosition = b->m_lastPosition;
    b->m_prevRotation = b->m_lastRotation;
    b->m_lastPosition = V(pose.getOrigin());
    b->m_lastRotation = Q(pose.getRotation());
    // A kinematic body is driven by its transform, so nothing is written back to it.
    if (b->m_isKinematic) continue;
    Transform& t = b->transform();
    t.SetPositionAndRotation(b->m_lastPosition, b->m_lastRotation);
    b->m_writtenStamp = t.changeStamp();
    for (Collider* c : b->m_colliders) c->m_seenStamp = c->transform().changeStamp();
  }

  // Comes last, so that callbacks find the transforms already at the new poses.
  GatherContacts();
  DispatchContacts();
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
      // Leaves out the body itself, objects without contact response, such as triggers, and pairs
      // that are not wanted.
      if (o == self || !o->hasContactResponse() || !impl->PairWanted(self, o)) return false;
      // Bodies below this one (a ragdoll's limbs) travel with it.
      RigidBody* other = Impl::OwnerBody(o);
      return !other || !other->transform().IsChildOf(owner->transform());
    }
    const Impl* impl = nullptr;
    RigidBody* owner = nullptr;
  } sweep(from, to, &rb);
  sweep.impl = m_impl.get();
  sweep.owner = &b;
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
  // Only the part heading into the surface goes, and sliding along it is kept: a velocity of (5,
  // -3, 0) against a normal of (0, 1, 0) gives into = -3 and leaves (5, 0, 0).
  if (into < 0) rb.setLinearVelocity(v - n * into);
}

// --- Drawing between steps --------------------------------------------------------------

// Moves a body's object without the simulation taking it for a teleport.
void PhysicsScene::ShowPose(RigidBody& b, Vector3 p, Quaternion q) {
  Transform& t = b.transform();
  t.SetPositionAndRotation(p, q);
  b.m_writtenStamp = t.changeStamp();
  for (Collider* c : b.m_colliders) c->m_seenStamp = c->transform().changeStamp();
}

void PhysicsScene::PlaceForDrawing(float alpha) {
  for (RigidBody* b : m_bodies) {
    if (!b->m_interpolate || b->m_isKinematic || !b->m_inWorld) continue;
    // Moved by code since the last step: that pose stands.
    if (b->transform().changeStamp() != b->m_writtenStamp) continue;
    // Only the transform moves; Bullet's body and m_lastPosition stay at the step's pose, which
    // RestoreStepPoses later puts back.
    ShowPose(*b, b->InterpolatedPosition(alpha), b->InterpolatedRotation(alpha));
    b->m_drawPosed = true;
  }
}

void PhysicsScene::RestoreStepPoses() {
  for (RigidBody* b : m_bodies) {
    if (!b->m_drawPosed) continue;
    b->m_drawPosed = false;
    if (b->transform().changeStamp() != b->m_writtenStamp) continue;  // moved between frames
    ShowPose(*b, b->m_lastPosition, b->m_lastRotation);
  }
}

}  // namespace Platform
