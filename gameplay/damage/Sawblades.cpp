/*
 * Runs the car's saws: upgrades show them one by one and then enlarge their blades in turn, while
 * police contacts cost life and can take saws away. A blade hit is remembered and raised as
 * onSawDamageTaken; LifeHandler answers with damage and onDamaged, which comes back to
 * CheckSawStatus to decide whether that saw is lost. A revival rebuilds the set from the current
 * upgrade value.
 */
#include "gameplay/damage/Sawblades.h"

#include <cmath>

#include "app/core/GameDatas.h"
#include "gameplay/damage/LifeHandler.h"
#include "gameplay/damage/OnCollisionAction.h"
#include "gameplay/flow/GameFlowSeam.h"
#include "gameplay/flow/GameManager.h"
#include "gameplay/fx/FXManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"
#include "platform/tween/Tweens.h"

namespace Nubra {

using namespace Platform;

// Child 1 of a saw is the part that spins and grows; callers check it for null.
Transform* Sawblades::BladeOf(SceneObject& saw) { return saw.transform().GetChild(1); }

void Sawblades::OnCreate() {
  Weapons::OnCreate();
  const int n = int(m_weaponList.size());
  const int max = int(GameServices::Get().GetUpgradeMaxValue(UpgradeType::Weapon));
  // No saws: nothing to place or grow.
  m_upgradeStep = n > 0 ? (max - n) / n : 0;
  for (auto& ref : m_weaponList)
    if (SceneObject* saw = ref.get()) {
      saw->transform().SetLocalScale(Vector3::zero());
      saw->SetActive(false);
    }
  Animate();
  UpgradeWeapons();
  m_damagedSub = Listen(LifeHandler::onDamaged, [this](float l, float m, bool hit) { CheckSawStatus(l, m, hit); });
  m_reviveSub = Listen(GameManager::onRevive, [this] { ResetWeaponsOnRevive(); });
}

void Sawblades::OnStart() {
  if (OnCollisionAction* relay = GetComponentInParent<OnCollisionAction>()) {
    m_enterSub = Listen(relay->onCollisionEnter, [this](const Collision& c) { OnSawContact(c, true); });
    m_staySub = Listen(relay->onCollisionStay, [this](const Collision& c) { OnSawContact(c, false); });
  }
}

void Sawblades::OnFrame() {
  // Scaling by frame time keeps the spin independent of frame rate: 0.5 seconds a turn and a 0.02
  // second frame give 14.4 degrees.
  const float degrees = m_spinSeconds > 0 ? 360.0f / m_spinSeconds * Time::deltaTime() : 0.0f;
  const Quaternion turn = Quaternion::Euler({0, 0, degrees});
  for (auto& ref : m_weaponList)
    if (SceneObject* saw = ref.get(); saw && saw->activeSelf())
      if (Transform* blade = BladeOf(*saw)) blade->SetLocalRotation(blade->localRotation() * turn);
}

void Sawblades::UpgradeWeapons() {
  const float value = GameServices::Get().GetCurrentUpgradeValue(UpgradeType::Weapon);
  // Replays the levels from 1 up without animation, because each call makes just one step.
  for (int b = 1; float(b) <= value; ++b) UpgradeWeapons(b, false);
}

void Sawblades::UpgradeWeapons(int value, bool animate) {
  // Value 1 adds nothing. With 2 saws, value 2 shows saw 0, 3 shows saw 1 and 4 enlarges saw 0.
  // The index test also keeps an empty list from being read.
  if (value == 1 || m_currentSawIndex >= int(m_weaponList.size()) || m_upgradeStep < 2) return;
  SceneObject* saw = m_weaponList[size_t(m_currentSawIndex)].get();
  if (saw && saw->activeSelf())
    SawbladeScaleUpgrade(animate);
  else
    ActivateSawblade(animate);
}

void Sawblades::AdvanceIndex() {
  ++m_currentSawIndex;
  if (m_currentSawIndex >= int(m_weaponList.size())) m_currentSawIndex = 0;
}

void Sawblades::ActivateSawblade(bool animate) {
  if (SceneObject* saw = m_weaponList[size_t(m_currentSawIndex)].get()) {
    saw->SetActive(true);
    if (animate)
      Tweens::Scale(saw->transform(), 0.5f, 1.0f).SetEase(Ease::OutBounce);
    else
      saw->transform().SetLocalScale(Vector3::one() * 0.5f);
    // The saw object stays at 0.5; later upgrades enlarge only the blade, starting from this
    // scale.
    if (Transform* blade = BladeOf(*saw)) blade->SetLocalScale(Vector3::one() * m_baseScale);
  }
  m_initNbOfActiveSaw += 1;
  m_currentScale = m_baseScale;
  AdvanceIndex();
}

void Sawblades::SawbladeScaleUpgrade(bool animate) {
  SceneObject* saw = m_weaponList[size_t(m_currentSawIndex)].get();
  Transform* blade = saw ? BladeOf(*saw) : nullptr;
  if (blade) {
    m_currentSawblade = &blade->sceneObject();
    // It takes m_upgradeStep growths to get from base to target: a maximum of 10 with 2 saws gives
    // (10 - 2) / 2 = 4, so each adds a quarter of the difference.
    const float grow = (m_targetScale - m_baseScale) / float(m_upgradeStep);
    const Vector3 scale = blade->localScale() + Vector3::one() * grow;
    if (animate) {
      if (FXManager* fx = FXManager::Instance()) fx->SpawnUpgradeParticles(int(UpgradeType::Weapon), blade->position());
      Tweens::Complete(*blade);
    }
    blade->SetLocalScale(scale);
    if (animate) Tweens::PunchScale(*blade, scale / 5.0f, 1.0f, 5, 3.0f);
  }
  AdvanceIndex();
}

void Sawblades::ResetWeaponsOnRevive() {
  m_currentSawIndex = 0;
  m_currentScale = 0;
  m_nbOfDestroyedSaw = 1;
  m_initNbOfActiveSaw = 0;
  m_lastDamagedSaw.reset();
  for (auto& ref : m_weaponList)
    if (SceneObject* saw = ref.get()) {
      // A shrink left running from CheckSawStatus would go on writing the scale and then hide a
      // saw that UpgradeWeapons has just shown again.
      Tweens::Kill(saw->transform());
      saw->transform().SetLocalScale(Vector3::zero());
      saw->SetActive(false);
    }
  UpgradeWeapons();
}

void Sawblades::CheckSawStatus(float currentLife, float maxLife, bool isCarHit) {
  // A hit on the car's body forgets the blade, so it cannot cost a saw.
  if (isCarHit) m_lastDamagedSaw.reset();
  SceneObject* blade = m_lastDamagedSaw.get();
  if (m_initNbOfActiveSaw <= 0 || currentLife <= 0 || !blade) return;
  // Each lost saw lowers the next threshold by an equal share. With a maximum of 100, 4 saws and
  // the count at 1, life must fall below 75, then below 50. One call takes at most one saw,
  // however large the damage.
  if (!(currentLife < maxLife - (maxLife / float(m_initNbOfActiveSaw)) * float(m_nbOfDestroyedSaw))) return;
  for (auto& ref : m_weaponList) {
    SceneObject* saw = ref.get();
    if (!saw || !blade->transform().IsChildOf(saw->transform())) continue;
    // The callback runs a second later, when the saw may be gone, so it holds a handle.
    Ref<SceneObject> hit = saw;
    Tweens::Scale(saw->transform(), 0.0f, 1.0f).SetEase(Ease::OutBounce).OnComplete([hit] {
      if (SceneObject* s = hit.get()) s->SetActive(false);
    });
    break;
  }
  m_nbOfDestroyedSaw += 1;
}

void Sawblades::OnSawBladeHit(SceneObject& blade) {
  // Must be set before the event is raised, because CheckSawStatus reads it during the damage that
  // follows.
  m_lastDamagedSaw = &blade;
  onSawDamageTaken.Invoke();
}

void Sawblades::OnSawContact(const Collision& c, bool entering) {
  if (c.contactCount <= 0 || !c.collider) return;
  // Only the first contact point decides whether a blade was touched.
  const ContactPoint& first = c.GetContact(0);
  if (!first.thisCollider || !first.thisCollider->sceneObject().CompareTag("Sawblade")) return;
  const std::string& tag = c.sceneObject().tag();
  if (entering && tag == "PoliceCar") OnSawBladeHit(first.thisCollider->sceneObject());
  if (!entering && (tag == "NpcCar" || tag == "PoliceCar")) {
    // At least 1, since a remainder by 0 is undefined. An interval of 5 gives sparks on frames 5,
    // 10, 15.
    const int64_t every = std::max<int64_t>(1, int64_t(m_frameInterval));
    if (Time::frameCount() % every == 0)
      if (FXManager* fx = FXManager::Instance()) fx->SpawnSparksParticles(first.point);
  }
}

// The contact relay lives on the car: stop listening before it goes.
void Sawblades::OnDestroy() {
  m_enterSub.Reset();
  m_staySub.Reset();
}

}  // namespace Nubra
