#pragma once
// Pickups lying in the streets: the player's car takes one by driving through its
// trigger. The pickup shrinks away, its burst outlives it, and its event is raised a
// moment later (real time), so the HUD reacts once the pickup has visibly gone.
#include "gameplay/flow/Level.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Routine.h"
#include "platform/tween/Tween.h"

namespace Platform {
class Collider;
class MeshRenderer;
class ParticleSystem;
}  // namespace Platform

namespace Nubra {

class Collectible : public Platform::Component {
 public:
  // Designer-set.
  Platform::Ref<Platform::MeshRenderer> m_renderer;
  Platform::Ref<Platform::ParticleSystem> m_loopPS;
  Platform::Ref<Platform::ParticleSystem> m_collisionPS;
  // The idle turn of the model (degrees a second about y; 0: still) and its object.
  Platform::Ref<Platform::SceneObject> m_spinner;
  float m_spinSpeed = 120.0f;

  bool collected() const { return m_collected; }
  // Whether a collider belongs to the player's car.
  static bool IsPlayer(const Platform::Collider& other);

  void OnEnable() override;
  // Taken only while a level is played; a car already inside when play starts takes it then.
  void OnTriggerEnter(Platform::Collider& other) override;
  void OnTriggerStay(Platform::Collider& other) override { OnTriggerEnter(other); }
  void OnDestroy() override;

 protected:
  virtual void OnTriggerEnterAction();
  virtual Platform::Routine DelayInvokeCollectedAction(float seconds);
  virtual void InvokeCollectedAction() {}

 private:
  bool m_collected = false;
  bool m_shrunk = false;
  Platform::Tween m_spin, m_shrink;
};

class CollectibleKey : public Collectible {
 public:
  static Platform::Event<>& onKeyCollected() { return Level::onKeyCollected; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  void InvokeCollectedAction() override;
};

class CollectibleSoftCurrency : public Collectible {
 public:
  static Platform::Event<>& onSoftCurrencyCollected() { return Level::onSoftCurrencyCollected; }

 protected:
  void InvokeCollectedAction() override;
};

}  // namespace Nubra
