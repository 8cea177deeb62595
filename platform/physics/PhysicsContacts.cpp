// Contacts of one step: Bullet's manifolds gathered into sorted pairs of colliders, then
// enter, stay and exit delivered to the components of the objects involved.
#include <algorithm>

#include "platform/physics/BulletWorld.h"

namespace Platform {

namespace {
// Manifold points farther apart than this are near misses kept by Bullet, not contacts.
constexpr float kContactSlop = 0.005f;
}  // namespace

// Flattens the manifolds into one record per touching point, sorts the records by pair, then folds
// each run of equal keys into one Pair whose points lie side by side in m_points. The sort is
// needed because a pair's points need not arrive together.
void PhysicsScene::GatherContacts() {
  struct Raw {
    uint64_t key;
    // std::sort is not stable, so the order of arrival breaks ties and keeps a pair's points in
    // manifold order.
    uint32_t order;
    Collider* a;
    Collider* b;
    ContactPoint p;
  };
  static thread_local std::vector<Raw> raw;    // reused between steps: no allocation once warm
  if (raw.capacity() == 0) raw.reserve(2048);  // as the pair lists (PhysicsScene's constructor)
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
      // The collider with the lower id becomes a, so a pair has the same key whichever way round
      // Bullet reports it. Ids 7 and 3 are swapped to put 3 in the high half and 7 in the low
      // half, and the normal is flipped to keep pointing from b toward a.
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
    // The start is stored as an index, since m_points can still grow and move while later pairs
    // are added.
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

  // Tells one side of a pair about the other, so it is called twice, once from each side. Trigger
  // callbacks receive just the other collider, and the Collision stays unfilled for them.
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
      // m_points holds this step's points only, so the indices in a pair from the previous step no
      // longer match and an exit carries no contacts.
      if (kind != Kind::Exit && pr.pointCount > 0) {
        if (fromA) {
          col.contacts = &m_points[pr.firstPoint];
        } else {
          // Points are stored as a sees them. For b the normal is reversed and the colliders are
          // swapped, in a buffer that the next such delivery overwrites.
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
      // Goes by index and reads the size again each time, as a callback may change the component
      // list.
      for (size_t i = 0; i < obj->components().size(); ++i) {
        Component* comp = obj->components()[i].get();
        if (!comp->isActiveAndEnabled() || comp->isDestroying()) continue;
        // An earlier component's callback may have destroyed either collider, which ends the
        // delivery for the rest.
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

  // Both lists are sorted by key, so one merge pass finds what changed. With current keys 1, 3 and
  // previous keys 2, 3 it delivers enter for 1, exit for 2 and stay for 3.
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
  // This step's pairs become the ones the next step compares with, and the swap keeps the memory
  // of both lists.
  std::swap(m_previous, m_current);
  m_current.clear();
  m_dispatching = false;
}

}  // namespace Platform
