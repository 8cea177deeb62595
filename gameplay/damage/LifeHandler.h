#pragma once
// The life of one car (the player's, a traffic car, a police car): damage from collisions
// and saw blades, damage smoke and fire from the car model's effects by the life left, and
// the death: the player's fails the level, a traffic car's pays, a police car's pays nothing.
#include <limits>

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Handle.h"

namespace Nubra {

class SphereCarController;
enum class CarKind;

class LifeHandler : public Platform::Component {
 public:
  LifeHandler() : Component(Platform::Steps::Frame) {}

  // Raised after the player's car takes damage.
  static inline Platform::Event<float, float, bool> onDamaged;  // currentLife, maxLife, isHitOnCar
  // Raised when a car's death is processed (the car's kind as int, what it paid).
  static inline Platform::Event<int, int> onCarDestroyed;

  // Designer-set.
  float defaultMaxLife = 10.0f;
  Platform::Ref<SphereCarController> sphereCarController;
  bool m_die = false;

  float currentLife() const { return m_currentLife; }
  void SetCurrentLife(float v);
  float currentMaxLife() const { return m_maxLife; }
  bool alive() const { return m_currentLife > 0; }
  bool isInvulnerable() const { return m_isInvulnerable; }
  // The index of the damage effect that plays at `life` of `maxLife` with `effects` effects,
  // or -1 for none.
  static int DamageStage(float life, float maxLife, int effects);

  void Init();
  void OnRevive() { Init(); }
  void TakeDamage(float damage, bool isHitOnCar);
  void TakeSawDamage();
  void Die();
  void OnArmourApplied();

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  void OnCollisionEnter(const Platform::Collision& c) override;
  void OnCollisionStay(const Platform::Collision& c) override;

 private:
  CarKind kind() const;
  SphereCarController* controller() const;
  bool TouchPlayer();

  float m_maxLife = 0.0f;
  float m_currentLife = std::numeric_limits<float>::infinity();
  float m_invulnerabilityCountDown = 0.5f;
  bool m_isInvulnerable = false;
  // Set once a death is processed, cleared when the car gets life again: a parked car that is
  // given back its motion before its life would otherwise die again every frame.
  bool m_deathProcessed = false;
  // The physics time of the last step this computer car touched the player's car through any
  // of its colliders. Each pair of colliders reports its own contact start, so a ram starts
  // only after the cars were apart for a moment (LifeHandler.cpp). A stamp rather than an
  // enter/exit count: an exit never comes for a collider destroyed or a car parked mid-contact.
  double m_lastPlayerContact = -1.0e9;
  Platform::ScopedSubscription m_loadedSub, m_reviveSub, m_upgradeSub, m_sawSub;
};

}  // namespace Nubra
