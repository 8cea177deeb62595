#include "gameplay/police/PoliceCarAgent.h"

#include <algorithm>
#include <cmath>

#include "gameplay/car/SphereCarController.h"
#include "gameplay/damage/PlaySettings.h"
#include "gameplay/flow/GameFlowSeam.h"
#include "gameplay/flow/GameManager.h"
#include "gameplay/police/PoliceCarFollower.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"

namespace Nubra {

using namespace Platform;

float PoliceCarAgent::AgentSpeedFor(float topSpeed, float minSpeed, float maxSpeed, float minForRatio,
                                    float maxForRatio) {
  const float span = maxForRatio - minForRatio;
  // With speeds from 10 to 20 and a ratio range from 50 to 100, a top speed of 72 gives 0.44, then
  // 4.4, rounded to 4, so 14. An empty ratio range gives a ratio of 1.
  const float ratio = span != 0 ? std::clamp((topSpeed - minForRatio) / span, 0.0f, 1.0f) : 1.0f;
  return minSpeed + std::nearbyint(ratio * (maxSpeed - minSpeed));
}

void PoliceCarAgent::OnCreate() {
  m_agent = GetComponent<NavMeshAgent>();
  if (!m_target)
    if (SceneObject* p = GameServices::Get().playerCar()) m_target = p->GetComponent<SphereCarController>();
  NavMeshAgent* a = m_agent.get();
  SphereCarController* target = m_target.get();
  if (a && target && a->isOnNavMesh()) a->SetDestination(target->position());
  if (a && target && target->carModel()) {
    const GameSettings& s = PlaySettings::Get();
    a->SetSpeed(AgentSpeedFor(target->carModel()->m_maxSpeed, s.copsAgentInitialMinSpeed, s.copsAgentInitialMaxSpeed,
                              s.minSpeedForRatio, s.maxSpeedForRatio));
  }
  m_endSub = Listen(GameManager::onLevelEnd, [this](bool won) { OnLevelEnd(won); });
  m_reviveSub = Listen(GameManager::onRevive, [this] { OnRevive(); });
}

void PoliceCarAgent::Init(PoliceCarFollower* follower) {
  m_follower = follower;
  m_offset = Random::insideUnitSphere() * 7.0f;
}

void PoliceCarAgent::OnFrame() {
  NavMeshAgent* a = m_agent.get();
  if (!a || !a->enabled() || !a->isOnNavMesh() || GameServices::Get().state() != GameState::InGame) return;
  PoliceCarFollower* f = m_follower.get();
  // Out of sight it runs at full speed to catch up.
  if (f && !f->isVisible()) a->SetSpeed(PlaySettings::Get().copsAgentInitialMaxSpeed);
  if (m_target) ChaseTarget();
}

void PoliceCarAgent::ChaseTarget() {
  SphereCarController* target = m_target.get();
  NavMeshAgent* a = m_agent.get();
  if (!target || !a) return;
  const float lead = target->maxSpeed > 0 ? std::clamp(target->currentSpeed / target->maxSpeed, 0.0f, 1.0f) : 0.0f;
  const Vector3 chase = target->position() + target->forward() * (m_maxTargetForward * lead) + m_offset;
  NavMeshHit hit;
  // What remains of the way planned so far: a destination just set is only planned in the
  // next navigation step, and till then its distance is unknown (infinite), which would
  // keep the car from ever counting as at the chase point.
  const float remaining = a->remainingDistance();
  a->SetDestination(NavMesh::SamplePosition(chase, hit, 6.0f, a->areaMask()) ? hit.position : target->position());
  m_hasReachTarget = remaining < 3.0f;
  PoliceCarFollower* f = m_follower.get();
  if (remaining < 3.0f && f) {
    const float toCar = Vector3::Distance(transform().position(), f->transform().position());
    if (toCar <= 3.0f)
      m_offset = Random::insideUnitSphere() * 7.0f;
    else
      m_timer += Time::deltaTime();
  } else {
    m_timer = 0.0f;
  }
  // Waiting for a car that lags behind: back onto the car.
  if (m_timer > 2.5f && f) {
    a->Warp(f->transform().position());
    m_timer = 0.0f;
  }
}

void PoliceCarAgent::OnLevelEnd(bool) {
  NavMeshAgent* a = m_agent.get();
  if (!a) return;
  m_savedSpeed = a->speed();
  m_hasSavedSpeed = true;
  a->SetSpeed(0.0f);
}

// Only a speed saved at the level's end comes back: an agent made after it keeps its own.
void PoliceCarAgent::OnRevive() {
  NavMeshAgent* a = m_agent.get();
  if (!a || !m_hasSavedSpeed) return;
  a->SetSpeed(m_savedSpeed);
  m_hasSavedSpeed = false;
}

}  // namespace Nubra
