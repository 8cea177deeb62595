/*
 * Gives one object a place in its world's crowd: requests go to NavScene, and the answers are read
 * back from the Detour agent. AddAgent sets m_scene and RemoveAgent clears it, so null means the
 * agent is not in the crowd. NavScene::Step moves the transform and sets m_arrived once the
 * stopping distance is reached.
 */
#include "platform/navigation/NavMeshAgent.h"

#include <DetourCrowd.h>

#include <limits>

#include "platform/navigation/NavScene.h"
#include "platform/runtime/SceneObject.h"

namespace Platform {

NavMeshAgent::NavMeshAgent() = default;
// NavScene keeps a raw pointer to the agent, so it must be told; if the scene dies first, its
// destructor has already cleared m_scene.
NavMeshAgent::~NavMeshAgent() {
  if (m_scene) m_scene->RemoveAgent(*this);
}

void NavMeshAgent::OnEnable() { NavScene::For(world()).AddAgent(*this); }
void NavMeshAgent::OnDisable() {
  if (m_scene) m_scene->RemoveAgent(*this);
  m_hasDestination = false;
}

// While stopped, the target is only recorded, and SetStopped(false) requests the move later. A
// refused request leaves the earlier destination in place.
bool NavMeshAgent::SetDestination(Vector3 target) {
  if (!m_scene || !isOnNavMesh()) return false;
  if (!m_stopped && !m_scene->RequestMove(*this, target)) return false;
  m_destination = target;
  m_hasDestination = true;
  m_arrived = false;
  return true;
}

bool NavMeshAgent::hasPath() const {
  const dtCrowdAgent* a = m_scene ? m_scene->Agent(*this) : nullptr;
  return a && a->targetState == DT_CROWDAGENT_TARGET_VALID && !m_arrived;
}

bool NavMeshAgent::pathPending() const {
  const dtCrowdAgent* a = m_scene ? m_scene->Agent(*this) : nullptr;
  return a && (a->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
               a->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
               a->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH);
}

float NavMeshAgent::remainingDistance() const {
  const dtCrowdAgent* a = m_scene ? m_scene->Agent(*this) : nullptr;
  if (!a || !m_hasDestination) return 0.0f;
  // Infinity keeps a test such as "distance <= 1" from reporting arrival before a path exists.
  if (pathPending()) return std::numeric_limits<float>::infinity();
  Vector3 pos{a->npos[0], a->npos[1], a->npos[2]};
  if (m_arrived || a->targetState != DT_CROWDAGENT_TARGET_VALID) return (m_destination - pos).magnitude();
  // Along the corners of the straight path ahead, then straight on to the path's end: the
  // destination, or the nearest place to it the agent can reach (a walker's destination
  // across a road it may not cross). Measured to the unreachable destination instead, the
  // distance would never run out and the agent would stand at the kerb for good.
  float d = 0;
  Vector3 prev = pos;
  // Corners at (3, 0, 0) and (3, 0, 4), seen from the origin, add 3 + 4 = 7, where the straight
  // line is 5. The crowd holds only the next few corners, so the last leg may cut across later
  // bends.
  for (int i = 0; i < a->ncorners; ++i) {
    Vector3 c{a->cornerVerts[i * 3], a->cornerVerts[i * 3 + 1], a->cornerVerts[i * 3 + 2]};
    d += (c - prev).magnitude();
    prev = c;
  }
  const float* end = a->corridor.getTarget();
  d += (Vector3{end[0], end[1], end[2]} - prev).magnitude();
  return d;
}

// The mesh check matters because the crowd's figures outlive a removed tile until its next step.
Vector3 NavMeshAgent::velocity() const {
  const dtCrowdAgent* a = m_scene ? m_scene->Agent(*this) : nullptr;
  return a && isOnNavMesh() ? Vector3{a->vel[0], a->vel[1], a->vel[2]} : Vector3::zero();
}

Vector3 NavMeshAgent::desiredVelocity() const {
  const dtCrowdAgent* a = m_scene ? m_scene->Agent(*this) : nullptr;
  return a && isOnNavMesh() ? Vector3{a->dvel[0], a->dvel[1], a->dvel[2]} : Vector3::zero();
}

bool NavMeshAgent::isOnNavMesh() const { return m_scene && m_scene->AgentOnMesh(*this); }

void NavMeshAgent::SetStopped(bool stopped) {
  if (m_stopped == stopped) return;
  // Set before UpdateParams, which reads it to choose a top speed of zero.
  m_stopped = stopped;
  if (!m_scene) return;
  m_scene->UpdateParams(*this);
  if (stopped)
    m_scene->ResetMove(*this);
  else if (m_hasDestination && !m_arrived)
    m_scene->RequestMove(*this, m_destination);
}

void NavMeshAgent::ResetPath() {
  m_hasDestination = false;
  m_arrived = false;
  if (m_scene) m_scene->ResetMove(*this);
}

// Leaves and rejoins the crowd so that it looks for footing at the new position. RemoveAgent
// clears m_scene, hence the local pointer.
bool NavMeshAgent::Warp(Vector3 position) {
  NavScene* scene = m_scene ? m_scene : (isActiveAndEnabled() ? &NavScene::For(world()) : nullptr);
  if (!scene) return false;
  scene->RemoveAgent(*this);
  transform().SetPosition(position);
  m_hasDestination = false;
  m_arrived = false;
  scene->AddAgent(*this);
  return isOnNavMesh();
}

void NavMeshAgent::SetSpeed(float s) {
  m_speed = s < 0 ? 0 : s;
  if (m_scene) m_scene->UpdateParams(*this);
}
void NavMeshAgent::SetAcceleration(float a) {
  m_acceleration = a < 0 ? 0 : a;
  if (m_scene) m_scene->UpdateParams(*this);
}
void NavMeshAgent::SetAvoidance(Avoidance quality) {
  if (m_avoidance == quality) return;
  m_avoidance = quality;
  if (m_scene) m_scene->UpdateParams(*this);
}
// Each new mask takes a crowd filter slot for good; when none are left, FilterFor falls back to
// the first.
void NavMeshAgent::SetAreaMask(int mask) {
  m_areaMask = mask;
  if (m_scene) m_scene->UpdateParams(*this);
}

}  // namespace Platform
