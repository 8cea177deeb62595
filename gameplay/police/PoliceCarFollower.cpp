/*
 * Runs one police car from placement to parking. In play, each physics step tests whether the car
 * is on screen, counts down while a car already seen is out of view, then steers it toward its
 * agent and caps its speed by the player's. MoveToVoid and ResetToNewSpawnPoint call the base
 * versions and add the timers, car model, events and agent setup. The sighting flag and the two
 * countdowns live across steps, so these two methods must put them back before a car is used
 * again.
 */
#include "gameplay/police/PoliceCarFollower.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "gameplay/car/SphereCarController.h"
#include "gameplay/damage/LifeHandler.h"
#include "gameplay/damage/PlaySettings.h"
#include "gameplay/flow/GameFlowSeam.h"
#include "gameplay/flow/GameManager.h"
#include "gameplay/police/PoliceCarAgent.h"
#include "gameplay/roads/SpawnPoint.h"
#include "platform/camera/Camera.h"
#include "platform/host/EventsFile.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/RigidBody.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"

namespace Nubra {

using namespace Platform;

namespace {
Camera* PlayCamera() {
  GameManager* gm = GameManager::Instance();
  Camera* cam = gm ? gm->CurrentCam.get() : nullptr;
  return cam ? cam : Camera::main();
}
SphereCarController* Player() {
  SceneObject* p = GameServices::Get().playerCar();
  return p ? p->GetComponent<SphereCarController>() : nullptr;
}
}  // namespace

void PoliceCarFollower::OnCreate() {
  AgentFollower::OnCreate();
  // The agent object is made by the base OnCreate, so its police component can be looked up only
  // after that call.
  if (NavMeshAgent* a = agent()) m_agent = a->GetComponent<PoliceCarAgent>();
  m_countDownBeforeRespawn = PlaySettings::Get().countDownBeforeRespawn;
  m_reviveVoidSub = Listen(GameManager::onRevive, [this] { MoveToVoid(); });
}

int PoliceCarFollower::CarModelIndex(int threatLevel, int modelCount) {
  const int n = threatLevel < 3 ? 2 : threatLevel < 5 ? 3 : 4;
  // The clamp makes a small set repeat its last model: at threat 3 with two models, draws of 0, 1
  // and 2 give 0, 1 and 1. An empty set gives 0, and ResetToNewSpawnPoint then skips the indexing.
  return std::clamp(Random::Range(0, n), 0, std::max(0, modelCount - 1));
}

int PoliceCarFollower::GetCarModelIndex() const {
  return CarModelIndex(GameServices::Get().threatLevel(), int(PlaySettings::CopsSkins(PlaySettings::zombie()).size()));
}

// Tests the car's position alone, so a car whose body still overlaps the screen edge can count as
// out of view. Without a camera it counts as out of view too.
bool PoliceCarFollower::IsVisible() const {
  Camera* cam = PlayCamera();
  if (!cam) return false;
  const Vector3 p = transform().position();
  for (const Plane& plane : cam->CalculateFrustumPlanes())
    if (plane.GetDistanceToPoint(p) < 0.0f) return false;
  return true;
}

// A plane rejects the car only when its position and all its stored box corners lie behind it, so
// a box partly on screen keeps the car from being parked. With no stored corners the position
// alone decides.
bool PoliceCarFollower::IsMeshVisible() const {
  Camera* cam = PlayCamera();
  if (!cam) return false;
  SceneObject* shape = m_carMesh.get();
  const Transform& t = shape ? shape->transform() : transform();
  for (const Plane& plane : cam->CalculateFrustumPlanes()) {
    if (plane.GetDistanceToPoint(t.position()) >= 0.0f) continue;
    bool reaches = false;
    for (const Vector3& v : m_vertices)
      if (plane.GetDistanceToPoint(t.TransformPoint(v)) >= 0.0f) reaches = true;
    if (!reaches) return false;
  }
  return true;
}

void PoliceCarFollower::OnPhysicsStep() {
  if (m_isInVoid) return;
  ChooseAvoidance();
  const GameState state = GameServices::Get().state();
  if (state == GameState::InGame) {
    if (RigidBody* motor = m_motorRB.get(); motor && motor->isKinematic()) motor->SetKinematic(false);
    m_isVisible = IsVisible();
    // The first sighting only sets the flag; later ones refill the countdown. A car never seen
    // keeps it full, so one still driving in from off screen is not parked by this path.
    if (m_isVisible) {
      if (m_hasBeenSeen)
        m_countDownBeforeRespawn = PlaySettings::Get().countDownBeforeRespawn;
      else
        m_hasBeenSeen = true;
    } else if (m_hasBeenSeen) {
      CountDownBeforeRespawn();
      // The countdown may just have parked the car, and steering it now would give move input to a
      // car in the void.
      if (m_isInVoid) return;
    } else {
      m_countDownBeforeRespawn = PlaySettings::Get().countDownBeforeRespawn;
    }
    MoveToTarget();
  } else if (state == GameState::InMenu || state == GameState::InShop || state == GameState::InFinisher) {
    MoveToVoid();
  }
}

void PoliceCarFollower::CountDownBeforeRespawn() {
  // Leaving the screen cancels a boost or a ramming penalty, so the car must again spend a second
  // behind the player and in view before it may go faster.
  m_countDownBeforeBoost = 1.0f;
  m_magnitudeMult = 1.0f;
  // Running out is not enough by itself: the car stays in play at zero until its whole box is out
  // of view as well.
  if (m_countDownBeforeRespawn > 0)
    m_countDownBeforeRespawn -= Time::deltaTime();
  else if (!IsMeshVisible())
    MoveToVoid();
}

void PoliceCarFollower::MoveToTarget() {
  SphereCarController* car = carController();
  RigidBody* motor = m_motorRB.get();
  NavMeshAgent* a = agent();
  if (!car || !motor || !a || !car->canMove) return;
  const Vector3 d = a->transform().position() - motor->position();
  m_targetDir = d;
  // The direction is scaled per axis by the distance on that axis. With the default settings an
  // offset of x 3, z 4 gives (0.6, 0.8), then 0.6 * 1.5 * 0.6 = 0.54 and 0.8 * 1.5 * 0.8 = 0.96.
  Vector2 n = Vector2{d.x, d.z}.normalized();
  n.x *= m_bonusSpeed * std::clamp(std::fabs(d.x) / m_maxDist, m_minBoost, 1.0f);
  n.y *= m_bonusSpeed * std::clamp(std::fabs(d.z) / m_maxDist, m_minBoost, 1.0f);
  // Near the agent the input follows the agent's pace: at half its set speed the car gets half the
  // input, and a standing agent gives none. The speed test avoids a division by zero.
  if (Vector3::Distance(a->transform().position(), motor->position()) < 3.0f && a->speed() > 0)
    n = n * (a->velocity().magnitude() / a->speed());
  car->SetMoveInput(n);
  SphereCarController* player = Player();
  RigidBody* playerRb = player ? player->carRB() : nullptr;
  if (!playerRb) return;
  const float playerSpeed = playerRb->velocity().magnitude();
  Vector3 toPlayer = player->position() - car->position();
  // Above 0.8 means the player lies within about 37 degrees of the car's nose. The length test
  // keeps a near-zero vector from being normalized.
  const bool behind = toPlayer.sqrMagnitude() > 1e-6f && Vector3::Dot(car->forward(), toPlayer.normalized()) > 0.8f;
  if (behind && m_isVisible && playerSpeed > 2.0f) {
    if (m_countDownBeforeBoost > 0)
      m_countDownBeforeBoost -= Time::deltaTime();
    else
      m_magnitudeMult = 1.6f;
    // This is a ceiling, not a push. With the player at 20, the car is held to 20 normally, to 14
    // during the countdown after a ramming, and to 32 once the countdown has run out.
    motor->SetVelocity(Vector3::ClampMagnitude(motor->velocity(), playerSpeed * m_magnitudeMult));
  }
}

void PoliceCarFollower::OnCollisionEnter(const Collision& c) {
  if (!c.collider || !c.sceneObject().CompareTag("Player")) return;
  m_countDownBeforeBoost = 1.0f;
  m_magnitudeMult = 0.7f;
}

void PoliceCarFollower::MoveToVoid() {
  // These are read before the base call moves the car and marks it parked. The event then fires
  // only on the change, so a revive does not announce an already parked car again.
  const bool wasPlaced = !m_isInVoid;
  const bool seen = m_hasBeenSeen;
  SphereCarController* player = Player();
  const float distance = player ? Vector3::Distance(player->position(), transform().position()) : 0.0f;
  m_hasBeenSeen = false;
  m_countDownBeforeRespawn = PlaySettings::Get().countDownBeforeRespawn;
  AgentFollower::MoveToVoid();
  if (wasPlaced) {
    // The record is built only when someone keeps it.
    if (EventsFile::IsOpen())
      EventsFile::Write("police_parked", {{"model", m_modelIndex}, {"seen", seen}, {"distance", distance}});
    onParked.Invoke();
  }
}

void PoliceCarFollower::ResetToNewSpawnPoint(SpawnPoint& spawner) {
  AgentFollower::ResetToNewSpawnPoint(spawner);
  SphereCarController* car = carController();
  const auto& skins = PlaySettings::CopsSkins(PlaySettings::zombie());
  if (car && !skins.empty()) {
    const int index = GetCarModelIndex();
    // The same model again stays as it is: only a different one is built.
    if (index != m_modelIndex || !car->carModel()) car->UpdateCarModel(skins[size_t(index)]);
    m_modelIndex = index;
    // The corners belong to the current model's shape, so they are taken again at each placement.
    // Without a box collider the list stays empty.
    m_vertices.clear();
    m_carMesh.reset();
    if (CarModel* model = car->carModel()) {
      m_carMesh = model->carShape;
      if (SceneObject* shape = m_carMesh.get())
        if (BoxCollider* box = shape->GetComponent<BoxCollider>())
          for (int i = 0; i < 8; ++i) m_vertices.push_back(BoxCorner(box->center(), box->m_size, i));
    }
    car->canMove = true;
  }
  if (LifeHandler* life = GetComponent<LifeHandler>()) life->SetCurrentLife(life->defaultMaxLife);
  m_countDownBeforeBoost = 1.0f;
  m_magnitudeMult = 1.0f;
  // Both replace what the base call set up: the car turns toward the player rather than along the
  // road, and the agent moves off the spawn point to a random place near it.
  ResetTransform(spawner);
  ResetAgent();
  NavMeshAgent* a = agent();
  SphereCarController* player = Player();
  const float distance = player ? Vector3::Distance(player->position(), transform().position()) : 0.0f;
  // The record is built only when someone keeps it.
  if (EventsFile::IsOpen())
    EventsFile::Write("police_placed",
                      {{"model", m_modelIndex}, {"agentSpeed", a ? a->speed() : 0.0f}, {"distance", distance}});
  onPlaced.Invoke(m_modelIndex, a ? a->speed() : 0.0f);
}

// Faces the player's car, turning by the signed angle.
void PoliceCarFollower::ResetTransform(SpawnPoint& spawner) {
  const Vector3 p = spawner.transform().position();
  SphereCarController* player = Player();
  Vector3 to = player ? player->position() - p : transform().forward();
  // Dropping the height keeps the car level. A player right above the point leaves no direction,
  // and the identity rotation is used.
  to.y = 0;
  const Quaternion facing =
      to.sqrMagnitude() > 1e-4f ? Quaternion::LookRotation(to.normalized(), Vector3::up()) : Quaternion::identity();
  transform().SetPosition(p);
  transform().SetRotation(facing);
  if (RigidBody* motor = m_motorRB.get()) {
    motor->SetPosition(p);
    motor->SetRotation(facing);
  }
}

void PoliceCarFollower::ResetAgent() {
  NavMeshAgent* a = agent();
  if (!a) return;
  const Vector3 car = transform().position();
  Vector3 at = car;
  // Up to 30 random points within 10 units are tried, each needing navmesh within 1 unit. If none
  // has it, the agent starts at the car's own position.
  for (int i = 0; i < 30; ++i) {
    NavMeshHit hit;
    if (NavMesh::SamplePosition(Vector3{car.x, 2, car.z} + Random::insideUnitSphere() * 10.0f, hit, 1.0f)) {
      at = hit.position;
      break;
    }
  }
  a->SetEnabled(true);
  a->Warp(at);
  if (PoliceCarAgent* p = m_agent.get()) p->Init(this);
}

}  // namespace Nubra
