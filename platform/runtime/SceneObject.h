/*
 * Ties a transform, a set of owned components and an active flag into one node, and answers
 * component queries across the tree. The tree itself lives in the transforms: searches step
 * through Transform links and come back to the node by sceneObject(). Adding a component goes
 * through Attach, which takes ownership and activates it if the node is active in the hierarchy.
 * The Component lookup templates sit at the end because they need the complete SceneObject type.
 */
#pragma once
// A node of the scene: name, tag, layer, active flag, a transform and its components.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Transform.h"

namespace Platform {

class Scene;
class World;

class SceneObject : public Trackable {
 public:
  SceneObject(World& world, std::string name);
  ~SceneObject() override;

  // Creates an object in the current world: under `parent` when given, else at the
  // root of the active scene.
  static SceneObject* Create(std::string name = "Object", Transform* parent = nullptr);

  World& world() const { return m_world; }
  // Found by walking up to the root on each call, so a moved subtree needs no update of its own.
  Scene* scene() const;

  const std::string& name() const { return m_name; }
  void SetName(std::string name) { m_name = std::move(name); }
  const std::string& tag() const { return m_tag; }
  void SetTag(std::string tag) { m_tag = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return m_tag == tag; }
  int layer() const { return m_layer; }
  void SetLayer(int layer) { m_layer = layer; }
  void SetLayerRecursively(int layer);

  bool activeSelf() const { return m_activeSelf; }
  // True when this object and all its ancestors have their own flag set; activeSelf() alone can be
  // true under an inactive parent.
  bool activeInHierarchy() const;
  void SetActive(bool active);
  bool isDestroying() const { return m_destroyRequested; }

  Transform& transform() { return m_transform; }
  const Transform& transform() const { return m_transform; }

  // The typed pointer is taken before ownership moves into the component list. If the object is
  // active in the hierarchy, activation has already been requested by the time this returns.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    Attach(std::move(component));
    return raw;
  }
  // Adds a component made elsewhere (templates build them through the type registry).
  Component* AddComponent(std::unique_ptr<Component> component) { return Attach(std::move(component)); }

  const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

  // Returns the first match in the order of attachment. The dynamic_cast lets T be a base class or
  // an interface, and components already marked for destruction are passed over although they are
  // still in the list.
  template <class T>
  T* GetComponent() const {
    for (auto& c : m_components)
      if (!c->m_destroyRequested)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  // Appends to `out` without clearing it, which lets GetComponentsInChildren gather a whole
  // subtree in one vector.
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (auto& c : m_components)
      if (!c->m_destroyRequested)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  // Depth-first, this object first; inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    // An inactive object ends the search of its whole branch, since nothing below it can be active
    // in the hierarchy.
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : m_transform.children())
      if (T* t = child->sceneObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return;
    GetComponents<T>(out);
    for (Transform* child : m_transform.children())
      child->sceneObject().GetComponentsInChildren<T>(out, includeInactive);
  }
  // Starts at this object, not at its parent, and ignores active flags on the way up.
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &m_transform; t; t = t->parent())
      if (T* c = t->sceneObject().GetComponent<T>()) return c;
    return nullptr;
  }

 private:
  friend class Transform;
  friend class World;
  friend class Component;

  Component* Attach(std::unique_ptr<Component> component);
  // Runs the enable/disable transitions after the active-in-hierarchy state may have changed.
  void RefreshActivation(bool wasActive);
  // Called after the links have changed, so both arguments must be read before the change.
  void OnParentChanged(bool wasActive, Scene* oldScene);
  void ApplyActivation(bool active);

  World& m_world;
  std::string m_name;
  std::string m_tag = "Untagged";
  int m_layer = 0;
  bool m_activeSelf = true;
  bool m_destroyRequested = false;
  Scene* m_scene = nullptr;  // for root objects; children report their root's scene
  Transform m_transform;
  std::vector<std::unique_ptr<Component>> m_components;
};

template <class T>
T* Component::GetComponent() const {
  return m_owner->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return m_owner->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return m_owner->GetComponentInParent<T>();
}

}  // namespace Platform
