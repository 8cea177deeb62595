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

// The heading of `d` off `forward`, both flat: degrees, + = right, 0 for no direction.
float HeadingOff(Vector3 forward, Vector3 d) {
  return d.sqrMagnitude() > 1e-4f
             ? std::atan2(Vector3::Cross(forward, d).y, Vector3::Dot(forward, d)) * 180.0f / 3.14159265f
             : 0.0f;
}

// The nearest point of the mesh's `areas`, or `p` itself when none is near.
Vector3 OnMesh(Vector3 p, float within, int areas) {
  NavMeshHit hit;
  return NavMesh::SamplePosition(p, hit, within, areas) ? hit.position : p;
}

// The fan's headings off the nose: dense ahead, where the car goes, sparse to the sides.
constexpr float kFan[] = {-90, -65, -45, -30, -20, -10, 0, 10, 20, 30, 45, 65, 90};
constexpr float kHalfWidth = 0.9f;   // the car's, with a little room
constexpr float kHalfLength = 1.7f;  // centre to bumper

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

bool Autopilot::Reachable(std::span<const Probe> probes, float degrees, float radius) {
  constexpr float kRoom = 1.5f;  // beside the car's own half width, already in the probes
  for (const Probe& p : probes) {
    if (p.degrees * degrees < 0.0f || std::fabs(p.degrees) > std::fabs(degrees) * 0.5f + 1e-3f) continue;
    float crossing = 2.0f * radius * std::sin(std::fabs(p.degrees) * 3.14159265f / 180.0f);
    if (p.free < crossing + kRoom) return false;
  }
  return true;
}

int Autopilot::ChooseHeading(std::span<const Probe> probes, float wanted, float need, float radius) {
  int best = -1;
  for (int i = 0; i < int(probes.size()); ++i) {
    const Probe& p = probes[size_t(i)];
    if (p.free < need || !Reachable(probes, p.degrees, radius)) continue;
    if (best < 0) {
      best = i;
      continue;
    }
    float off = std::fabs(p.degrees - wanted), bestOff = std::fabs(probes[size_t(best)].degrees - wanted);
    if (off < bestOff - 1e-3f || (off < bestOff + 1e-3f && p.free > probes[size_t(best)].free)) best = i;
  }
  return best;
}

int Autopilot::roadMask() const {
  int area = NavMesh::GetAreaFromName(m_roadArea);
  return area >= 0 ? 1 << area : NavMesh::AllAreas;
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

void Autopilot::PlaceAgent() {
  SphereCarController* car = m_car.get();
  if (!car || m_agentTemplate.empty()) return;
  const int roads = roadMask();
  // From a pavement or a lawn the agent starts on the nearest road.
  const Vector3 start = OnMesh(car->position(), 15.0f, roads);
  if (!m_agent) {
    SceneObject* o =
        GameServices::Get().Instantiate(m_agentTemplate, transform().parent(), start, Quaternion::identity());
    if (o) m_agent = o->GetComponent<NavMeshAgent>();
    if (NavMeshAgent* a = m_agent.get()) a->SetAreaMask(roads);
  }
  if (NavMeshAgent* a = m_agent.get()) {
    a->Warp(start);
    a->SetDestination(OnMesh(m_target, 15.0f, roads));
  }
}

void Autopilot::ChooseTarget() {
  SphereCarController* car = m_car.get();
  const Vector3 carPos = car->position();
  const Vector3 fwd = Flat(car->forward());
  ++m_targetsChosen;

  m_police.clear();
  const LifeHandler* life = m_life.get();
  const bool weak = life && life->currentMaxLife() > 0 && life->currentLife() < m_fleeLife * life->currentMaxLife();
  if (weak) {
    std::vector<SphereCarController*> cars;
    world().FindObjectsOfType(cars);
    for (SphereCarController* c : cars)
      if (c->kind() == CarKind::Police && c->position().y > -2.0f &&
          Flat(c->position() - carPos).magnitude() < m_fleeRadius)
        m_police.push_back(c->position());
  }
  const int roads = roadMask();
  const Vector3 was = m_target;
  if (!m_police.empty()) {
    m_mode = Mode::Flee;
    m_target = OnMesh(FleePoint(m_police, carPos, 40.0f), 12.0f, roads);
  } else {
    m_people.clear();
    m_reachable.clear();
    const bool leaving = m_clock < m_leftUntil;
    if (CrowdManager* crowd = CrowdManager::Instance())
      for (const Ref<People>& p : crowd->crowd())
        if (People* person = p.get(); person && person->alive() && person->isActiveAndEnabled()) {
          const Vector3 at = person->position();
          // Those about a group given up are out of reach for now (behind a building, in a yard).
          if (leaving && Flat(at - m_leftTarget).magnitude() < m_groupRadius * 1.5f) continue;
          if (Flat(at - carPos).magnitude() > m_huntRadius) continue;
          m_people.push_back(at);
          // The car keeps to the roads, where it can turn: on the road, or at the
          // pavement's edge, a pedestrian is within its easy reach.
          NavMeshHit road;
          if (NavMesh::SamplePosition(at, road, m_reachFromRoad, roads) &&
              Flat(road.position - at).magnitude() < m_reachFromRoad)
            m_reachable.push_back(at);
        }
    Vector3 group;
    // Out of reach all of them: driving by still sends them running, onto the road too.
    if (ChooseGroup(m_reachable, carPos, fwd, m_huntRadius, m_groupRadius, group) ||
        ChooseGroup(m_people, carPos, fwd, m_huntRadius, m_groupRadius, group)) {
      m_mode = Mode::Hunt;
      m_target = group;
    } else {
      m_mode = Mode::Cruise;
      m_target = OnMesh(carPos + fwd.normalized() * 40.0f, 15.0f, roads);
    }
  }
  // Time after the same group (it walks: the same within its radius) counts toward giving it up.
  if (m_mode != Mode::Hunt || Flat(m_target - was).magnitude() > m_groupRadius) {
    m_onTargetFor = 0.0f;
    m_backOutsOnTarget = 0;
  }
  // The agent walks the roads: it heads for the road nearest the group, the car does the rest.
  if (NavMeshAgent* a = m_agent.get()) a->SetDestination(OnMesh(m_target, 15.0f, roads));
}

bool Autopilot::Clear(Vector3 from, Vector3 to) const {
  Vector3 d = Flat(to - from);
  float length = d.magnitude();
  if (length < 1e-3f) return true;
  return FreeAlong(d / length, length) >= length;
}

float Autopilot::FreeAlong(Vector3 dir, float reach) const {
  // Three rays, the car's middle and its two sides, from its bumper: a gap narrower than
  // the car is no way through. The car's own wheels are not in the way. Kerbs are not
  // walls: the car rides up them (held at one, slowly, it backs out as from a wall).
  const SphereCarController* car = m_car.get();
  const Vector3 side = Vector3{dir.z, 0, -dir.x} * kHalfWidth;
  const Vector3 nose = car->position() + Vector3{0, 0.7f, 0} + dir * kHalfLength;
  float free = reach;
  for (Vector3 from : {nose, nose + side, nose - side}) {
    Physics::RaycastAll(from, dir, m_hits, free, m_obstacleLayers);
    for (const RaycastHit& hit : m_hits)
      if (hit.collider->sceneObject().GetComponentInParent<SphereCarController>() != car) {
        free = std::min(free, hit.distance);
        break;
      }
  }
  return free;
}

bool Autopilot::Wet(Vector3 from, Vector3 dir) const {
  Collider* found[4];
  for (float along : {5.0f, 10.0f}) {
    int n = Physics::OverlapSphereNonAlloc(from + dir * along, 2.5f, found, 4, LayerMask::Everything(),
                                           QueryTriggers::Collide);
    for (int i = 0; i < n; ++i)
      if (m_waterLayers.Contains(found[i]->sceneObject().layer()) || found[i]->sceneObject().tag() == "Water")
        return true;
  }
  return false;
}

void Autopilot::CastFan(float reach) {
  const Vector3 fwd = Flat(m_car->forward()).normalized();
  const Vector3 pos = m_car->position() + Vector3{0, 0.7f, 0};
  m_fan.clear();
  for (float degrees : kFan) {
    Vector3 dir = Turned(fwd, degrees);
    // Water counts as a wall a few metres off: the car must not drive in.
    float free = std::fabs(degrees) <= 30.0f && Wet(pos, dir) ? 3.0f : FreeAlong(dir, reach);
    m_fan.push_back({degrees, free});
  }
}

float Autopilot::Steer(Vector3 aim, float toAim) {
  SphereCarController* car = m_car.get();
  const Vector3 carPos = car->position();
  const Vector3 fwd = Flat(car->forward());
  const float speed = std::max(car->currentSpeed, 0.0f);
  CastFan(m_probeReach);
  const float wanted = HeadingOff(fwd, Flat(aim - carPos));
  // The way straight at the aim is one more candidate, so the car does not snake round it.
  if (std::fabs(wanted) < 90.0f) m_fan.push_back({wanted, FreeAlong(Turned(fwd.normalized(), wanted), m_probeReach)});
  // The car always drives: a heading is open when the car, at its speed, has time to turn
  // on it before the wall, and can get round to it; an aim nearer than that (a group on
  // the pavement) needs less.
  auto need = [&](float v) { return std::min(std::clamp(v * m_lookSeconds, 4.0f, m_probeReach * 0.8f), toAim + 2.0f); };
  auto radius = [&](float v) { return std::max(v, 3.0f) * m_turnSeconds; };
  const int now = ChooseHeading(m_fan, wanted, need(speed), radius(speed));
  const int slow = ChooseHeading(m_fan, wanted, need(m_cornerSpeed), radius(m_cornerSpeed));
  auto off = [&](int i) { return i < 0 ? 360.0f : std::fabs(m_fan[size_t(i)].degrees - wanted); };
  // Braking is backing: a turn it cannot take at this speed, but could slower, is braked for.
  if (speed > m_cornerSpeed && slow >= 0 && off(slow) + 25.0f < off(now)) m_braking = true;
  if (speed <= m_cornerSpeed || (slow >= 0 && off(slow) + 25.0f >= off(now) && now >= 0)) m_braking = false;
  const int chosen = m_braking ? slow : now;
  if (chosen < 0 && slow < 0) {
    // Nothing open even slowly: back out (the first of it brakes), as a three-point turn.
    StartBackingOut(aim);
    return 0.0f;
  }
  if (chosen < 0) return 0.0f;
  return std::clamp(m_fan[size_t(chosen)].degrees / 28.0f, -1.0f, 1.0f);
}

void Autopilot::StartBackingOut(Vector3 aim) {
  // Stuck after the same group a second time: it is out of reach from here.
  if (m_mode == Mode::Hunt && ++m_backOutsOnTarget >= 2) m_onTargetFor = m_giveUpSeconds + 1.0f;
  m_mode = Mode::Unstick;
  m_braking = false;
  m_unstickFor = m_unstickSeconds;
  m_backedFor = 0.0f;
  // The nose swings (the wheel's torque turns the car the same way backing as going) to
  // the open heading nearest the aim, found with little room needed.
  SphereCarController* car = m_car.get();
  CastFan(m_probeReach);
  const float wanted = HeadingOff(Flat(car->forward()), Flat(aim - car->position()));
  int chosen = ChooseHeading(m_fan, wanted, 10.0f, 0.0f);
  if (chosen < 0)
    chosen = int(
        std::max_element(m_fan.begin(), m_fan.end(), [](const Probe& a, const Probe& b) { return a.free < b.free; }) -
        m_fan.begin());
  float degrees = m_fan[size_t(chosen)].degrees;
  m_unstickSide = degrees > 0.0f || (degrees == 0.0f && wanted >= 0.0f) ? 1.0f : -1.0f;
}

void Autopilot::BackOut(float dt) {
  SphereCarController* car = m_car.get();
  m_unstickFor -= dt;
  m_backedFor += dt;
  // Straight at first (the car takes reverse only from a nearly straight pull down), then
  // with the nose swinging; until the nose points at open road, the tail meets something,
  // or the time is up.
  const bool engaging = m_backedFor < 0.25f;
  car->SetMoveInput({engaging ? 0.0f : m_unstickSide, -1.0f});
  if (engaging) return;
  const Vector3 fwd = Flat(car->forward()).normalized();
  RaycastHit hit;
  const Vector3 tail = car->position() + Vector3{0, 0.7f, 0} - fwd * kHalfLength;
  const bool tailBlocked = Physics::Raycast(tail, fwd * -1.0f, hit, 1.0f, m_obstacleLayers);
  const bool open = m_backedFor > 0.6f && FreeAlong(fwd, m_probeReach) >= 12.0f;
  if (open || tailBlocked || m_unstickFor <= 0.0f) {
    m_unstickFor = 0.0f;
    m_mode = Mode::Idle;
    m_slowFor = -1.0f;  // it sets off from standing again: not stuck yet
  }
}

void Autopilot::OnPhysicsStep() {
  SphereCarController* car = m_car.get();
  if (!car) return;
  GameManager* gm = GameManager::Instance();
  if (!gm || gm->gameState() != GameState::InGame || !car->canMove) {
    m_mode = Mode::Idle;
    m_slowFor = -1.5f;
    m_unstickFor = 0.0f;
    car->SetMoveInput({});
    if (NavMeshAgent* a = m_agent.get()) a->SetStopped(true);
    return;
  }
  const float dt = Time::fixedDeltaTime();
  m_clock += dt;
  const Vector3 carPos = car->position();
  if (m_unstickFor > 0.0f) {
    BackOut(dt);
    return;
  }
  if (m_mode == Mode::Idle || m_mode == Mode::Unstick) {
    // Play has (re)started, or the car has backed out: plan from where it is now.
    m_untilRetarget = 0.0f;
    ChooseTarget();
    PlaceAgent();
  }

  m_slowFor = std::fabs(car->currentSpeed) < 2.5f ? m_slowFor + dt : std::min(m_slowFor, 0.0f);
  if (m_slowFor > m_stuckSeconds) {
    m_slowFor = 0.0f;
    StartBackingOut(m_target);
    return;
  }

  m_onTargetFor += dt;
  if (m_mode == Mode::Hunt && m_onTargetFor > m_giveUpSeconds) {
    // Not got at in all this time: leave this group for a while and hunt another.
    m_leftTarget = m_target;
    m_leftUntil = m_clock + 20.0f;
    m_untilRetarget = 0.0f;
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
    a->SetStopped(toAgent.magnitude() > m_leadDistance);
    if (toAgent.magnitude() > 2.0f) aim = a->transform().position();
  }
  const float toTarget = Flat(m_target - carPos).magnitude();
  if (m_mode == Mode::Hunt && toTarget < m_directRange && Clear(carPos, m_target)) aim = m_target;
  if (m_mode == Mode::Hunt && toTarget < 2.5f) m_untilRetarget = 0.0f;  // there: pick the next group

  const float toAim = Flat(aim - carPos).magnitude();
  float steer = Steer(aim, toAim);
  if (m_unstickFor > 0.0f) return;  // the way ahead is shut: backing out from the next step
  if (m_braking) {
    // The car takes reverse only from a nearly straight pull down; once in it, it may steer.
    car->SetMoveInput({car->moveForward < 0 ? steer : 0.0f, -1.0f});
  } else {
    car->SetMoveInput({steer, 1.0f});
  }
}

}  // namespace Nubra
