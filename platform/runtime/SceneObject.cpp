/*
 * Keeps a node's components switched on or off to match the active flags of the node and its
 * ancestors. SetActive and Transform::SetParent note the old state, make their change and let
 * RefreshActivation compare; just a real difference walks down the subtree. The world carries out
 * the transition of each component and holds the list of roots.
 */
#include "platform/runtime/SceneObject.h"

#include <algorithm>

#include "platform/runtime/World.h"

namespace Platform {

SceneObject::SceneObject(World& world, std::string name)
    : m_world(world), m_name(std::move(name)), m_transform(*this) {}

SceneObject::~SceneObject() {
  // Components go first so that their handles die while the object is still whole.
  m_components.clear();
}

SceneObject* SceneObject::Create(std::string name, Transform* parent) {
  return World::Current().CreateObject(std::move(name), parent);
}

Scene* SceneObject::scene() const {
  const Transform* t = &m_transform;
  while (t->parent()) t = t->parent();
  return t->sceneObject().m_scene;
}

bool SceneObject::activeInHierarchy() const {
  for (const Transform* t = &m_transform; t; t = t->parent())
    if (!t->sceneObject().m_activeSelf) return false;
  return true;
}

void SceneObject::SetActive(bool active) {
  if (m_activeSelf == active) return;
  bool wasActive = activeInHierarchy();
  m_activeSelf = active;
  RefreshActivation(wasActive);
}

void SceneObject::SetLayerRecursively(int layer) {
  m_layer = layer;
  for (Transform* c : m_transform.children()) c->sceneObject().SetLayerRecursively(layer);
}

Component* SceneObject::Attach(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  // Owner and list entry are set before activation, so code that runs during it can already reach
  // this object and find the component.
  raw->m_owner = this;
  m_components.push_back(std::move(component));
  if (activeInHierarchy()) m_world.ActivateComponent(*raw);
  return raw;
}

void SceneObject::RefreshActivation(bool wasActive) {
  bool nowActive = activeInHierarchy();
  if (nowActive != wasActive) ApplyActivation(nowActive);
}

void SceneObject::ApplyActivation(bool active) {
  // Index loops: a callback may add components or children while we walk.
  for (size_t i = 0; i < m_components.size(); ++i) {
    Component& c = *m_components[i];
    if (active)
      m_world.ActivateComponent(c);
    else
      m_world.DeactivateComponent(c);
    // The nested change has already walked the components with the newer state; going on would put
    // the older one back over it.
    if (active != activeInHierarchy()) return;  // a callback flipped us back
  }
  for (size_t i = 0; i < m_transform.children().size(); ++i) {
    SceneObject& child = m_transform.children()[i]->sceneObject();
    // A child whose own flag is off was inactive before and stays so, whatever happens above it.
    if (child.m_activeSelf) child.ApplyActivation(active);
  }
}

void SceneObject::OnParentChanged(bool wasActive, Scene* oldScene) {
  // The root list is settled before activation is refreshed. An object that leaves its parent
  // stays in the scene it was in, or joins the active scene if it had none.
  if (m_transform.parent())
    m_world.UnregisterRoot(this);
  else
    m_world.RegisterRoot(this, oldScene ? oldScene : &m_world.activeScene());
  RefreshActivation(wasActive);
}

}  // namespace Platform
