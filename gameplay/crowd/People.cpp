/*
 * Moves a pedestrian between two states: walking, driven by the agent and animator, and lying as a
 * ragdoll, driven by rigid bodies. UpdatePeople steers the walker and starts Flee or Attack when
 * the car is close; a car's trigger contact leads through OnCarHit to SetState and then HitForce.
 * ResetToPos is the way back from either state: it restores the area mask, speed and flags, and
 * RefreshPos calls it for pedestrians too far from the car, dead or alive. The m_fleeing flag
 * serves both reactions and holds until that reset.
 */
#include "gameplay/crowd/People.h"

#include <nlohmann/json.hpp>

#include "gameplay/car/SphereCarController.h"
#include "gameplay/crowd/CrowdManager.h"
#include "gameplay/damage/OnTriggerAction.h"
#include "gameplay/damage/PlaySettings.h"
#include "gameplay/flow/GameFlowSeam.h"
#include "gameplay/flow/Level.h"
#include "gameplay/fx/FXManager.h"
#include "gameplay/roads/AvoidanceNearPlayer.h"
#include "platform/animation/Animator.h"
#include "platform/host/EventsFile.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/SceneObject.h"

namespace Nubra {

using namespace Platform;

namespace {
// The crowd's stored mode wins over the current settings, which serve only when there is no crowd.
bool ZombieMode() {
  CrowdManager* crowd = CrowdManager::Instance();
  return crowd ? crowd->zombie() : PlaySettings::zombie();
}
SphereCarController* PlayerCar() {
  CrowdManager* crowd = CrowdManager::Instance();
  return crowd ? crowd->player() : nullptr;
}
bool InGame() { return GameServices::Get().state() == GameState::InGame; }
// Turns the area's index into a mask bit, so index 3 gives 8. An unknown area gives 0, which
// leaves a mask unchanged when OR-ed in.
int TrafficBit() {
  const int area = NavMesh::GetAreaFromName("Traffic");
  return area >= 0 ? 1 << area : 0;
}
}  // namespace

Event<>& People::onPeopleDie() { return Level::onPeopleDie; }

// Reads the main body first, so a thrown ragdoll is located where it lies and not where its root
// object stayed.
Vector3 People::position() const {
  const RigidBody* rb = m_mainRb.get();
  return rb ? rb->transform().position() : transform().position();
}

void People::OnCreate() {
  if (RigidBody* rb = m_mainRb.get()) {
    m_bodyRest = rb->transform().localPosition();
    std::vector<RigidBody*> below;
    // Inactive bodies are included, and the search also returns the main body itself, which the
    // loop filters out. The poses are recorded here, before any throw can move the limbs.
    rb->sceneObject().GetComponentsInChildren(below, true);
    for (RigidBody* limb : below)
      if (limb != rb) m_limbs.push_back({limb, limb->transform().localPosition(), limb->transform().localRotation()});
  }
  if (NavMeshAgent* a = m_agent.get()) m_areaMask = a->areaMask();
  if (OnTriggerAction* t = m_trigger.get())
    m_triggerSub = Listen(t->onTriggerEnter, [this](Collider& other) { OnCarTriggerEnter(other); });
}

void People::OnStart() {
  const GameSettings& s = PlaySettings::Get();
  m_canRun = Random::Range(1, 100) <= s.probaRunPercent;
  m_runSpeed = float(Random::Range(s.minRunSpeed, s.maxRunSpeed));
  NavMeshAgent* a = m_agent.get();
  // Widened before it is saved to m_areaMask, so a zombie keeps the traffic area through every
  // reset. Flee widens the agent's mask alone, and ResetToPos undoes that.
  if (a && ZombieMode()) a->SetAreaMask(a->areaMask() | TrafficBit());
  if (a) m_areaMask = a->areaMask();
  // Placed by the crowd already: keep that place.
  if (m_placed) return;
  Vector3 p;
  RandomSpherePoint(Vector3::zero(), float(s.respawnRadius), p);
  ResetToPos(p);
}

// Picks a point in a flat disc, then snaps it to the mesh within the same radius again: with
// radius 10 the result can lie up to 20 from the centre. On failure the point is zeroed, so check
// the result before using it.
bool People::RandomSpherePoint(Vector3 centre, float radius, Vector3& point) const {
  const Vector2 c = Random::insideUnitCircle();
  const Vector3 source = centre + Vector3{c.x, 0, c.y} * radius;
  NavMeshHit hit;
  if (NavMesh::SamplePosition(source, hit, radius, m_areaMask)) {
    point = hit.position;
    return true;
  }
  point = Vector3::zero();
  return false;
}

void People::RefreshPos() {
  SphereCarController* car = PlayerCar();
  if (!car) return;
  const GameSettings& s = PlaySettings::Get();
  // Measured from a point ahead of the car, so pedestrians left behind fall out of range first and
  // reappear where the player is heading.
  const Vector3 centre = car->position() + car->forward() * float(s.spawnAheadDistance);
  if (Vector3::Distance(centre, position()) <= float(s.respawnRadius)) return;
  Vector3 p;
  if (RandomSpherePoint(centre, float(s.spawnRadius), p)) ResetToPos(p);
}

void People::ResetToPos(Vector3 p) {
  m_placed = true;
  NavMeshAgent* a = m_agent.get();
  if (a) {
    a->SetAreaMask(m_areaMask);
    a->SetEnabled(true);
    a->Warp(p);
    a->SetSpeed(1.0f);
  } else {
    transform().SetPosition(p);
  }
  m_fleeing = false;
  m_alive = true;
  SetState(State::Animation);
  // Has to come last: it needs the agent enabled and on the mesh, and it centres on position(),
  // which reads the main body that SetState has just put back at rest.
  RandomDestination();
}

void People::SetState(State state) {
  Animator* anim = m_animator.get();
  if (state == State::Animation && anim) {
    anim->Rebind();
    anim->SetBool("Zombie", ZombieMode());
    anim->transform().SetLocalPositionAndRotation(Vector3::zero(), Quaternion::identity());
  }
  m_state = state;
  SetKinematic(state == State::Animation);
  const bool animated = state == State::Animation;
  if (anim) {
    anim->SetEnabled(animated);
    // The figure shows through the ragdoll's own parts while it lies there.
    anim->sceneObject().SetActive(animated);
  }
  if (NavMeshAgent* a = m_agent.get()) a->SetEnabled(animated);
  if (Collider* c = m_carCollider.get()) c->SetEnabled(animated);
}

// Switches the main body's whole object off or on; no kinematic flag is touched.
void People::SetKinematic(bool kinematic) {
  RigidBody* rb = m_mainRb.get();
  if (!rb) return;
  SceneObject& body = rb->sceneObject();
  // Falls from where the figure stands, limbs in their places, and comes back there when it
  // is put back to life.
  body.transform().SetLocalPositionAndRotation(m_bodyRest, Quaternion::identity());
  for (const Limb& limb : m_limbs)
    if (RigidBody* part = limb.body.get()) part->transform().SetLocalPositionAndRotation(limb.position, limb.rotation);
  body.SetActive(!kinematic);
  if (kinematic) return;
  // Clears motion left from an earlier fall. The main body's linear velocity is not cleared here;
  // after a car hit HitForce sets it.
  rb->SetAngularVelocity(Vector3::zero());
  for (const Limb& limb : m_limbs)
    if (RigidBody* part = limb.body.get()) {
      part->SetVelocity(Vector3::zero());
      part->SetAngularVelocity(Vector3::zero());
    }
}

void People::UpdatePeople() {
  if (m_state != State::Animation) return;
  // Placed before the ground under it had its navigation mesh: placed again near the car.
  if (NavMeshAgent* a = m_agent.get(); a && a->enabled() && !a->isOnNavMesh()) {
    if (SphereCarController* car = PlayerCar()) {
      Vector3 p;
      if (RandomSpherePoint(car->position(), float(PlaySettings::Get().spawnRadius), p)) ResetToPos(p);
    }
    // Off the mesh there is no path to follow, so the walking logic waits for a later call even if
    // no new place was found.
    return;
  }
  UpdateAnimation();
}

void People::UpdateAnimation() {
  NavMeshAgent* a = m_agent.get();
  if (!a) return;
  if (Animator* anim = m_animator.get()) anim->SetFloat("Speed", a->velocity().magnitude());
  if (a->isOnNavMesh() && a->speed() != 0 && a->remainingDistance() <= 1.0f) RandomDestination();
  SphereCarController* car = PlayerCar();
  if (!car) return;
  const float toCar = Vector3::Distance(position(), car->position());
  a->SetAvoidance(AvoidanceAt(toCar));
  // A pedestrian that has already reacted stops here, so Flee or Attack starts once per life.
  if (!m_canRun || m_fleeing || !GameServices::Get().levelWasStarted()) return;
  if (toCar < float(PlaySettings::Get().carDetectionDistance)) {
    if (ZombieMode())
      Attack();
    else
      Flee();
  }
}

void People::RandomDestination() { RandomDestination(position()); }

void People::RandomDestination(Vector3 centre) {
  NavMeshAgent* a = m_agent.get();
  if (!a || !a->enabled() || !a->isOnNavMesh()) return;
  Vector3 p;
  if (RandomSpherePoint(centre, float(PlaySettings::Get().spawnRadius), p)) a->SetDestination(p);
}

void People::Flee() {
  if (m_state != State::Animation || m_fleeing) return;
  m_fleeing = true;
  NavMeshAgent* a = m_agent.get();
  if (a) {
    a->SetAreaMask(a->areaMask() | TrafficBit());
    a->SetSpeed(m_runSpeed);
  }
  SphereCarController* car = PlayerCar();
  Vector3 away = car ? position() - car->position() : transform().forward();
  away = away.normalized();
  // With the car at the origin, the pedestrian at (3, 0, 4) and a distance of 50, away is (0.6, 0,
  // 0.8) and the search centres on (33, 0, 44). The destination is still random around that
  // centre.
  RandomDestination(position() + away * float(PlaySettings::Get().spawnAheadDistance));
}

void People::Attack() {
  if (m_state != State::Animation || m_fleeing) return;
  m_fleeing = true;
  if (NavMeshAgent* a = m_agent.get()) a->SetSpeed(m_runSpeed);
  // A loop from an earlier life may still be in its wait when m_fleeing turns true again; without
  // the stop, two would run.
  if (m_attack) StopRoutine(m_attack);
  m_attack = StartRoutine(AttackCR());
}

// Aims at the moving car again every 0.1 seconds. After a knock-over the disabled agent is
// skipped, and the loop ends once ResetToPos clears m_fleeing.
Routine People::AttackCR() {
  while (m_fleeing) {
    NavMeshAgent* a = m_agent.get();
    SphereCarController* car = PlayerCar();
    if (a && car && a->enabled() && a->isOnNavMesh()) a->SetDestination(car->position());
    co_await Wait::Seconds(0.1);
  }
}

// Only cars knock pedestrians over: another pedestrian's ragdoll or a prop does not.
void People::OnCarTriggerEnter(Collider& other) {
  if (other.sceneObject().GetComponentInParent<SphereCarController>()) OnCarHit(other.sceneObject());
}

void People::OnCarHit(SceneObject& other) {
  if (!InGame() || !m_alive) return;
  // Cleared before anything is paid or raised, so further contacts with the same pedestrian return
  // at the check above.
  m_alive = false;
  const Vector3 at = position();
  GameServices& game = GameServices::Get();
  if (ZombieMode() && !m_bloodParticle.empty())
    game.Instantiate(m_bloodParticle, game.levelTransform(), transform().position(), Quaternion::identity());
  SphereCarController* car = other.GetComponentInParent<SphereCarController>();
  const bool byPlayer = car && car->sceneObject().CompareTag("Player");
  int paid = 0;
  if (byPlayer) {
    paid = int(game.GetCurrentUpgradeValue(UpgradeType::MoneyEarning));
    game.GainCurrency(paid, at, MoneyEarningType::Kill);
    if (FXManager* fx = FXManager::Instance()) fx->LaunchVibration(HapticTypes::LightImpact);
    onPeopleDie().Invoke();
  }
  // The record is built only when someone keeps it.
  if (EventsFile::IsOpen())
    EventsFile::Write("kill", {{"byPlayer", byPlayer},
                               {"by", car ? car->sceneObject().tag() : other.tag()},
                               {"object", other.name()},
                               {"paid", paid},
                               {"x", at.x},
                               {"z", at.z}});
  // Must precede HitForce: activating the ragdoll zeroes the limb velocities and would wipe out
  // their share of the throw.
  SetState(State::Ragdoll);
  HitForce(other);
  onRagdoll.Invoke(byPlayer, at);
}

void People::HitForce(SceneObject& other) {
  RigidBody* rb = m_mainRb.get();
  if (!rb) return;
  Vector3 d = position() - other.transform().position();
  // Flattened so that m_hitUp alone sets the lift; if both positions nearly coincide, the figure's
  // forward direction replaces the undefined one.
  d.y = 0;
  d = d.sqrMagnitude() > 1e-6f ? d.normalized() : transform().forward();
  const Vector3 v = d * m_hitForward + Vector3::up() * m_hitUp;
  if (m_limbs.empty()) {
    rb->SetVelocity(v);
    return;
  }
  // The main body's throw is shared at once with the limbs jointed to it, as stiff joints
  // would share it (its momentum kept): left to the joint solver, a body thrown a hundred
  // times faster than its limbs tears the figure apart for several steps.
  float mass = rb->mass(), total = rb->mass();
  for (const Limb& limb : m_limbs)
    if (RigidBody* part = limb.body.get()) total += part->mass();
  // A body of mass 10 with limbs totalling 30 gets a quarter: 120 forward and 60 up become 30 and
  // 15 for every part, and 10 × 120 equals 40 × 30.
  const Vector3 shared = v * (mass / total);
  rb->SetVelocity(shared);
  for (const Limb& limb : m_limbs)
    if (RigidBody* part = limb.body.get()) part->SetVelocity(shared);
}

// The trigger relay is a sibling component: stop listening before it goes.
void People::OnDestroy() { m_triggerSub.Reset(); }

}  // namespace Nubra
