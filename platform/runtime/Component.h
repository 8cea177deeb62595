#pragma once
// Behaviour attached to a scene object. The runtime calls, in order: OnCreate (once, when
// the object is first active), OnEnable, OnStart (once, before the first frame or physics
// step), then OnFrame / OnPhysicsStep / OnLateFrame for the steps the component declared,
// OnDisable, and OnDestroy at the end of the frame in which destruction was requested.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/Handle.h"
#include "platform/runtime/Routine.h"

namespace Platform {

class SceneObject;
class Transform;
class World;
struct Collision;
class Collider;

// The per-step callbacks a component takes part in; the loop calls nothing else.
enum class Steps : uint8_t { None = 0, Frame = 1, Physics = 2, Late = 4 };
constexpr Steps operator|(Steps a, Steps b) { return static_cast<Steps>(uint8_t(a) | uint8_t(b)); }
constexpr bool HasStep(Steps set, Steps s) { return (uint8_t(set) & uint8_t(s)) != 0; }

class Component : public Trackable {
 public:
  explicit Component(Steps steps = Steps::None) : m_steps(steps) {}
  ~Component() override;

  SceneObject& sceneObject() const { return *m_owner; }
  Transform& transform() const;
  World& world() const;
  Steps steps() const { return m_steps; }

  bool enabled() const { return m_enabled; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;
  // True once destruction of this component or its object has been requested.
  bool isDestroying() const { return m_destroyRequested; }

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  // Timed sequences owned by this component; all stop when it is disabled or destroyed.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  // Lifecycle.
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  virtual void OnFrame() {}
  virtual void OnPhysicsStep() {}
  virtual void OnLateFrame() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Application notifications, sent to every active and enabled component.
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}

  // Contacts of the rigid body (or static colliders) of this component's object.
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}

 private:
  friend class SceneObject;
  friend class World;
  friend class StepList;

  SceneObject* m_owner = nullptr;
  Steps m_steps;
  bool m_enabled = true;
  bool m_created = false;  // OnCreate ran
  bool m_started = false;  // OnStart ran
  bool m_live = false;     // enabled and in an active hierarchy: OnEnable ran, OnDisable not yet
  bool m_startQueued = false;
  bool m_destroyRequested = false;
  bool m_destroyedCallbackRan = false;
  int m_stepIndex[3] = {-1, -1, -1};
  int m_startIndex = -1;
};

}  // namespace Platform
