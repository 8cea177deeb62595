/*
 * Drives a pooled car along a road by chasing a navigation agent. SetToSpawner is the entry point:
 * it releases the old spawn point, then either parks the car or places it and sends the agent to
 * the first waypoint. From there each physics step in play picks the next waypoint on arrival,
 * holds the agent back if the gap grows too large, and turns the direction to the agent into move
 * input. The void flag switches the stepping off, so parking and placing must both go through the
 * methods that set it.
 */
#include "gameplay/roads/AgentFollower.h"

#include <cmath>

#include "gameplay/car/SphereCarController.h"
#include "gameplay/flow/GameFlowSeam.h"
#include "gameplay/flow/GameManager.h"
#include "gameplay/roads/AvoidanceNearPlayer.h"
#include "gameplay/roads/SpawnPoint.h"
#include "gameplay/roads/Waypoint.h"
#include "platform/host/Host.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/RigidBody.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"
#include "platform/templates/TemplateLibrary.h"

namespace Nubra {

using namespace Platform;

void AgentFollower::OnCreate() {
  m_carController = GetComponent<SphereCarController>();
  if (SphereCarController* c = m_carController.get()) m_motorRB = c->carRB();
  const Vector3 own = transform().position();
  float x = own.x, z = own.z;
  // Looks for a start on the navmesh near the car, up to 60 random tries within 5 units. If none
  // hits, the agent is made at the car's own x and z.
  for (int i = 0; i < 60; ++i) {
    NavMeshHit hit;
    if (NavMesh::SamplePosition(Vector3{own.x, 0, own.z} + Random::insideUnitSphere() * 5.0f, hit, 1.0f)) {
      x = hit.position.x;
      z = hit.position.z;
      break;
    }
  }
  // With no agent template the car stays without an agent, and OnPhysicsStep returns at once for
  // it.
  if (m_agentToInstantiate.empty()) return;
  SceneObject* a =
      GameServices::Get().Instantiate(m_agentToInstantiate, transform().parent(), {x, 0, z}, Quaternion::identity());
  if (a) m_agentToFollow = a->GetComponent<NavMeshAgent>();
}

void AgentFollower::OnStart() {
  SphereCarController* c = m_carController.get();
  if (!c || m_models.empty()) return;
  c->UpdateCarModel(m_models[size_t(Random::Range(0, int(m_models.size())))]);
}

void AgentFollower::OnDestroy() {
  // The agent is created under the car's parent, not under the car, so destroying the car would
  // leave it behind.
  if (NavMeshAgent* a = m_agentToFollow.get()) Destroy(&a->sceneObject());
}

// Dropping the spawn point here also means a later SetToSpawner will not write the flags of a
// point whose chunk has been put away.
void AgentFollower::ForgetPlacesUnder(const Transform& chunk) {
  auto under = [&chunk](const auto& ref) { return ref && ref->transform().IsChildOf(chunk); };
  if (under(m_spawnPoint)) m_spawnPoint.reset();
  if (under(m_currentWaypoint)) m_currentWaypoint.reset();
  if (under(m_previousWaypoint)) m_previousWaypoint.reset();
}

void AgentFollower::SetToSpawner(SpawnPoint* spawn) {
  if (SpawnPoint* previous = m_spawnPoint.get()) {
    // Points are compared by position. A car sent to the point it already holds must not free it,
    // or another car could claim the same place.
    if (!spawn || previous->transform().position() != spawn->transform().position()) {
      previous->SetIsAvailable(true);
      previous->SetHasCarSpawned(false);
      m_spawnPoint.reset();
    }
  }
  if (!spawn) {
    MoveToVoid();
    return;
  }
  m_spawnPoint = spawn;
  ResetToNewSpawnPoint(*spawn);
}

void AgentFollower::MoveToVoid() {
  m_isInVoid = true;
  if (SphereCarController* c = m_carController.get()) {
    // The input is cleared so that the car does not carry its last steering into the void or its
    // next placement.
    c->canMove = true;
    c->SetMoveInput({});
  }
  transform().SetLocalPosition(m_voidPos);
  RigidBody* own = GetComponent<RigidBody>();
  if (RigidBody* motor = m_motorRB.get()) {
    motor->SetPosition(m_voidPos);
    motor->SetVelocity({});
    motor->SetKinematic(true);
  }
  if (own) {
    // The collision mode changes before the body turns kinematic, and on placement it changes back
    // only after the body is dynamic again, so these two methods never leave it kinematic in
    // Continuous mode.
    own->SetCollisionDetectionMode(CollisionDetectionMode::ContinuousSpeculative);
    own->SetKinematic(true);
  }
  if (NavMeshAgent* a = m_agentToFollow.get()) a->SetEnabled(false);
  m_currentWaypoint.reset();
}

void AgentFollower::ResetToNewSpawnPoint(SpawnPoint& spawner) {
  m_isInVoid = false;
  RigidBody* motor = m_motorRB.get();
  // A kinematic motor marks a car that was parked or held outside play. One moved straight from
  // road to road is already dynamic and skips this.
  if (motor && motor->isKinematic()) {
    if (RigidBody* own = GetComponent<RigidBody>()) {
      own->SetKinematic(false);
      own->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
    }
    motor->SetKinematic(false);
  }
  // Placed on the spawn point, facing the first waypoint of its road.
  const Vector3 p = spawner.transform().position();
  Waypoint* first = spawner.StartingWaypoint();
  // A road without a first waypoint uses the spawn point's own forward. If the flat direction is
  // almost zero, the spawn point's rotation is used instead.
  Vector3 ahead = first ? first->transform().position() - p : spawner.transform().forward();
  ahead.y = 0;
  Quaternion facing = ahead.sqrMagnitude() > 1e-4f ? Quaternion::LookRotation(ahead.normalized(), Vector3::up())
                                                   : spawner.transform().rotation();
  transform().SetPosition(p);
  transform().SetRotation(facing);
  if (motor) {
    motor->SetPosition(p);
    motor->SetRotation(facing);
    // Leftover speed and spin from the previous place would otherwise carry the car off its new
    // spot.
    motor->SetVelocity({});
    motor->SetAngularVelocity({});
  }
  if (NavMeshAgent* a = m_agentToFollow.get()) {
    a->SetEnabled(true);
    a->Warp(p);
  }
  // Cleared before driving on, or a dead end at the first waypoint would send the car back to a
  // waypoint of its former road.
  m_previousWaypoint.reset();
  DriveTo(first);
}

void AgentFollower::DriveTo(Waypoint* waypoint) {
  m_currentWaypoint = waypoint;
  if (NavMeshAgent* a = m_agentToFollow.get(); a && waypoint) a->SetDestination(waypoint->transform().position());
}

void AgentFollower::ChooseAvoidance() {
  NavMeshAgent* agent = m_agentToFollow.get();
  if (!agent || m_isInVoid) return;
  m_avoidanceCheckIn -= Time::deltaTime();
  if (m_avoidanceCheckIn > 0) return;
  m_avoidanceCheckIn = 0.1f;
  // The player's car is looked up on demand and then kept, so a car made before the player still
  // finds it at a later check.
  if (!m_player)
    if (SceneObject* p = GameServices::Get().playerCar()) m_player = p->GetComponent<SphereCarController>();
  SphereCarController* player = m_player.get();
  if (!player || player == m_carController.get()) return;
  agent->SetAvoidance(AvoidanceAt(Vector3::Distance(agent->transform().position(), player->position())));
}

void AgentFollower::OnPhysicsStep() {
  SphereCarController* car = m_carController.get();
  NavMeshAgent* agent = m_agentToFollow.get();
  if (!car || !agent || m_isInVoid) return;
  ChooseAvoidance();
  GameManager* gm = GameManager::Instance();
  const bool playing = gm && gm->gameState() == GameState::InGame;
  // Outside play the wheels do not carry the car: it waits held where it was placed.
  if (RigidBody* motor = m_motorRB.get(); motor && motor->isKinematic() == playing) motor->SetKinematic(!playing);
  if (!playing) {
    car->SetMoveInput({});
    return;
  }
  const Vector3 carPos = car->position();
  // The next waypoint once this one is reached; back where it came from at a dead end.
  if (Waypoint* w = m_currentWaypoint.get()) {
    Vector3 d = w->transform().position() - carPos;
    d.y = 0;
    if (d.magnitude() < m_arrivalDistance) {
      // At a dead end the previous waypoint is read before being overwritten: a car that came from
      // A to dead end B heads for A again, with B now the previous one. With neither available,
      // the current waypoint becomes null and the agent keeps its last destination.
      Waypoint* next = w->GetNextRandomWaypoint();
      if (!next) next = m_previousWaypoint.get();
      m_previousWaypoint = w;
      DriveTo(next);
    }
  }
  Vector3 toAgent = agent->transform().position() - carPos;
  toAgent.y = 0;
  m_targetDir = toAgent;
  // The agent waits for its car rather than running off on its own.
  agent->SetStopped(toAgent.magnitude() > m_leadDistance);
  // Within half a unit of the agent the angle to it is unreliable, so the car just drives straight
  // on.
  if (toAgent.sqrMagnitude() < 0.25f) {
    car->SetMoveInput({0, 1});
    return;
  }
  Vector3 fwd = car->forward();
  fwd.y = 0;
  // The cross product's y gives the side and the dot product tells front from back, so an agent
  // behind the car yields an angle near pi rather than near zero.
  float angle = std::atan2(Vector3::Cross(fwd, toAgent).y, Vector3::Dot(fwd, toAgent));  // radians, + = right
  // Steering is full from 0.6 radians, about 34 degrees. An angle of 0.3 gives 0.5, and an agent
  // behind gives full lock toward its side.
  float steer = std::clamp(angle / 0.6f, -1.0f, 1.0f);
  car->SetMoveInput({steer, 1});
}

}  // namespace Nubra
