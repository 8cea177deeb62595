/*
 * Stores each transform's pose relative to its parent and derives the world pose when someone asks
 * for it. Local setters write the fields and call MarkDirty, which spreads down the tree; world
 * reads go through UpdateWorld, which refreshes the ancestors first. World setters convert their
 * argument into the parent's space and end in the local setters. Reparenting keeps both sides of
 * the link, m_parent and the parent's m_children, in step before the owner is told.
 */
#include "platform/runtime/Transform.h"

#include <algorithm>

#include "platform/runtime/SceneObject.h"

namespace Platform {

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == m_parent || newParent == this) return;
  if (newParent && newParent->IsChildOf(*this)) return;  // would make a cycle
  // The world pose, active state and scene must be read before relinking; afterwards they could
  // reflect the new parent.
  Vector3 pos = position();
  Quaternion rot = rotation();
  Vector3 scale = lossyScale();
  bool wasActive = m_owner.activeInHierarchy();
  Scene* oldScene = m_owner.scene();
  if (m_parent) std::erase(m_parent->m_children, this);
  m_parent = newParent;
  if (m_parent) m_parent->m_children.push_back(this);
  if (worldPositionStays) {
    if (m_parent) {
      m_localRotation = Quaternion::Inverse(m_parent->rotation()) * rot;
      m_localPosition = m_parent->InverseTransformPoint(pos);
      Vector3 ps = m_parent->lossyScale();
      // Divides axis by axis: a world scale of 6 under a parent scale of 2 becomes 3. A zero
      // parent axis gives 0 instead of a division by zero.
      m_localScale = {ps.x != 0 ? scale.x / ps.x : 0, ps.y != 0 ? scale.y / ps.y : 0, ps.z != 0 ? scale.z / ps.z : 0};
    } else {
      m_localPosition = pos;
      m_localRotation = rot;
      m_localScale = scale;
    }
  }
  // Needed even when the local values stay the same, because the world pose now derives from
  // another parent.
  MarkDirty();
  m_owner.OnParentChanged(wasActive, oldScene);
}

int Transform::GetSiblingIndex() const {
  if (!m_parent) return 0;
  auto& s = m_parent->m_children;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

// The index counts positions after this transform is taken out: moving A to 1 in [A, B, C] gives
// [B, A, C]. Negative or too large values mean last, and a root is left alone.
void Transform::SetSiblingIndex(int index) {
  if (!m_parent) return;
  auto& s = m_parent->m_children;
  std::erase(s, this);
  if (index < 0 || index > static_cast<int>(s.size())) index = static_cast<int>(s.size());
  s.insert(s.begin() + index, this);
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->m_parent) t = t->m_parent;
  return t;
}

// The walk starts at this transform, so it counts as a child of itself; SetParent's cycle check
// builds on this walk.
bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->m_parent)
    if (t == &other) return true;
  return false;
}

// Each name takes the first matching child and does not backtrack: with two children called
// "Body", only the first is searched for the rest of the path. An empty path returns this
// transform.
Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : current->m_children)
      if (c->m_owner.name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    current = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(current);
}

void Transform::SetLocalPosition(Vector3 p) {
  m_localPosition = p;
  MarkDirty();
}
void Transform::SetLocalRotation(Quaternion q) {
  m_localRotation = q.normalized();
  MarkDirty();
}
void Transform::SetLocalScale(Vector3 s) {
  m_localScale = s;
  MarkDirty();
}
void Transform::SetLocalPositionAndRotation(Vector3 p, Quaternion q) {
  m_localPosition = p;
  m_localRotation = q.normalized();
  MarkDirty();
}

// A transform is cleaned only after its parent, so a dirty transform's descendants are all
// dirty; one not watched has had no stamp read from it or below it since it was last bumped.
// The walk stops at a child that is both: nothing below it needs marking or a new stamp, and a
// write to a figure whose parts nobody has looked at since costs one step per child.
void Transform::MarkDirty() {
  m_dirty = true;
  m_watched = false;
  ++m_changeStamp;
  // Reading a stamp does not clean the pose, so a dirty child can be watched and still needs a new
  // stamp.
  for (Transform* c : m_children)
    if (!c->m_dirty || c->m_watched) c->MarkDirty();
}

void Transform::UpdateWorld() const {
  if (!m_dirty) return;
  Matrix4x4 local = Matrix4x4::TRS(m_localPosition, m_localRotation, m_localScale);
  if (const Transform* p = m_parent) {
    // The parent must be clean before its matrix is used, and before this one is marked clean, or
    // MarkDirty could stop too early.
    p->UpdateWorld();
    m_localToWorld = p->m_localToWorld * local;
    m_worldRotation = (p->m_worldRotation * m_localRotation).normalized();
    m_worldPosition = p->m_localToWorld.MultiplyPoint3x4(m_localPosition);
  } else {
    m_localToWorld = local;
    m_worldRotation = m_localRotation;
    m_worldPosition = m_localPosition;
  }
  m_dirty = false;
  m_inverseValid = false;
}

const Matrix4x4& Transform::worldToLocalMatrix() const {
  UpdateWorld();
  // Tested after UpdateWorld, which clears the flag whenever it recomputes the pose.
  if (!m_inverseValid) {
    m_worldToLocal = m_localToWorld.inverse();
    m_inverseValid = true;
  }
  return m_worldToLocal;
}
Vector3 Transform::lossyScale() const {
  Vector3 s = m_localScale;
  for (Transform* p = m_parent; p; p = p->m_parent) s = Vector3::Scale(s, p->m_localScale);
  return s;
}

Vector3 Transform::InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }

void Transform::SetPosition(Vector3 p) { SetLocalPosition(m_parent ? m_parent->InverseTransformPoint(p) : p); }

void Transform::SetRotation(Quaternion q) {
  SetLocalRotation(m_parent ? Quaternion::Inverse(m_parent->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
  if (m_parent)
    SetLocalPositionAndRotation(m_parent->InverseTransformPoint(p), Quaternion::Inverse(m_parent->rotation()) * q);
  else
    SetLocalPositionAndRotation(p, q);
}

// Self space applies rotation but not scale, so a delta of length 2 stays 2 world units on an
// object scaled by 3.
void Transform::Translate(Vector3 delta, Space space) {
  SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

// Multiplying on the right turns about the transform's own axes, on the left about the world's.
void Transform::Rotate(Vector3 eulerDegrees, Space space) {
  Quaternion r = Quaternion::Euler(eulerDegrees);
  if (space == Space::Self)
    SetLocalRotation(m_localRotation * r);
  else
    SetRotation(r * rotation());
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
  Quaternion r = Quaternion::AngleAxis(degrees, axis);
  SetPositionAndRotation(point + r * (position() - point), r * rotation());
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
  Vector3 dir = worldPoint - position();
  // Closer than about 1e-6 units there is no usable direction, so the rotation is kept.
  if (dir.sqrMagnitude() > 1e-12f) SetRotation(Quaternion::LookRotation(dir, worldUp));
}

}  // namespace Platform
