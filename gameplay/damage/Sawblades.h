#pragma once
// The ring of saw blades on the player's car model: saws switch on one by one with the
// first weapon levels and then grow in rotation; they spin, cut computer cars, and break
// blade by blade as police hits on them take the player's life down. Child 1 of each saw
// object is its blade.
#include "gameplay/damage/Weapons.h"

namespace Platform {
struct Collision;
}

namespace Nubra {

class OnCollisionAction;

class Sawblades : public Weapons {
 public:
  Sawblades() : Weapons(Platform::Steps::Frame) {}

  // A police car hit a blade.
  static inline Platform::Event<> onSawDamageTaken;

  // Designer-set.
  float m_baseScale = 60.0f;
  float m_targetScale = 220.0f;
  float m_frameInterval = 2.0f;
  float m_spinSeconds = 0.75f;  // one full turn

  int upgradeStep() const { return m_upgradeStep; }
  int activeSawCount() const { return m_initNbOfActiveSaw; }
  int destroyedSawCount() const { return m_nbOfDestroyedSaw - 1; }
  int currentSawIndex() const { return m_currentSawIndex; }
  Platform::SceneObject* lastDamagedSaw() const { return m_lastDamagedSaw.get(); }
  static Platform::Transform* BladeOf(Platform::SceneObject& saw);

  void Animate() override {}
  void UpgradeWeapons() override;
  void UpgradeWeapons(int value, bool animate) override;
  void ActivateSawblade(bool animate);
  void SawbladeScaleUpgrade(bool animate);
  void ResetWeaponsOnRevive();
  void CheckSawStatus(float currentLife, float maxLife, bool isCarHit);
  void OnSawContact(const Platform::Collision& c, bool entering);
  // A police car hit this blade collider.
  void OnSawBladeHit(Platform::SceneObject& blade);

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override;

 private:
  void AdvanceIndex();
  int m_upgradeStep = 0;
  float m_currentScale = 0.0f;
  int m_nbOfDestroyedSaw = 1;
  int m_initNbOfActiveSaw = 0;
  Platform::Ref<Platform::SceneObject> m_lastDamagedSaw;
  int m_currentSawIndex = 0;
  Platform::Ref<Platform::SceneObject> m_currentSawblade;
  Platform::ScopedSubscription m_damagedSub, m_reviveSub, m_enterSub, m_staySub;
};

}  // namespace Nubra
