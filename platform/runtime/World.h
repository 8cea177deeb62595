#pragma once
// The runtime: owns every scene object, runs the lifecycle and the frame loop's steps,
// timed sequences and scene loads. One world is current at a time; game code reaches it
// through World::Current() and the static facades (Time, Random) built on it.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/runtime/Clock.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Routine.h"
#include "platform/runtime/Scene.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/StepList.h"

namespace Platform {

// A per-world service (the physics scene, ...): made on first use with the world, owned by
// it and destroyed with it, after every object has gone.
class WorldSubsystem {
 public:
  virtual ~WorldSubsystem() = default;
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World& Current();
  static World* CurrentOrNull() { return s_current; }
  void MakeCurrent() { s_current = this; }

  Clock& clock() { return m_clock; }
  const Clock& clock() const { return m_clock; }

  // --- Objects ---------------------------------------------------------------------
  SceneObject* CreateObject(std::string name, Transform* parent = nullptr);
  // Destruction completes at the end of the current frame (or of the next frame when
  // requested outside one). Handles read empty from then on.
  void Destroy(SceneObject* object);
  void Destroy(Component* component);
  // Completes every pending destruction now; the loop calls it at the end of a frame.
  void FlushDestroyed();
  // Destroys every object as a scene unload does (OnDisable, then OnDestroy), the
  // active scene first, then the surviving one; the destructor and process end call it.
  void UnloadAll();
  // Moves a root object (and its children) to the scene that survives scene loads.
  void KeepAcrossScenes(SceneObject* object);

  SceneObject* Find(std::string_view name) const;  // first active object with the name
  SceneObject* FindWithTag(std::string_view tag) const;
  template <class T>
  T* FindObjectOfType() const {
    for (auto& o : m_objects)
      if (!o->m_destroyRequested && o->activeInHierarchy())
        if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  template <class T>
  void FindObjectsOfType(std::vector<T*>& out) const {
    for (auto& o : m_objects)
      if (!o->m_destroyRequested && o->activeInHierarchy()) o->GetComponents<T>(out);
  }
  size_t objectCount() const { return m_objects.size(); }
  // Every live component, for broadcasts such as application pause.
  template <class F>
  void ForEachActiveComponent(F&& f) {
    for (size_t i = 0; i < m_objects.size(); ++i) {
      SceneObject* o = m_objects[i].get();
      if (o->m_destroyRequested || !o->activeInHierarchy()) continue;
      for (size_t c = 0; c < o->m_components.size(); ++c)
        if (o->m_components[c]->m_live) f(*o->m_components[c]);
    }
  }

  // --- What belongs to this world ----------------------------------------------------
  // The world's T, made with T(World&) on first use.
  template <class T>
  T& Subsystem() {
    static_assert(std::is_base_of_v<WorldSubsystem, T>);
    if (T* t = FindSubsystem<T>()) return *t;
    m_subsystems.push_back({typeid(T), std::make_unique<T>(*this)});
    return static_cast<T&>(*m_subsystems.back().subsystem);
  }
  template <class T>
  T* FindSubsystem() const {
    for (auto& e : m_subsystems)
      if (e.type == typeid(T)) return static_cast<T*>(e.subsystem.get());
    return nullptr;
  }
  // Scene singletons: the one T component of this world. It reads as none once destroyed
  // and belongs to this world only.
  template <class T>
  T* FindSingleton() const {
    static_assert(std::is_base_of_v<Component, T>);
    for (auto& e : m_singletons)
      if (e.type == typeid(T)) return static_cast<T*>(e.component.get());
    return nullptr;
  }
  template <class T>
  void SetSingleton(T* component) {
    static_assert(std::is_base_of_v<Component, T>);
    for (auto& e : m_singletons)
      if (e.type == typeid(T)) {
        e.component = component;
        return;
      }
    m_singletons.push_back({typeid(T), Ref<Component>(component)});
  }
  // Clears the slot only when `component` still holds it.
  template <class T>
  void ClearSingleton(T* component) {
    if (FindSingleton<T>() == component) SetSingleton<T>(nullptr);
  }

  // --- Scenes ----------------------------------------------------------------------
  using SceneBuilder = std::function<void(World&, Scene&)>;
  // Scenes are built by code registered under a name (usually from designer data).
  void RegisterScene(std::string name, SceneBuilder builder);
  bool HasScene(std::string_view name) const;
  Scene& activeScene() { return *m_activeScene; }
  Scene& persistentScene() { return *m_persistentScene; }
  // Replaces the active scene on a later frame; `onDone` runs once it is in place.
  std::shared_ptr<SceneLoad> LoadSceneAsync(std::string name, std::function<void()> onDone = {});
  // Replaces the active scene now (boot and tests).
  bool LoadScene(const std::string& name);
  Event<Scene&> onSceneLoaded;

  // --- Loop ------------------------------------------------------------------------
  // Runs one frame of `unscaledDelta` seconds: physics steps, frame step, timed
  // sequences, late step, render, end of frame, destruction.
  void Step(float unscaledDelta);
  // Called inside physics steps after the components' physics step (the simulation),
  // after the frame step (value animations), after the late step (cameras, rendering).
  Event<float> onPhysicsSimulate;
  // Drawing between physics steps: what moves on the physics step is placed where it is
  // `alpha` (0..1) of a step past its last one for the frame's picture (onDrawPoses, after
  // everything else of the frame), and put back at its step pose when the next frame
  // begins (onFrameBegin), so game code only ever sees step poses.
  Event<> onFrameBegin;
  Event<float> onDrawPoses;
  // The fraction of a physics step that the game time is past the last step.
  float physicsStepAlpha() const;
  Event<> onAfterFrame;
  Event<> onAfterLate;
  Event<> onRender;
  Event<> onEndOfFrame;

  // Application notifications: forwards to every live component.
  void SendApplicationPause(bool paused);
  void SendApplicationFocus(bool focused);
  void SendApplicationQuit();
  bool isQuitting() const { return m_quitting; }
  void RequestQuit() { m_quitRequested = true; }
  bool quitRequested() const { return m_quitRequested; }

  // --- Timed sequences ---------------------------------------------------------------
  RoutineHandle StartRoutine(Component& owner, Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines(Component& owner);
  bool IsRoutineRunning(RoutineHandle handle) const;
  size_t routineCount() const { return m_routines.size(); }

 private:
  friend class SceneObject;
  friend class Component;

  struct RoutineEntry {
    uint64_t id;
    Component* owner;
    Routine routine;
    bool dead = false;
  };
  enum class RoutinePhase { Frame, EndOfFrame, Physics };

  void ActivateComponent(Component& c);    // OnCreate/OnEnable as the hierarchy allows
  void DeactivateComponent(Component& c);  // OnDisable when it was live
  void QueueStart(Component& c);
  void RunPendingStarts();
  void AddToStepLists(Component& c);
  void RemoveFromStepLists(Component& c);
  void RunPhysicsStep();
  void ResumeRoutines(RoutinePhase phase);
  bool IsWaitOver(const RoutinePromise& p, RoutinePhase phase) const;
  void ScheduleWait(RoutinePromise& p) const;
  void CompactRoutines();
  void DestroyNow(SceneObject* object);
  void DestroyComponentNow(Component* component);
  void CompleteSceneLoad();
  void RegisterRoot(SceneObject* object, Scene* scene);
  void UnregisterRoot(SceneObject* object);

  static World* s_current;

  struct SubsystemEntry {
    std::type_index type;
    std::unique_ptr<WorldSubsystem> subsystem;
  };
  struct SingletonEntry {
    std::type_index type;
    Ref<Component> component;
  };

  Clock m_clock;
  std::vector<std::unique_ptr<SceneObject>> m_objects;
  std::vector<SceneObject*> m_pendingObjectDestroys;
  std::vector<Component*> m_pendingComponentDestroys;
  StepList m_frameList{0};
  StepList m_physicsList{1};
  StepList m_lateList{2};
  std::vector<Component*> m_pendingStarts;
  std::vector<RoutineEntry> m_routines;
  uint64_t m_nextRoutineId = 0;
  uint64_t m_runningRoutine = 0;
  bool m_inFrame = false;
  bool m_quitting = false;
  bool m_quitRequested = false;

  std::unordered_map<std::string, SceneBuilder> m_sceneBuilders;
  std::unique_ptr<Scene> m_activeScene;
  std::unique_ptr<Scene> m_persistentScene;
  std::shared_ptr<SceneLoad> m_pendingLoad;
  std::function<void()> m_pendingLoadDone;
  int64_t m_pendingLoadFrame = 0;
  std::vector<SingletonEntry> m_singletons;
  // Last member: destroyed first, while the events they listen to still exist.
  std::vector<SubsystemEntry> m_subsystems;
};

// Requests destruction of an object or component of the current world.
inline void Destroy(SceneObject* object) {
  if (object) object->world().Destroy(object);
}
inline void Destroy(Component* component) {
  if (component) component->world().Destroy(component);
}

}  // namespace Platform
