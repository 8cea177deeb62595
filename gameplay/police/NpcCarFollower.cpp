/*
 * Keeps traffic cars to the pace of the agents they follow and halts those agents between the
 * level's end and a revive. NpcCarFollower leaves the driving to AgentFollower and adds its own
 * part after it: a skin and full life on placing, a speed cap in the physics step. It also puts an
 * NpcCarAgent on its agent, which saves the speed at the level's end for OnRevive to give back
 * once.
 */
#include "gameplay/police/NpcCarFollower.h"

#include "gameplay/car/SphereCarController.h"
#include "gameplay/damage/LifeHandler.h"
#include "gameplay/damage/PlaySettings.h"
#include "gameplay/flow/GameFlowSeam.h"
#include "gameplay/flow/GameManager.h"
#include "gameplay/roads/SpawnPoint.h"
#include "gameplay/roads/Waypoint.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/RigidBody.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/SceneObject.h"

namespace Nubra {

using namespace Platform;

void NpcCarAgent::OnCreate() {
  m_endSub = Listen(GameManager::onLevelEnd, [this](bool won) { OnLevelEnd(won); });
  m_reviveSub = Listen(GameManager::onRevive, [this] { OnRevive(); });
}

void NpcCarAgent::OnLevelEnd(bool) {
  NavMeshAgent* a = GetComponent<NavMeshAgent>();
  if (!a) return;
  m_savedSpeed = a->speed();
  m_hasSavedSpeed = true;
  a->SetSpeed(0.0f);
}

// Only a speed saved at the level's end comes back: an agent made after it keeps its own.
void NpcCarAgent::OnRevive() {
  NavMeshAgent* a = GetComponent<NavMeshAgent>();
  if (!a || !m_hasSavedSpeed) return;
  a->SetSpeed(m_savedSpeed);
  m_hasSavedSpeed = false;
}

void NpcCarFollower::OnCreate() {
  // The base has to run first, as it creates the agent; an NpcCarAgent already on it is kept.
  AgentFollower::OnCreate();
  if (NavMeshAgent* a = agent(); a && !a->GetComponent<NpcCarAgent>()) a->sceneObject().AddComponent<NpcCarAgent>();
}

void NpcCarFollower::MoveToVoid() {
  AgentFollower::MoveToVoid();
  m_startingWaypoint.reset();
}

void NpcCarFollower::ResetToNewSpawnPoint(SpawnPoint& spawner) {
  AgentFollower::ResetToNewSpawnPoint(spawner);
  m_startingWaypoint = spawner.StartingWaypoint();
  SphereCarController* car = carController();
  const auto& skins = PlaySettings::NpcCarSkins(PlaySettings::zombie());
  if (car && !skins.empty()) car->UpdateCarModel(skins[size_t(Random::Range(0, int(skins.size())))]);
  if (car) car->canMove = true;
  if (LifeHandler* life = GetComponent<LifeHandler>()) life->SetCurrentLife(life->defaultMaxLife);
}

void NpcCarFollower::OnPhysicsStep() {
  AgentFollower::OnPhysicsStep();
  NavMeshAgent* a = agent();
  RigidBody* motor = m_motorRB.get();
  SphereCarController* car = carController();
  // An agent that waits for its car has little speed to cap by, and such a cap would hold back the
  // very car that has to catch up.
  if (m_isInVoid || !a || !motor || !car || !car->canMove || a->isStopped() || motor->isKinematic()) return;
  if (GameServices::Get().state() != GameState::InGame) return;
  // Along the ground only: the cap never holds a car up in the air.
  const Vector3 v = motor->velocity();
  // At an agent speed of 3, a ground velocity of (3, 4) has length 5 and comes down to (1.8, 2.4).
  const Vector3 flat = Vector3::ClampMagnitude({v.x, 0, v.z}, SpeedCap(a->velocity().magnitude()));
  motor->SetVelocity({flat.x, v.y, flat.z});
}

}  // namespace Nubra
