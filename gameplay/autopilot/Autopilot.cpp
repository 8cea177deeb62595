/*
 * Drives a car by itself: hunts groups of people, flees police when its life is low, and otherwise
 * cruises ahead. OnPhysicsStep does the work on each physics step; ChooseTarget sets the mode and
 * m_target from time to time. A navigation agent runs ahead along the mesh toward m_target and the
 * car steers after it. The steering then passes through AvoidWallsAndWater before it reaches the
 * car. Idle mode doubles as the signal to plan afresh, so whatever interrupts driving sets it.
 */
#include "gameplay/autopilot/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "gameplay/car/HandlePlayerInput.h"
#include "gameplay/car/SphereCarController.h"
#include "gameplay/crowd/CrowdManager.h"
#include "gameplay/crowd/People.h"
#include "gameplay/damage/LifeHandler.h"
#include "gameplay/flow/GameFlowSeam.h"
#include "gameplay/flow/GameManager.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"

namespace Nubra {

using namespace Platform;

namespace {

// Drops the height, so distances and angles are measured on the ground plane.
Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }

// Turns about the vertical axis, positive to the right: (0, 0, 1) turned by 90 degrees gives (1,
// 0, 0).
Vector3 Turned(Vector3 dir, float degrees) {
  float r = degrees * 3.14159265f / 180.0f, c = std::cos(r), s = std::sin(r);
  return {dir.x * c + dir.z * s, 0, -dir.x * s + dir.z * c};
}

// The nearest point of the mesh, or `p` itself when none is near.
Vector3 OnMesh(Vector3 p, float within) {
  NavMeshHit hit;
  return NavMesh::SamplePosition(p, hit, within) ? hit.position : p;
}

}  // namespace

// Scores each person within huntRadius by how many people stand within groupRadius, themselves
// included. Five people 15 units straight ahead score 5 * 3 / 30 = 0.5, and the same group
// straight behind 5 * 1 / 30 = 0.17. Ties keep the earlier person. With nobody in range it returns
// false and leaves `chosen` untouched.
bool Autopilot::ChooseGroup(const std::vector<Vector3>& people, Vector3 carPos, Vector3 carForward, float huntRadius,
                            float groupRadius, Vector3& chosen) {
  const Vector3 fwd = Flat(carForward).normalized();
  float best = 0.0f;
  for (const Vector3& p : people) {
    Vector3 to = Flat(p - carPos);
    float d = to.magnitude();
    if (d > huntRadius) continue;
    int neighbours = 0;
    for (const Vector3& q : people)
      if (Flat(q - p).sqrMagnitude() <= groupRadius * groupRadius) ++neighbours;
    // Turning round costs time: a group off the nose scores less than one ahead.
    float ahead = d > 1e-3f ? Vector3::Dot(fwd, to / d) : 1.0f;
    float score = float(neighbours) * (2.0f + ahead) / (15.0f + d);
    if (score > best) {
      best = score;
      chosen = p;
    }
  }
  return best > 0.0f;
}

// Runs directly away from the average police position. With police at x = 10 and x = 20, the car
// at x = 0 and a distance of 40, the centre is 15 and the result x = -40.
Vector3 Autopilot::FleePoint(const std::vector<Vector3>& police, Vector3 carPos, float distance) {
  Vector3 centre;
  for (const Vector3& p : police) centre = centre + p;
  if (!police.empty()) centre = centre / float(police.size());
  Vector3 away = Flat(carPos - centre);
  // A car right at the centre has no direction to flee in, and normalizing a zero vector would
  // give none either, so a fixed one is used.
  if (away.sqrMagnitude() < 1e-4f) away = {0, 0, 1};
  return carPos + away.normalized() * distance;
}

float Autopilot::SteerToward(Vector3 from, Vector3 forward, Vector3 to) {
  Vector3 fwd = Flat(forward), d = Flat(to - from);
  if (d.sqrMagnitude() < 1e-4f || fwd.sqrMagnitude() < 1e-6f) return 0.0f;
  float angle = std::atan2(Vector3::Cross(fwd, d).y, Vector3::Dot(fwd, d));  // radians, + = right
  // Full lock from 0.5 radians, about 29 degrees; 0.25 radians gives half lock.
  return std::clamp(angle / 0.5f, -1.0f, 1.0f);
}

void Autopilot::OnCreate() {
  m_car = GetComponent<SphereCarController>();
  m_life = GetComponent<LifeHandler>();
  // Fills in the layers only when none were set, so a configured mask wins.
  if (m_obstacleLayers.value == 0) m_obstacleLayers = LayerMask::GetMask({"Default", "Props", "Blocks"});
  if (m_waterLayers.value == 0) m_waterLayers = LayerMask::GetMask({"Water"});
}

void Autopilot::OnEnable() {
  // The autopilot drives instead of the player's hand, not beside it.
  if (auto* hand = GetComponent<HandlePlayerInput>()) hand->SetEnabled(false);
  m_mode = Mode::Idle;
  m_untilRetarget = 0.0f;
}

void Autopilot::OnDisable() {
  // Clears the last command, which would otherwise stay on the car with nobody updating it.
  if (SphereCarController* car = m_car.get()) car->SetMoveInput({});
  if (NavMeshAgent* a = m_agent.get()) a->SetStopped(true);
}

void Autopilot::HandBack() {
  // Not from OnDisable: that also runs while the car is torn down with its level, and a
  // hand enabled then would join the frame step after it was freed.
  SetEnabled(false);
  if (auto* hand = GetComponent<HandlePlayerInput>()) hand->SetEnabled(true);
}

void Autopilot::OnDestroy() {
  // The agent is a separate object placed under the car's parent, so it does not go away with this
  // one.
  if (NavMeshAgent* a = m_agent.get()) Destroy(&a->sceneObject());
}

// Creates the agent on first use and afterwards only moves it back to the car. Without a template
// there is no agent, and the car steers straight for m_target.
void Autopilot::PlaceAgent() {
  SphereCarController* car = m_car.get();
  if (!car || m_agentTemplate.empty()) return;
  if (!m_agent) {
    SceneObject* o = GameServices::Get().Instantiate(m_agentTemplate, transform().parent(),
                                                     OnMesh(car->position(), 6.0f), Quaternion::identity());
    if (o) m_agent = o->GetComponent<NavMeshAgent>();
  }
  if (NavMeshAgent* a = m_agent.get()) {
    a->Warp(OnMesh(car->position(), 6.0f));
    a->SetDestination(m_target);
  }
}

// Needs a live m_car, which OnPhysicsStep checks first. Fleeing outranks hunting, and hunting
// outranks cruising.
void Autopilot::ChooseTarget() {
  SphereCarController* car = m_car.get();
  const Vector3 carPos = car->position();
  const Vector3 fwd = Flat(car->forward());
  ++m_targetsChosen;

  m_police.clear();
  const LifeHandler* life = m_life.get();
  // m_fleeLife is a share of full life: at 0.3, a car with 100 at most flees below 30. A maximum
  // of zero never counts as weak.
  const bool weak = life && life->currentMaxLife() > 0 && life->currentLife() < m_fleeLife * life->currentMaxLife();
  if (weak) {
    std::vector<SphereCarController*> cars;
    world().FindObjectsOfType(cars);
    for (SphereCarController* c : cars)
      if (c->kind() == CarKind::Police && c->position().y > -2.0f &&
          Flat(c->position() - carPos).magnitude() < m_fleeRadius)
        m_police.push_back(c->position());
  }
  // m_police is filled only for a weak car, so a healthy one ignores police however close they
  // are.
  if (!m_police.empty()) {
    m_mode = Mode::Flee;
    m_target = OnMesh(FleePoint(m_police, carPos, 40.0f), 12.0f);
  } else {
    m_people.clear();
    if (CrowdManager* crowd = CrowdManager::Instance())
      for (const Ref<People>& p : crowd->crowd())
        if (People* person = p.get(); person && person->alive() && person->isActiveAndEnabled())
          m_people.push_back(person->position());
    Vector3 group;
    if (ChooseGroup(m_people, carPos, fwd, m_huntRadius, m_groupRadius, group)) {
      m_mode = Mode::Hunt;
      m_target = group;
    } else {
      m_mode = Mode::Cruise;
      m_target = OnMesh(carPos + fwd.normalized() * 40.0f, 15.0f);
    }
  }
  // On the very first plan there is no agent yet; PlaceAgent then passes on the target itself.
  if (NavMeshAgent* a = m_agent.get()) a->SetDestination(m_target);
}

bool Autopilot::Clear(Vector3 from, Vector3 to) const {
  Vector3 d = Flat(to - from);
  float length = d.magnitude();
  // Avoids dividing by zero below.
  if (length < 1e-3f) return true;
  return !Physics::Raycast(from + Vector3{0, 0.7f, 0}, d / length, length, m_obstacleLayers);
}

float Autopilot::AvoidWallsAndWater(float steer) const {
  const SphereCarController* car = m_car.get();
  const Vector3 pos = car->position() + Vector3{0, 0.7f, 0};
  const Vector3 fwd = Flat(car->forward()).normalized();
  // Looks further ahead at speed: 6 units at rest, 11 at speed 10, and 18 from speed 24 up.
  const float reach = std::clamp(6.0f + std::fabs(car->currentSpeed) * 0.5f, 6.0f, 18.0f);
  auto freeAlong = [&](Vector3 dir) {
    RaycastHit hit;
    return Physics::Raycast(pos, dir, hit, reach, m_obstacleLayers) ? hit.distance : reach;
  };
  // Tests two spheres, 5 and 10 units along `dir`. Triggers are included, so water made of trigger
  // volumes is found, by layer or by tag.
  auto wet = [&](Vector3 dir) {
    Collider* found[4];
    for (float along : {5.0f, 10.0f}) {
      int n = Physics::OverlapSphereNonAlloc(pos + dir * along, 2.5f, found, 4, LayerMask::Everything(),
                                             QueryTriggers::Collide);
      for (int i = 0; i < n; ++i)
        if (found[i]->sceneObject().layer() >= 0 &&
            ((m_waterLayers.value >> uint32_t(found[i]->sceneObject().layer())) & 1u ||
             found[i]->sceneObject().tag() == "Water"))
          return true;
    }
    return false;
  };
  const Vector3 left = Turned(fwd, -30.0f), right = Turned(fwd, 30.0f);
  // Water comes before walls. The car turns right unless only the left side is dry.
  if (wet(fwd)) return wet(right) && !wet(left) ? -1.0f : 1.0f;
  float ahead = freeAlong(fwd), l = freeAlong(left), r = freeAlong(right);
  // At speed 10 the reach is 11, so a wall nearer than 6.6 units forces a full turn and overrides
  // the wanted steering.
  if (ahead < reach * 0.6f) return r >= l ? 1.0f : -1.0f;  // a wall ahead: turn to the open side
  if (l < reach * 0.5f) steer += 0.5f;                     // shaving a wall: ease off it
  if (r < reach * 0.5f) steer -= 0.5f;
  return std::clamp(steer, -1.0f, 1.0f);
}

void Autopilot::OnPhysicsStep() {
  SphereCarController* car = m_car.get();
  if (!car) return;
  GameManager* gm = GameManager::Instance();
  // Outside play the mode falls back to Idle, which makes the first step of renewed play choose a
  // new target and bring the agent back to the car.
  if (!gm || gm->gameState() != GameState::InGame || !car->canMove) {
    m_mode = Mode::Idle;
    m_slowFor = 0.0f;
    car->SetMoveInput({});
    if (NavMeshAgent* a = m_agent.get()) a->SetStopped(true);
    return;
  }
  const float dt = Time::fixedDeltaTime();
  const Vector3 carPos = car->position();
  const Vector3 fwd = Flat(car->forward());
  if (m_mode == Mode::Idle) {
    // Play has (re)started: plan from where the car is now.
    m_untilRetarget = 0.0f;
    m_slowFor = -2.0f;  // the car sets off from standing: not stuck yet
    ChooseTarget();
    PlaceAgent();
  }

  if (m_unstickFor > 0.0f) {
    // Backing off: straight at first (the car reverses only from a nearly straight pull),
    // then with the nose swinging toward where it wants to go.
    m_unstickFor -= dt;
    bool straight = m_unstickFor > m_unstickSeconds - 0.2f;
    car->SetMoveInput({straight ? 0.0f : -m_unstickSide, -1.0f});
    if (m_unstickFor <= 0.0f) {
      // Idle makes the next step plan again from the place the car backed off to.
      m_mode = Mode::Idle;
      m_slowFor = -1.0f;
    }
    return;
  }
  // Counts time spent below speed 1.5. Moving faster cuts the count to zero but keeps a negative
  // head start, so after setting off the car has 2 extra seconds before it counts as stuck.
  m_slowFor = std::fabs(car->currentSpeed) < 1.5f ? m_slowFor + dt : std::min(m_slowFor, 0.0f);
  if (m_slowFor > m_stuckSeconds) {
    m_mode = Mode::Unstick;
    m_unstickFor = m_unstickSeconds;
    // Remembers which side the target is on; a target dead ahead counts as right. Backing off
    // steers the opposite way, since reversing swings the nose against the wheel.
    m_unstickSide = SteerToward(carPos, fwd, m_target) >= 0 ? 1.0f : -1.0f;
    return;
  }

  m_untilRetarget -= dt;
  if (m_untilRetarget <= 0.0f) {
    m_untilRetarget = m_retargetSeconds;
    ChooseTarget();
  }

  Vector3 aim = m_target;
  if (NavMeshAgent* a = m_agent.get(); a && a->isOnNavMesh()) {
    Vector3 toAgent = Flat(a->transform().position() - carPos);
    if (toAgent.magnitude() > m_leadDistance * 2.5f) {
      PlaceAgent();  // left behind (the car was thrown, or took a short cut)
      toAgent = Flat(a->transform().position() - carPos);
    }
    // The agent waits once it is too far ahead. With a lead distance of 8 it stops beyond 8 units
    // and is brought back to the car beyond 20.
    a->SetStopped(toAgent.magnitude() > m_leadDistance);
    // An agent nearly on top of the car gives no useful direction, so the aim stays on the target.
    if (toAgent.magnitude() > 2.0f) aim = a->transform().position();
  }
  const float toTarget = Flat(m_target - carPos).magnitude();
  // Close in with a clear line, the car leaves the agent's path and heads straight for the group.
  if (m_mode == Mode::Hunt && toTarget < m_directRange && Clear(carPos, m_target)) aim = m_target;
  if (m_mode == Mode::Hunt && toTarget < 2.5f) m_untilRetarget = 0.0f;  // there: pick the next group

  // Avoidance comes last so that it can overrule whatever aim was chosen above.
  float steer = AvoidWallsAndWater(SteerToward(carPos, fwd, aim));
  // A sharp turn close by is taken slower, so the car does not circle round its target.
  float push = std::fabs(steer) > 0.9f && toTarget < 10.0f ? 0.6f : 1.0f;
  car->SetMoveInput({steer, push});
}

}  // namespace Nubra
