/*
 * Tracks one car's life from level load to destruction. Init fills it, contacts and saw hits lower
 * it through TakeDamage, and SetCurrentLife stores each new value and matches the smoke and fire
 * to it. Death is not handled at the hit: OnFrame notices spent life while the game is in play and
 * calls Die, whose outcome depends on the car's kind, read from its object's tag.
 */
#include "gameplay/damage/LifeHandler.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "app/core/GameConfig.h"
#include "app/core/GameDatas.h"
#include "gameplay/car/SphereCarController.h"
#include "gameplay/damage/PlaySettings.h"
#include "gameplay/damage/Sawblades.h"
#include "gameplay/flow/GameFlowSeam.h"
#include "gameplay/flow/GameManager.h"
#include "gameplay/fx/FXManager.h"
#include "platform/host/EventsFile.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"
#include "platform/tween/Tweens.h"

namespace Nubra {

using namespace Platform;

SphereCarController* LifeHandler::controller() const {
  // An assigned controller wins; otherwise the one on this same object is used, and the result can
  // still be null.
  if (SphereCarController* c = sphereCarController.get()) return c;
  return GetComponent<SphereCarController>();
}

CarKind LifeHandler::kind() const { return CarKindOfTag(sceneObject().tag()); }

void LifeHandler::OnCreate() {
  m_loadedSub = Listen(GameManager::onLevelLoaded, [this] { Init(); });
  m_reviveSub = Listen(GameManager::onRevive, [this] { OnRevive(); });
  // The tag is read once here, so it must already be set when the component is created; a car
  // tagged as the player later would miss armour and saw events.
  if (kind() == CarKind::Player) {
    // The armour counts once it is applied, whichever way it was paid for.
    m_upgradeSub = Listen(GameDatas::onUpgradeApplied, [this](UpgradeType t) {
      if (t == UpgradeType::Armour) OnArmourApplied();
    });
    m_sawSub = Listen(Sawblades::onSawDamageTaken, [this] { TakeSawDamage(); });
  }
}

// A car made after the level loaded (a pooled car) gets its life here.
void LifeHandler::OnStart() {
  // A maximum of 0 marks a car whose Init has not run. Until it does, the life is infinite, so the
  // life test in OnFrame cannot fire early.
  if (m_maxLife <= 0) Init();
}

void LifeHandler::Init() {
  m_maxLife = defaultMaxLife;
  // Armour adds to the base life rather than scaling it: a base of 10 with an armour value of 1
  // gives 11.
  if (kind() == CarKind::Player) m_maxLife += GameServices::Get().GetCurrentUpgradeValue(UpgradeType::Armour);
  // The maximum must be set first, because the damage stage is worked out from it.
  SetCurrentLife(m_maxLife);
}

int LifeHandler::DamageStage(float life, float maxLife, int effects) {
  if (effects <= 0 || !(maxLife > 0) || !std::isfinite(life)) return -1;
  const int k = effects + 1;
  // Life is cut into effects + 1 equal bands, the top one showing nothing. With 3 effects and a
  // maximum of 10 a band is 2.5: life 10 gives -1, 7.5 gives stage 0, 5 gives 1 and 2.5 gives 2.
  // At 0 or below the stage falls past the last effect and returns -1.
  const int segments = int(std::ceil(life / (maxLife / float(k))));
  const int stage = k - segments - 1;
  return stage >= 0 && stage < effects ? stage : -1;
}

void LifeHandler::SetCurrentLife(float v) {
  m_currentLife = v;
  // Regained life re-arms the death check in OnFrame.
  if (v > 0) m_deathProcessed = false;
  SphereCarController* c = controller();
  CarModel* model = c ? c->carModel() : nullptr;
  if (!model) return;
  const int stage = DamageStage(v, m_maxLife, int(model->damageParticles.size()));
  for (size_t i = 0; i < model->damageParticles.size(); ++i)
    if (ParticleSystem* p = model->damageParticles[i].get()) {
      // One damage effect at most stays on; one that already plays is not restarted by a further
      // hit in the same band.
      if (int(i) == stage)
        p->PlayIfNotPlaying();
      else if (p->isPlaying())
        p->Stop();
    }
  if (v > 0)
    if (ParticleSystem* fire = model->firedParticles.get(); fire && fire->isPlaying()) fire->Stop();
}

void LifeHandler::OnFrame() {
  // Die can return early while the car may not move. The flag then stays clear and the call is
  // repeated on later frames until the death goes through.
  if ((m_currentLife <= 0 || m_die) && !m_deathProcessed && GameServices::Get().state() == GameState::InGame) Die();
  if (m_isInvulnerable) {
    m_invulnerabilityCountDown -= Time::deltaTime();
    if (m_invulnerabilityCountDown <= 0) m_isInvulnerable = false;
  }
}

void LifeHandler::TakeDamage(float damage, bool isHitOnCar) {
  // Invulnerability is not tested here; callers that must respect it test it before calling.
  SetCurrentLife(m_currentLife - damage);
  if (kind() != CarKind::Player) return;
  // Only the player gets this half second of protection, so several contacts from one crash cost
  // life once. Computer cars take every hit.
  m_isInvulnerable = true;
  m_invulnerabilityCountDown = 0.5f;
  // The record is built only when someone keeps it.
  if (EventsFile::IsOpen())
    EventsFile::Write("player_life", {{"life", m_currentLife}, {"maxLife", m_maxLife}, {"hitOnCar", isHitOnCar}});
  onDamaged.Invoke(m_currentLife, m_maxLife, isHitOnCar);
}

void LifeHandler::TakeSawDamage() {
  if (!m_isInvulnerable) TakeDamage(PlaySettings::Get().damageTakenOnSaw, false);
}

void LifeHandler::Die() {
  SphereCarController* c = controller();
  // A car that cannot move, such as a parked one, does not die; clearing the flag next also blocks
  // a second death.
  if (!c || !c->canMove) return;
  c->canMove = false;
  m_deathProcessed = true;
  CarModel* model = c->carModel();
  if (model) {
    if (ParticleSystem* p = model->explosionParticles.get()) p->Play();
    if (ParticleSystem* p = model->firedParticles.get()) p->Play();
  }
  const CarKind k = kind();
  const Vector3 at = c->position();
  int paid = 0;
  GameServices& game = GameServices::Get();
  if (k == CarKind::Player) {
    game.LevelFailed();
  } else if (k == CarKind::Traffic) {
    // The cast drops the fraction: an earning value of 1.3 gives 2.6, which pays 2.
    paid = int(2.0f * game.GetCurrentUpgradeValue(UpgradeType::MoneyEarning));
    game.GainCurrency(paid, at, MoneyEarningType::CarDestroyed);
    game.CountCarDestroyed();
  }
  // SetCurrentLife leaves no damage effect on at zero life, so the wreck starts them all here.
  if (model)
    for (auto& ref : model->damageParticles)
      if (ParticleSystem* p = ref.get()) p->Play();
  if (RigidBody* rb = c->carRB()) rb->AddExplosionForce(10000.0f, at, 1.0f);
  // The record is built only when someone keeps it.
  if (EventsFile::IsOpen())
    EventsFile::Write("car_destroyed", {{"kind", sceneObject().tag()}, {"paid", paid}, {"x", at.x}, {"z", at.z}});
  onCarDestroyed.Invoke(int(k), paid);
}

void LifeHandler::OnArmourApplied() {
  Transform& t = transform();
  // Finishes a punch still running from an earlier purchase, so the new one does not start from a
  // half-scaled car.
  Tweens::Complete(t);
  Tweens::PunchScale(t, Vector3::one() * 0.125f, 0.3f, 7, 5.0f);
  if (FXManager* fx = FXManager::Instance()) fx->SpawnUpgradeParticles(int(UpgradeType::Armour), t.position());
  // Applying armour also refills the life to the new maximum.
  Init();
}

void LifeHandler::OnCollisionEnter(const Collision& c) {
  if (!c.collider) return;
  const GameSettings& s = PlaySettings::Get();
  const CarKind other = CarKindOfTag(c.sceneObject().tag());
  if (kind() == CarKind::Player && other == CarKind::Police && !m_isInvulnerable) {
    SphereCarController* own = controller();
    RigidBody* mine = own ? own->carRB() : nullptr;
    const float ownSpeed = mine ? mine->velocity().magnitude() : 0.0f;
    const float theirSpeed = c.rigidBody ? c.rigidBody->velocity().magnitude() : 0.0f;
    // The slower car suffers more: at 5 against a police car's 12 the player takes the
    // high-velocity damage, while equal speeds give the low one. A missing body counts as speed 0.
    TakeDamage(ownSpeed < theirSpeed ? s.damageTakenOnCarHighVel : s.damageTakenOnCarLowVel, true);
  } else if (other == CarKind::Player && kind() != CarKind::Player && TouchPlayer()) {
    TakeDamage(s.carDamage, true);
    if (EventsFile::IsOpen()) {
      const Vector3 at = transform().position();
      EventsFile::Write("car_rammed",
                        {{"kind", sceneObject().tag()}, {"life", m_currentLife}, {"x", at.x}, {"z", at.z}});
    }
  }
}

// Records a contact with the player's car in this step; true when it starts a ram. A head-on
// ram can touch, bounce apart for a few steps and touch again: the cars must have been apart
// for a moment before a contact is a new ram.
bool LifeHandler::TouchPlayer() {
  constexpr double kApartForNewRam = 0.2;  // seconds
  const double now = Time::clock().fixedTime;
  // Half a step of margin: the physics time is a running sum.
  const bool starts = m_lastPlayerContact < now - kApartForNewRam - 0.5 * double(Time::fixedDeltaTime());
  m_lastPlayerContact = now;
  return starts;
}

void LifeHandler::OnCollisionStay(const Collision& c) {
  if (!c.collider || kind() == CarKind::Player) return;
  // Applied on each reported stay contact, so the damage grows with the time spent against the
  // blade.
  if (c.collider->sceneObject().CompareTag("Sawblade")) TakeDamage(PlaySettings::Get().sawbladesDamage, false);
  // The result is ignored: the call only refreshes the stamp, so a long push is not counted as a
  // new ram.
  if (CarKindOfTag(c.sceneObject().tag()) == CarKind::Player) TouchPlayer();
}

}  // namespace Nubra
