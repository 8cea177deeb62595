/*
 * Turns one move input into turning and push on a car's rigid body, and keeps wheels, lean and
 * skid trails in step with it. Starting settles the car's kind and, for the player, builds the
 * model, whose push, turn force, mass and wheels the later steps use. The frame step measures
 * speed and ground contact; the physics step relies on that contact to choose the drag and whether
 * to push. Both drive only while m_isInit and canMove hold: level end, water and a fall out of the
 * city clear canMove, and a revive sets it again.
 */
#include "gameplay/car/SphereCarController.h"

#include <algorithm>

#include <cmath>
#include <nlohmann/json.hpp>

#include "app/core/GameDatas.h"
#include "gameplay/car/PickupBurst.h"
#include "gameplay/flow/GameManager.h"
#include "gameplay/fx/FXManager.h"
#include "platform/host/EventsFile.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/Console.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"

namespace Nubra {

using namespace Platform;

Vector3 SphereCarController::position() const {
  RigidBody* rb = m_carRB.get();
  return rb ? rb->position() : transform().position();
}
Vector3 SphereCarController::forward() const { return transform().forward(); }
// The tag is read here and not again while driving, so a tag changed later counts only after
// another call.
void SphereCarController::RefreshKind() {
  m_kind = CarKindOfTag(sceneObject().tag());
  m_rules = RulesOf(m_kind);
}
// The handle stays set after its routine has ended, so the world is asked whether it still runs.
bool SphereCarController::isRighting() const { return m_righting && world().IsRoutineRunning(m_righting); }

// --- Lifecycle ---------------------------------------------------------------------------

void SphereCarController::OnStart() {
  // Has to come first: the branches below depend on the rules it fills in.
  RefreshKind();
  if (m_rules.wearsEquippedModel) {
    UpdateCarModel();
    m_equipSub = Listen(GameDatas::onEquipUnlockableContent,
                        [this](const UnlockableContent& c) { OnEquipUnlockableContent(int(c.unlockableContentType)); });
  }
  if (m_rules.waitsForLevelStart) {
    m_levelStartSub = Listen(GameManager::onLevelStart, [this] { Init(); });
  } else if (GameServices::Get().state() == GameState::InGame) {
    // A computer car made in the middle of a level has missed the start event, so it is set going
    // at once.
    m_isInit = true;
  } else {
    m_levelStartSub = Listen(GameManager::onLevelStart, [this] { Init(); });
  }
  m_levelEndSub = Listen(GameManager::onLevelEnd, [this](bool won) { OnLevelEnd(won); });
  m_reviveSub = Listen(GameManager::onRevive, [this] { OnRevive(); });
}

void SphereCarController::OnDisable() {
  m_isInit = false;
  // Disabling stops a running acceleration ramp: never leave the car stuck at part of its push.
  if (CarModel* m = m_carModel.get()) m_moveSpeed = m->maxSpeed();
}

// --- Model -------------------------------------------------------------------------------

void SphereCarController::UpdateCarModel() {
  TemplateRef model = GameServices::Get().currentCarModel();
  UpdateCarModel(model.empty() ? m_defaultCarModel : model);
}

void SphereCarController::OnEquipUnlockableContent(int contentType) {
  if (contentType == 0) UpdateCarModel();
}

// Switches a model built earlier back on instead of building it twice. Other models built here are
// only switched off, while children that came from elsewhere are destroyed. An empty reference or
// a missing parent leaves the present model alone.
void SphereCarController::UpdateCarModel(const TemplateRef& model) {
  SceneObject* parent = m_carModelParent.get();
  if (!parent || model.empty()) return;
  // Entries whose object has gone are dropped before the search, so a dead one is never picked for
  // reuse.
  std::erase_if(m_builtModels, [](const BuiltModel& b) { return !b.object; });
  SceneObject* obj = nullptr;
  for (const BuiltModel& b : m_builtModels)
    if (b.id == model.id) obj = b.object.get();
  for (Transform* child : parent->transform().children()) {
    SceneObject& o = child->sceneObject();
    if (&o == obj) continue;
    const bool built = std::any_of(m_builtModels.begin(), m_builtModels.end(),
                                   [&o](const BuiltModel& b) { return b.object.get() == &o; });
    if (built)
      o.SetActive(false);
    else
      Destroy(&o);
  }
  if (obj) {
    obj->SetActive(true);
  } else {
    obj = GameServices::Get().InstantiateLocal(model, &parent->transform());
    if (obj && obj->GetComponent<CarModel>()) m_builtModels.push_back({model.id, obj});
  }
  CarModel* m = obj ? obj->GetComponent<CarModel>() : nullptr;
  // The fallback calls this method again with the default model. When the default itself is what
  // failed, the comparison ends it there instead of recursing forever.
  if (!m) {
    Console::Error("Car model '" + model.id + "' cannot be built as a car model");
    if (obj) Destroy(obj);
    // A car without a model has no wheels: fall back to the designer's default.
    if (!m_defaultCarModel.empty() && model != m_defaultCarModel) UpdateCarModel(m_defaultCarModel);
    return;
  }
  m_carModel = m;
  m_directiveWheels = m->directiveWheels;
  m_allWheels = m->allWheels;
  m_carBody = m->carBody;
  m_wheelTrails = m->wheelTrails;
  m_YMaxInclinaison = m->turnMaxInclinaison;
  m_moveSpeed = m->maxSpeed();
  m_turnSpeed = m->turnForce;
  for (auto& w : m_allWheels)
    if (Wheel* wheel = w.get()) wheel->bodyRB = m_carRB;
  if (RigidBody* rb = m_carRB.get()) rb->SetMass(m->mass);
  float s = m_moveSpeed;
  // The speed at which one step's drag takes back what its push adds, with the drag applied after
  // the push. A push of 60, a drag of 3 and steps of 0.02 s give 60 / 3 - 0.02 * 60 = 18.8.
  maxSpeed = s / m_groundDrag - Time::fixedDeltaTime() * s;
  onModelChanged.Invoke(*m);
}

// --- Frame -------------------------------------------------------------------------------

void SphereCarController::OnFrame() {
  RigidBody* rb = m_carRB.get();
  if (!rb) return;
  // A car that may not drive coasts to rest under this drag; the physics step neither pushes it
  // nor changes the drag meanwhile.
  if (!m_isInit || !canMove) {
    rb->SetDrag(1.0f);
    return;
  }
  float dt = Time::deltaTime();
  Vector3 v = rb->velocity();
  // Speed along the car's own nose, negative when it rolls backward, which also makes the wheels
  // spin the other way.
  currentSpeed = transform().InverseTransformDirection(v).z;
  if (m_autoForward) {
    TurnWheels(dt);
    LeanBody(dt);
  }
  m_isGrounded = GroundedTest();

  // Only the sideways part of the velocity counts: at 20 m/s, sliding 15 degrees off the nose
  // gives about 5.2 and skids, 14 degrees gives about 4.8 and does not.
  float sideways = std::fabs(Vector3::Dot(transform().right(), v));
  bool skid = sideways > 5.0f && m_isGrounded && canMove;
  for (auto& t : m_wheelTrails)
    if (TrailRenderer* trail = t.get()) trail->SetEmitting(skid);
  m_turnVibration = skid;
  // Only the player feels the skid: computer cars skid too, and would buzz the phone.
  if (m_turnVibration && m_rules.feelsSkidHaptics && FXManager::Instance())
    FXManager::Instance()->LaunchVibrationOnUpdate(HapticTypes::Selection);
}

void SphereCarController::TurnWheels(float dt) {
  // Full stick asks for 40 degrees. Each frame covers dt * 5 of what remains, so at 60 frames a
  // second a wheel starting straight turns about 3.3 degrees in the first.
  Quaternion steer = Quaternion::Euler(0, m_moveInput.x * 40.0f, 0);
  for (auto& w : m_directiveWheels)
    if (SceneObject* o = w.get())
      o->transform().SetLocalRotation(Quaternion::Slerp(o->transform().localRotation(), steer, dt * 5.0f));
  for (auto& w : m_allWheels)
    if (Wheel* wheel = w.get(); wheel && wheel->wheelModel)
      wheel->wheelModel->transform().Rotate({currentSpeed * 10.0f, 0, 0}, Space::Self);
}

void SphereCarController::LeanBody(float dt) {
  SceneObject* body = m_carBody.get();
  if (!body) return;
  // Components of the orientation quaternions taken as degrees: small, so the lean dominates.
  Quaternion world = body->transform().rotation();
  Quaternion local = body->transform().localRotation();
  // With a maximum lean of 5 and half stick the roll aimed for is 2.5 degrees, give or take the
  // one degree world.z can add.
  Quaternion target = Quaternion::Euler(world.x, local.y, world.z + m_YMaxInclinaison * m_moveInput.x);
  body->transform().SetLocalRotation(Quaternion::Slerp(local, target, dt * 4.0f));
}

// One touching wheel is enough to count as grounded. With none touching, the pull of all wheels is
// set to zero.
bool SphereCarController::GroundedTest() {
  float modelStiffness = m_carModel ? m_carModel->stiffness : 0.0f;
  for (auto& w : m_allWheels) {
    Wheel* wheel = w.get();
    if (!wheel || !wheel->isGrounded) continue;
    wheel->gravity = modelStiffness;
    wheel->bodyRB = canMove ? m_carRB : Ref<RigidBody>();
    return true;
  }
  for (auto& w : m_allWheels)
    if (Wheel* wheel = w.get()) wheel->gravity = 0.0f;
  return false;
}

// --- Physics step ------------------------------------------------------------------------

void SphereCarController::OnPhysicsStep() {
  // The player's car that fell out of the city (through a gap in its ground) has no way
  // back: the level ends as it does in water, rather than with a fall that never ends.
  if (m_rules.collectsPickups && canMove && m_carRB && m_carRB->position().y < kFallenOutHeight &&
      GameServices::Get().state() == GameState::InGame) {
    // Cleared before the report because the test above requires it: the fall is written and the
    // level failed once, not on each further step.
    canMove = false;
    EventsFile::Write("fell_out", {{"x", position().x}, {"y", position().y}, {"z", position().z}});
    GameServices::Get().LevelFailed();
  }
  if (canMove && m_isInit && m_carRB) {
    if (m_autoForward)
      AutoMove();
    else
      FreeMove();
  }
  // Runs even when driving is not allowed, so a car that ends the level on its roof is still
  // turned over.
  RoofTest();
}

// The stick's y only picks the direction; the push is always full. At y = -0.5 and x = 0.1 the car
// reverses, at -0.3 it keeps its direction, at -0.05 it goes forward. Turning also works in the
// air, pushing does not. Acceleration mode leaves the mass out of both.
void SphereCarController::AutoMove() {
  RigidBody& rb = *m_carRB;
  rb.AddRelativeTorque({0, m_moveInput.x * m_turnSpeed, 0}, ForceMode::Acceleration);
  if (!m_isGrounded) {
    rb.SetDrag(m_airDrag);
    return;
  }
  rb.SetDrag(m_groundDrag);
  // Reverse needs a clear pull down; once reversing it holds until the input comes back up.
  if (m_moveInput.y < -0.4f && std::fabs(m_moveInput.x) < 0.2f)
    moveForward = -1;
  else if (m_moveInput.y > -0.1f)
    moveForward = 1;
  rb.AddForce(forward() * (m_moveSpeed * float(moveForward)), ForceMode::Acceleration);
}

// The stick names a direction in the world, not relative to the car, and its length scales the
// push.
void SphereCarController::FreeMove() {
  RigidBody& rb = *m_carRB;
  Vector3 d{m_moveInput.x, 0, m_moveInput.y};
  // A released stick has no direction to look along, so the car keeps its heading.
  if (d != Vector3::zero()) {
    // With a turn speed of 4 a police car gets 0.4, a tenth of the fixed 4 the other kinds use
    // whatever their model says.
    float f = m_rules.slowFreeTurn ? m_turnSpeed * 0.1f : 4.0f;
    Quaternion q = Quaternion::Slerp(rb.rotation(), Quaternion::LookRotation(d), Time::deltaTime() * f);
    // Only the yaw is kept, so steering also levels pitch and roll.
    rb.SetRotation(Quaternion::Euler(0, q.eulerAngles().y, 0));
  }
  if (m_isGrounded) {
    rb.SetDrag(m_groundDrag);
    rb.AddForce(forward() * (m_moveInput.magnitude() * m_moveSpeed * m_speedMultiplier), ForceMode::Acceleration);
  } else {
    rb.SetDrag(m_airDrag);
  }
}

void SphereCarController::RoofTest() {
  if (isRighting()) return;  // one righting at a time; the ray stops hitting once upright
  // Only a car that is really upside down: along an upright car's up the ray would meet
  // the underside of a bridge, an overpass or a ramp, and a car on its wheels is never turned.
  if (Vector3::Dot(transform().up(), Vector3::up()) >= 0.0f) return;
  // The car's up points downward by now, so a hit within 1 m means the roof is close to the
  // ground, not that the car is tumbling high in the air.
  if (!Physics::Raycast(position(), transform().up(), 1.0f, m_groundLayer)) return;
  Quaternion q = transform().rotation();
  m_righting = StartRoutine(RightCar(Quaternion::Euler(0, q.y, q.z)));
}

// Takes one second of game time. The share is capped at 1, so a last frame that overshoots still
// lands exactly on the target.
Routine SphereCarController::RightCar(Quaternion target) {
  Quaternion start = transform().rotation();
  float t = 0;
  while (t < 1.0f) {
    co_await Wait::NextFrame();
    t += Time::deltaTime();
    Quaternion q = Quaternion::Slerp(start, target, std::min(t, 1.0f));
    if (RigidBody* rb = m_carRB.get()) {
      rb->SetRotation(q);
      // Spin left from the crash would turn the body away from the pose between frames.
      rb->SetAngularVelocity({});
    } else {
      transform().SetRotation(q);
    }
  }
}

// --- Level end and revive ----------------------------------------------------------------

void SphereCarController::OnLevelEnd(bool) { canMove = false; }

void SphereCarController::OnRevive() {
  canMove = true;
  if (!m_rules.respawnsOnRevive) return;
  GameServices& s = GameServices::Get();
  if (RigidBody* rb = m_carRB.get()) {
    // Speed is cleared along with the move, or the car would carry its fall or slide to the new
    // place.
    rb->SetVelocity({});
    rb->SetAngularVelocity({});
    rb->SetPosition(s.currentChunkPosition() + s.spawnOffsetOnRevive());
  }
  // A revive during a running ramp replaces it and still ends at the model's full push.
  if (m_ramp) StopRoutine(m_ramp);
  m_ramp = StartRoutine(AccelerationRamp());
}

Routine SphereCarController::AccelerationRamp() {
  // The goal comes from the model because m_moveSpeed may be only part of the push if an earlier
  // ramp was cut short.
  float s0 = m_carModel ? m_carModel->maxSpeed() : m_moveSpeed;
  float duration = GameServices::Get().smoothAccelDuration();
  float t = 0;
  // Without a duration there is nothing to divide by, and full push applies at once.
  if (duration <= 0) {
    m_moveSpeed = s0;
    co_return;
  }
  m_moveSpeed = 0;
  while (t < duration) {
    t += Time::deltaTime();
    // With a push of 60 over 2 s, the car has 15 after half a second; the cap makes the last step
    // exactly 60.
    m_moveSpeed = s0 * std::min(t / duration, 1.0f);
    co_await Wait::NextFrame();
  }
}

// --- Contacts of the player's car --------------------------------------------------------

void SphereCarController::OnCollisionEnter(const Collision& c) {
  if (!m_rules.sparksOnCarHits || !c.collider) return;
  if (!IsComputerCar(CarKindOfTag(c.collider->tag()))) return;
  if (c.contactCount > 0 && FXManager::Instance()) FXManager::Instance()->SpawnSparksParticles(c.GetContact(0).point);
}

void SphereCarController::OnTriggerEnter(Collider& other) {
  if (!m_rules.collectsPickups) return;
  GameServices& s = GameServices::Get();
  if (s.state() != GameState::InGame) return;
  SceneObject& obj = other.sceneObject();
  if (obj.CompareTag("Water")) {
    // Several of the car's colliders can touch water; the first clears canMove, so the level fails
    // once.
    if (!canMove) return;
    canMove = false;
    EventsFile::Write("water", {{"x", position().x}, {"y", position().y}, {"z", position().z}});
    s.LevelFailed();
    return;
  }
  // Zero marks a tag that is no pickup, and the trigger is then ignored.
  int factor = obj.CompareTag("Money")           ? 2
               : obj.CompareTag("MoneySuitCase") ? 5
               : obj.CompareTag("Gold")          ? 3
               : obj.CompareTag("Diamond")       ? 4
                                                 : 0;
  if (factor == 0) return;
  // Several colliders of the car may enter the same pickup in one step: it is consumed
  // (its destruction requested) before it pays, and a consumed pickup pays nothing.
  if (obj.isDestroying()) return;
  Vector3 where = obj.transform().position();
  // Comes before the destruction, since it moves the effect out of the pickup to let it outlive
  // it.
  PlayPickupBurst(obj);
  Destroy(&obj);
  // Any fraction is cut before multiplying: an upgrade value of 12.7 pays 12 * 5 = 60 for a
  // suitcase.
  int amount = static_cast<int>(s.GetCurrentUpgradeValue(UpgradeType::MoneyEarning)) * factor;
  s.GainCurrency(amount, where, MoneyEarningType::Grab);
  s.AddGrab();
  EventsFile::Write("pickup_paid", {{"tag", obj.tag()}, {"amount", amount}});
}

}  // namespace Nubra
