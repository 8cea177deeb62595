/*
 * Owns the scene objects and takes them through creation, start, stepping and destruction, with
 * one Step call per frame. Activating a component puts it in the step lists and the start queue;
 * RunPendingStarts empties that queue ahead of the physics and frame steps, and only started
 * components are stepped. Destroy just marks and queues, and FlushDestroyed does the work at the
 * end of the frame, in a scene load or in UnloadAll. Coroutines wait in m_routines until
 * ResumeRoutines reaches the phase their wait asks for. Step, UnloadAll and the destructor make
 * this world current while callbacks run, then restore the previous one.
 */
#include "platform/runtime/World.h"

#include <algorithm>
#include <cassert>

#include "platform/runtime/Console.h"

namespace Platform {

World* World::s_current = nullptr;

// Both scenes count as loaded from the start, so CreateObject has an active scene to register
// roots in before LoadScene is first called.
World::World()
    : m_activeScene(std::make_unique<Scene>("Empty")), m_persistentScene(std::make_unique<Scene>("Persistent")) {
  m_activeScene->m_loaded = true;
  m_persistentScene->m_loaded = true;
  s_current = this;
}

World::~World() {
  UnloadAll();
  // UnloadAll may have put another world back as current, but subsystem destructors must still
  // find this one through Current(). Afterwards the other world returns, or null when this one was
  // current.
  World* previous = s_current;
  s_current = this;
  // Newest first: a subsystem may use one made before it.
  while (!m_subsystems.empty()) m_subsystems.pop_back();
  s_current = previous == this ? nullptr : previous;
}

// A pending load is dropped first, so its onDone does not run. If OnDestroy callbacks keep
// creating objects, the passes stop at 16 and m_objects.clear() frees the rest without going
// through DestroyNow.
void World::UnloadAll() {
  World* previous = s_current;
  s_current = this;  // callbacks reach this world through World::Current()
  m_pendingLoad.reset();
  m_pendingLoadDone = nullptr;
  // Like a scene unload, the active scene first, then the scene that survives loads.
  // OnDestroy may create objects; they go in a later pass.
  for (int pass = 0; pass < 16 && !m_objects.empty(); ++pass) {
    for (Scene* scene : {m_activeScene.get(), m_persistentScene.get()}) {
      std::vector<SceneObject*> roots = scene->m_roots;
      for (SceneObject* r : roots) Destroy(r);
      FlushDestroyed();
    }
    // Roots of no scene (never expected) go too.
    for (auto& o : m_objects)
      if (o->IsAlive() && !o->transform().parent()) Destroy(o.get());
    FlushDestroyed();
  }
  m_routines.clear();
  m_pendingStarts.clear();
  m_objects.clear();
  s_current = previous ? previous : this;
}

World& World::Current() {
  assert(s_current && "no world is running");
  return *s_current;
}

// ---------------------------------------------------------------------------------------
// Objects

SceneObject* World::CreateObject(std::string name, Transform* parent) {
  m_objects.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
  SceneObject* object = m_objects.back().get();
  if (parent)
    object->transform().SetParent(parent, false);
  else
    RegisterRoot(object, m_activeScene.get());
  return object;
}

void World::RegisterRoot(SceneObject* object, Scene* scene) {
  object->m_scene = scene;
  if (std::find(scene->m_roots.begin(), scene->m_roots.end(), object) == scene->m_roots.end())
    scene->m_roots.push_back(object);
}

void World::UnregisterRoot(SceneObject* object) {
  if (Scene* s = object->m_scene) std::erase(s->m_roots, object);
  object->m_scene = nullptr;
}

void World::KeepAcrossScenes(SceneObject* object) {
  if (!object) return;
  // A scene lists only roots, so for a child the whole tree it belongs to moves, not the child
  // alone.
  SceneObject* root = &object->transform().root()->sceneObject();
  UnregisterRoot(root);
  RegisterRoot(root, m_persistentScene.get());
}

void World::Destroy(SceneObject* object) {
  if (!object || object->m_destroyRequested) return;
  // The flag works at once: Find skips the object and ActivateComponent refuses its components,
  // while the memory stays until the flush. It also keeps a second request from queuing the object
  // twice.
  object->m_destroyRequested = true;
  m_pendingObjectDestroys.push_back(object);
}

void World::Destroy(Component* component) {
  if (!component || component->m_destroyRequested) return;
  component->m_destroyRequested = true;
  m_pendingComponentDestroys.push_back(component);
}

// Queued components go first, and they are looked at again after each object. When a child is
// queued before its parent, it is skipped because the parent is pending, and the parent's
// DestroyNow takes both. Queued after the parent, it is no longer alive when its turn comes.
void World::FlushDestroyed() {
  // Index loops: OnDestroy may request more destructions, which join this same flush.
  size_t nextComponent = 0, nextObject = 0;
  bool freedObjects = false;
  while (nextComponent < m_pendingComponentDestroys.size() || nextObject < m_pendingObjectDestroys.size()) {
    if (nextComponent < m_pendingComponentDestroys.size()) {
      Component* c = m_pendingComponentDestroys[nextComponent++];
      // Components whose object goes too are handled by the object's destruction.
      if (!c->m_owner->m_destroyRequested) DestroyComponentNow(c);
      continue;
    }
    SceneObject* o = m_pendingObjectDestroys[nextObject++];
    if (!o->IsAlive()) continue;  // already went with an ancestor
    bool ancestorPending = false;
    for (Transform* p = o->transform().parent(); p; p = p->parent())
      if (p->sceneObject().m_destroyRequested) ancestorPending = true;
    if (!ancestorPending) {
      DestroyNow(o);
      freedObjects = true;
    }
  }
  m_pendingComponentDestroys.clear();
  m_pendingObjectDestroys.clear();
  // Memory goes last, in one pass: pending pointers stay valid for the whole flush.
  if (freedObjects) std::erase_if(m_objects, [](const std::unique_ptr<SceneObject>& o) { return !o->IsAlive(); });
}

// OnDisable comes before OnDestroy, and OnDestroy runs only if OnCreate did. The component must
// leave m_pendingStarts before the final erase, which frees it and would leave a dangling pointer
// in the queue.
void World::DestroyComponentNow(Component* c) {
  SceneObject* owner = c->m_owner;
  DeactivateComponent(*c);
  if (c->m_created && !c->m_destroyedCallbackRan) {
    c->m_destroyedCallbackRan = true;
    c->OnDestroy();
  }
  std::erase(m_pendingStarts, c);
  auto& list = owner->m_components;
  auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
  if (it != list.end()) list.erase(it);
}

namespace {
void CollectSubtree(SceneObject* o, std::vector<SceneObject*>& out) {
  out.push_back(o);
  for (Transform* c : o->transform().children()) CollectSubtree(&c->sceneObject(), out);
}
}  // namespace

// Ends the life of an object and its descendants but frees no object; FlushDestroyed does that
// later. The whole subtree is marked before the first callback, so none of its parts can be
// activated again.
void World::DestroyNow(SceneObject* object) {
  std::vector<SceneObject*> subtree;
  CollectSubtree(object, subtree);
  for (SceneObject* o : subtree) o->m_destroyRequested = true;
  // Disable everything first, then destroy: every OnDestroy sees its peers disabled.
  for (SceneObject* o : subtree)
    for (size_t i = 0; i < o->m_components.size(); ++i) DeactivateComponent(*o->m_components[i]);
  // CollectSubtree lists parents first, so walking backwards gives children their OnDestroy before
  // their parents: for A with child B the list is A, B, and B goes first.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it)
    for (size_t i = 0; i < (*it)->m_components.size(); ++i) {
      Component& c = *(*it)->m_components[i];
      if (c.m_created && !c.m_destroyedCallbackRan) {
        c.m_destroyedCallbackRan = true;
        c.OnDestroy();
      }
    }
  for (SceneObject* o : subtree) {
    for (auto& c : o->m_components) std::erase(m_pendingStarts, c.get());
    o->MarkDead();
  }
  // Only the top object is linked from outside the subtree. Its entry in the parent's children or
  // the scene's roots must go before the memory does.
  if (object->transform().parent()) {
    auto& siblings = object->transform().parent()->m_children;
    std::erase(siblings, &object->transform());
    object->transform().m_parent = nullptr;
  } else {
    UnregisterRoot(object);
  }
  for (SceneObject* o : subtree) o->transform().m_children.clear();
}

// Objects are scanned in creation order, so among several active ones with the same name the
// oldest wins.
SceneObject* World::Find(std::string_view name) const {
  for (auto& o : m_objects)
    if (!o->m_destroyRequested && o->m_name == name && o->activeInHierarchy()) return o.get();
  return nullptr;
}

SceneObject* World::FindWithTag(std::string_view tag) const {
  for (auto& o : m_objects)
    if (!o->m_destroyRequested && o->m_tag == tag && o->activeInHierarchy()) return o.get();
  return nullptr;
}

// ---------------------------------------------------------------------------------------
// Lifecycle

void World::ActivateComponent(Component& c) {
  if (c.m_destroyRequested) return;
  if (!c.m_created) {
    c.m_created = true;
    c.OnCreate();
  }
  // Nothing comes back to life on an object being destroyed (a peer's OnDisable may ask).
  if (!c.m_enabled || c.m_live || c.m_destroyRequested || c.m_owner->m_destroyRequested ||
      !c.m_owner->activeInHierarchy())
    return;
  c.m_live = true;
  AddToStepLists(c);
  if (!c.m_started) QueueStart(c);
  c.OnEnable();
}

// m_live turns false before OnDisable, so a nested call returns at once. The component's routines
// end here; activating it again does not bring them back.
void World::DeactivateComponent(Component& c) {
  if (!c.m_live) return;
  c.m_live = false;
  RemoveFromStepLists(c);
  StopAllRoutines(c);
  c.OnDisable();
}

void World::QueueStart(Component& c) {
  // A component disabled and enabled again before its start is still queued, and keeps its one
  // place.
  if (c.m_startQueued) return;
  c.m_startQueued = true;
  m_pendingStarts.push_back(&c);
}

void World::RunPendingStarts() {
  // Starts may create components; those queue behind and start in this same pass.
  for (size_t i = 0; i < m_pendingStarts.size(); ++i) {
    Component* c = m_pendingStarts[i];
    if (!c) continue;
    c->m_startQueued = false;
    if (c->m_live && !c->m_started) {
      c->m_started = true;
      c->OnStart();
    }
  }
  // Components disabled before their start stay unstarted and queue again on enable.
  m_pendingStarts.clear();
}

void World::AddToStepLists(Component& c) {
  if (HasStep(c.m_steps, Steps::Frame)) m_frameList.Add(&c);
  if (HasStep(c.m_steps, Steps::Physics)) m_physicsList.Add(&c);
  if (HasStep(c.m_steps, Steps::Late)) m_lateList.Add(&c);
}

// Doesn't consult m_steps, so removal doesn't depend on the flags being the same as at activation.
void World::RemoveFromStepLists(Component& c) {
  m_frameList.Remove(&c);
  m_physicsList.Remove(&c);
  m_lateList.Remove(&c);
}

// ---------------------------------------------------------------------------------------
// Loop

void World::Step(float unscaledDelta) {
  World* previous = s_current;
  s_current = this;
  onFrameBegin.Invoke();
  m_inFrame = true;
  Clock& k = m_clock;
  k.frameCount++;
  // Only realtimeSinceStartup takes the uncapped delta. With a delta of 0.5, a maximum of 0.1 and
  // a timeScale of 0.5, unscaledTime grows by 0.1, time by 0.05 and realtimeSinceStartup by 0.5.
  k.unscaledDeltaTime = std::min(unscaledDelta, k.maximumDeltaTime);
  k.deltaTime = k.unscaledDeltaTime * k.timeScale;
  k.unscaledTime += k.unscaledDeltaTime;
  k.realtimeSinceStartup += unscaledDelta;
  k.time += k.deltaTime;

  // Comes before the first RunPendingStarts, so live components of the new scene start and step in
  // this same frame.
  if (m_pendingLoad && k.frameCount >= m_pendingLoadFrame) CompleteSceneLoad();

  RunPendingStarts();
  // Game time is spent in whole steps and the rest is carried over: 0.05 accumulated with a step
  // of 0.02 runs two steps and leaves 0.01. The small tolerance keeps rounding from delaying a
  // step that is due.
  k.physicsAccumulator += k.deltaTime;
  while (k.fixedDeltaTime > 0.0f && k.physicsAccumulator >= k.fixedDeltaTime - 1e-7) {
    k.physicsAccumulator -= k.fixedDeltaTime;
    RunPhysicsStep();
  }

  // Catches components activated by the physics steps, so they have started before the frame step.
  RunPendingStarts();
  m_frameList.ForEach([](Component* c) {
    if (c->m_started) c->OnFrame();
  });
  ResumeRoutines(RoutinePhase::Frame);
  onAfterFrame.Invoke();
  m_lateList.ForEach([](Component* c) {
    if (c->m_started) c->OnLateFrame();
  });
  onAfterLate.Invoke();
  onRender.Invoke();
  ResumeRoutines(RoutinePhase::EndOfFrame);
  onEndOfFrame.Invoke();
  // Runs after the end-of-frame routines, so what they destroy goes in this frame too, and before
  // onDrawPoses, which then meets only the survivors.
  FlushDestroyed();
  onDrawPoses.Invoke(physicsStepAlpha());
  m_inFrame = false;
  s_current = previous ? previous : this;
}

// With 0.01 left of a 0.02 step the result is 0.5. The tolerance in Step can leave the accumulator
// slightly below zero, which the clamp turns into 0.
float World::physicsStepAlpha() const {
  const Clock& k = m_clock;
  if (!(k.fixedDeltaTime > 0.0f)) return 1.0f;
  return std::clamp(static_cast<float>(k.physicsAccumulator / k.fixedDeltaTime), 0.0f, 1.0f);
}

// fixedTime advances last, so callbacks read the time at which the step begins. Starts run here as
// well, so a component activated in one step has started before the next.
void World::RunPhysicsStep() {
  Clock& k = m_clock;
  k.inPhysicsStep = true;
  RunPendingStarts();
  m_physicsList.ForEach([](Component* c) {
    if (c->m_started) c->OnPhysicsStep();
  });
  onPhysicsSimulate.Invoke(k.fixedDeltaTime);
  ResumeRoutines(RoutinePhase::Physics);
  k.fixedTime += k.fixedDeltaTime;
  k.inPhysicsStep = false;
}

void World::SendApplicationPause(bool paused) {
  ForEachActiveComponent([paused](Component& c) { c.OnApplicationPause(paused); });
}

void World::SendApplicationFocus(bool focused) {
  ForEachActiveComponent([focused](Component& c) { c.OnApplicationFocus(focused); });
}

void World::SendApplicationQuit() {
  // Set before the broadcast, so OnApplicationQuit handlers already see isQuitting() as true.
  m_quitting = true;
  ForEachActiveComponent([](Component& c) { c.OnApplicationQuit(); });
}

// ---------------------------------------------------------------------------------------
// Scenes

void World::RegisterScene(std::string name, SceneBuilder builder) {
  m_sceneBuilders[std::move(name)] = std::move(builder);
}

bool World::HasScene(std::string_view name) const { return m_sceneBuilders.contains(std::string(name)); }

// Requested during frame 10, the load completes early in frame 11. A second request before then
// replaces the first, whose onDone is dropped.
std::shared_ptr<SceneLoad> World::LoadSceneAsync(std::string name, std::function<void()> onDone) {
  auto load = std::make_shared<SceneLoad>();
  load->m_sceneName = std::move(name);
  m_pendingLoad = load;
  m_pendingLoadDone = std::move(onDone);
  m_pendingLoadFrame = m_clock.frameCount + 1;
  return load;
}

void World::CompleteSceneLoad() {
  // The request is taken out of the members before loading, so a scene builder or onDone can ask
  // for another load without having it wiped here. If the scene is unknown, m_done stays false and
  // onDone is not called.
  auto load = std::move(m_pendingLoad);
  auto done = std::move(m_pendingLoadDone);
  m_pendingLoad.reset();
  m_pendingLoadDone = nullptr;
  if (LoadScene(load->m_sceneName)) {
    load->m_done = true;
    if (done) done();
  }
}

// An unknown name returns before anything is unloaded, so the running scene stays. The old Scene
// must outlive FlushDestroyed, because UnregisterRoot edits its root list.
bool World::LoadScene(const std::string& name) {
  auto it = m_sceneBuilders.find(name);
  if (it == m_sceneBuilders.end()) {
    Console::Error("Scene '" + name + "' couldn't be loaded because it has not been registered");
    return false;
  }
  // Unload the old scene completely before the new one is built.
  std::vector<SceneObject*> roots = m_activeScene->m_roots;
  for (SceneObject* r : roots) Destroy(r);
  FlushDestroyed();
  // Replaced before the builder runs, so roots made by CreateObject land in the new scene.
  m_activeScene = std::make_unique<Scene>(name);
  // A copy, so registering the same name again from inside the builder doesn't destroy the
  // function being run.
  SceneBuilder builder = it->second;
  builder(*this, *m_activeScene);
  m_activeScene->m_loaded = true;
  onSceneLoaded.Invoke(*m_activeScene);
  return true;
}

// ---------------------------------------------------------------------------------------
// Timed sequences

RoutineHandle World::StartRoutine(Component& owner, Routine routine) {
  if (routine.done()) return {};
  if (!owner.m_live) {
    Console::Warning("A timed sequence couldn't be started because '" + owner.sceneObject().name() +
                     "' is inactive or disabled");
    return {};
  }
  uint64_t id = ++m_nextRoutineId;
  Routine::Handle h = routine.handle();
  m_routines.push_back({id, &owner, std::move(routine)});
  // The outer id is restored afterwards because a running routine may start another. Zero means
  // that none is running; ids begin at 1.
  uint64_t outer = std::exchange(m_runningRoutine, id);
  h.resume();  // synchronously up to the first wait
  m_runningRoutine = outer;
  // Looked up by id, since the routine's body may have started others and moved the vector's
  // elements.
  for (auto& e : m_routines)
    if (e.id == id) {
      if (e.routine.done())
        e.dead = true;
      else
        ScheduleWait(e.routine.innermost().promise());
      break;
    }
  CompactRoutines();
  return {id};
}

void World::StopRoutine(RoutineHandle handle) {
  for (auto& e : m_routines)
    if (e.id == handle.id) e.dead = true;
  CompactRoutines();
}

void World::StopAllRoutines(Component& owner) {
  bool any = false;
  for (auto& e : m_routines)
    if (e.owner == &owner && !e.dead) e.dead = any = true;
  if (any) CompactRoutines();
}

// Stopped routines leave the list (and their frames are freed) only when none is running,
// so a routine that stops itself is never destroyed while it executes.
void World::CompactRoutines() {
  if (m_runningRoutine == 0) std::erase_if(m_routines, [](const RoutineEntry& e) { return e.dead; });
}

bool World::IsRoutineRunning(RoutineHandle handle) const {
  for (auto& e : m_routines)
    if (e.id == handle.id) return !e.dead;
  return false;
}

// Each wait gets at least the next frame as resumeFrame, except a Frames wait, which sets its own:
// 3 frames asked for in frame 10 resume in frame 13. Seconds follow the scaled time, RealSeconds
// the uncapped real time.
void World::ScheduleWait(RoutinePromise& p) const {
  const Clock& k = m_clock;
  p.resumeFrame = k.frameCount + 1;
  switch (p.wait.kind) {
    case WaitInstruction::Kind::Frames: p.resumeFrame = k.frameCount + p.wait.frames; break;
    case WaitInstruction::Kind::Seconds: p.resumeAt = k.time + p.wait.seconds; break;
    case WaitInstruction::Kind::RealSeconds: p.resumeAt = k.realtimeSinceStartup + p.wait.seconds; break;
    default: break;
  }
}

// EndOfFrame and PhysicsStep waits depend on the phase alone and can end in the frame they began.
// The others end only in the Frame phase, where an Until condition is polled once per frame and an
// empty one counts as met.
bool World::IsWaitOver(const RoutinePromise& p, RoutinePhase phase) const {
  const Clock& k = m_clock;
  using K = WaitInstruction::Kind;
  switch (p.wait.kind) {
    case K::EndOfFrame: return phase == RoutinePhase::EndOfFrame;
    case K::PhysicsStep: return phase == RoutinePhase::Physics;
    default: break;
  }
  if (phase != RoutinePhase::Frame || k.frameCount < p.resumeFrame) return false;
  switch (p.wait.kind) {
    case K::Frames: return true;
    case K::Seconds: return k.time >= p.resumeAt - 1e-9;
    case K::RealSeconds: return k.realtimeSinceStartup >= p.resumeAt - 1e-9;
    case K::Until: return !p.wait.condition || p.wait.condition();
    default: return false;
  }
}

void World::ResumeRoutines(RoutinePhase phase) {
  // The count is fixed up front, so routines started during this pass wait for a later one.
  const size_t count = m_routines.size();
  for (size_t i = 0; i < count; ++i) {
    if (m_routines[i].dead) continue;
    // With nested routines the innermost one holds the current wait. It is asked for again after
    // the resume, which may have entered or finished a nested routine.
    Routine::Handle h = m_routines[i].routine.innermost();
    if (!IsWaitOver(h.promise(), phase)) continue;
    uint64_t id = m_routines[i].id;
    uint64_t outer = std::exchange(m_runningRoutine, id);
    h.resume();
    m_runningRoutine = outer;
    RoutineEntry& e = m_routines[i];  // the vector may have grown meanwhile
    if (e.dead) continue;
    if (e.routine.done())
      e.dead = true;
    else
      ScheduleWait(e.routine.innermost().promise());
  }
  CompactRoutines();
}

}  // namespace Platform
