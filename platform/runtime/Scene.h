#pragma once
#include <string>
#include <vector>

namespace Platform {

class SceneObject;

// A named set of root objects, loaded and unloaded together.
class Scene {
 public:
  explicit Scene(std::string name) : m_name(std::move(name)) {}
  const std::string& name() const { return m_name; }
  const std::vector<SceneObject*>& rootObjects() const { return m_roots; }
  bool isLoaded() const { return m_loaded; }

 private:
  friend class World;
  friend class SceneObject;
  std::string m_name;
  std::vector<SceneObject*> m_roots;
  bool m_loaded = false;
};

// Progress of an asynchronous scene load; `completed` runs when the new scene is in place.
class SceneLoad {
 public:
  bool isDone() const { return m_done; }
  float progress() const { return m_done ? 1.0f : 0.9f; }
  const std::string& sceneName() const { return m_sceneName; }

 private:
  friend class World;
  std::string m_sceneName;
  bool m_done = false;
};

}  // namespace Platform
