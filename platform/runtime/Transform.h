#pragma once
// Position, rotation and scale of a scene object within its parent. World values are
// cached and recomputed lazily after any change up the hierarchy.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/math/Matrix4x4.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace Platform {

class SceneObject;

enum class Space { World, Self };

class Transform {
 public:
  explicit Transform(SceneObject& owner) : m_owner(owner) {}
  // Parents and children keep this object's address, so a copy would hold links that the rest of
  // the tree doesn't know.
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject& sceneObject() const { return m_owner; }

  // Hierarchy.
  Transform* parent() const { return m_parent; }
  // With `worldPositionStays` false the local values are kept as they are, so the object moves
  // along with its new parent. A request that would make a cycle is ignored.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  const std::vector<Transform*>& children() const { return m_children; }
  size_t childCount() const { return m_children.size(); }
  Transform* GetChild(size_t index) const { return index < m_children.size() ? m_children[index] : nullptr; }
  // Gives 0 for a transform without a parent; SetSiblingIndex does nothing there.
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  // -1 is out of range, which SetSiblingIndex takes as the end.
  void SetAsLastSibling() { SetSiblingIndex(-1); }
  Transform* root();
  bool IsChildOf(const Transform& other) const;
  // Finds a descendant by a slash-separated path of names ("Body/Wheel FL").
  Transform* Find(std::string_view path) const;

  // Local values.
  Vector3 localPosition() const { return m_localPosition; }
  Quaternion localRotation() const { return m_localRotation; }
  Vector3 localScale() const { return m_localScale; }
  Vector3 localEulerAngles() const { return m_localRotation.eulerAngles(); }
  void SetLocalPosition(Vector3 p);
  void SetLocalRotation(Quaternion q);
  void SetLocalScale(Vector3 s);
  void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }
  void SetLocalPositionAndRotation(Vector3 p, Quaternion q);

  // World values.
  Vector3 position() const {
    if (m_dirty) UpdateWorld();
    return m_worldPosition;
  }
  Quaternion rotation() const {
    if (m_dirty) UpdateWorld();
    return m_worldRotation;
  }
  Vector3 lossyScale() const;
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetPosition(Vector3 p);
  void SetRotation(Quaternion q);
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
  void SetPositionAndRotation(Vector3 p, Quaternion q);

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  void SetForward(Vector3 dir) { SetRotation(Quaternion::LookRotation(dir)); }

  const Matrix4x4& localToWorldMatrix() const {
    if (m_dirty) UpdateWorld();
    return m_localToWorld;
  }
  // Inverted once per change of the world pose: setting a child's world position inverts
  // its parent's matrix, and a parent has many children set every frame.
  const Matrix4x4& worldToLocalMatrix() const;

  Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
  Vector3 InverseTransformPoint(Vector3 p) const;
  // Applies rotation alone, so length is kept, whereas TransformVector also applies scale: with a
  // uniform scale of 2, a unit vector keeps length 1 here and gets length 2 there.
  Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
  Vector3 TransformVector(Vector3 v) const { return localToWorldMatrix().MultiplyVector(v); }
  Vector3 InverseTransformVector(Vector3 v) const { return worldToLocalMatrix().MultiplyVector(v); }

  void Translate(Vector3 delta, Space space = Space::Self);
  void Rotate(Vector3 eulerDegrees, Space space = Space::Self);
  void RotateAround(Vector3 point, Vector3 axis, float degrees);
  void LookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::up());

  // Differs from any value read before whenever the world pose of this transform has changed
  // since (also through a parent), so systems that mirror transforms (physics, rendering) can
  // tell what moved. Reading it marks the transform and its ancestors as watched: see MarkDirty.
  uint32_t changeStamp() const {
    for (const Transform* t = this; t && !t->m_watched; t = t->m_parent) t->m_watched = true;
    return m_changeStamp;
  }

 private:
  friend class World;
  void MarkDirty();
  void UpdateWorld() const;

  SceneObject& m_owner;
  Transform* m_parent = nullptr;
  // Plain links in sibling order that own nothing; SetParent keeps them matched with each child's
  // m_parent.
  std::vector<Transform*> m_children;

  Vector3 m_localPosition;
  Quaternion m_localRotation;
  Vector3 m_localScale = Vector3::one();

  mutable bool m_dirty = true;
  // A stamp of this transform or one below it was read since this one was last bumped. A
  // watched transform's parent is watched too: reads mark upwards, bumps clear downwards.
  mutable bool m_watched = false;
  mutable Vector3 m_worldPosition;
  mutable Quaternion m_worldRotation;
  mutable Matrix4x4 m_localToWorld;
  mutable bool m_inverseValid = false;
  mutable Matrix4x4 m_worldToLocal;
  // Compare stamps for equality, not order, since the counter wraps around.
  uint32_t m_changeStamp = 0;
};

}  // namespace Platform
