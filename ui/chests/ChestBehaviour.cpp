/*
 * Runs one chest's state and look, and the scale animation of one intro key. Either Init stores
 * the reward and closes the chest; a button click is only forwarded through onClick, and the
 * listener decides whether to call Reveal. Intro keys need ResetAll before Show, since the growth
 * starts from the scale that ResetAll leaves.
 */
#include "ui/chests/ChestBehaviour.h"

#include "platform/effects/ParticleSystem.h"
#include "platform/tween/Tweens.h"
#include "ui/widgets/PushButton.h"

namespace Nubra {

using namespace Platform;

void ChestBehaviour::OnCreate() {
  if (PushButton* b = m_button.get()) m_click = ClickSubscription(*b, [this] { onClick.Invoke(this); });
}

void ChestBehaviour::OnDestroy() {
  m_click.Reset();
  m_punch.Kill();
}

// Shared end of both Init overloads. It doesn't touch the button, so after Reveal has disabled it
// the owner must enable it again.
void ChestBehaviour::Close() {
  m_revealed = false;
  m_punch.Kill();
  transform().SetLocalScale(Vector3::one());
  if (SceneObject* o = m_closedGO.get()) o->SetActive(true);
  if (SceneObject* o = m_openGO.get()) o->SetActive(false);
  if (SceneObject* o = m_bestGlow.get()) o->SetActive(false);
}

// Chests are reused between visits, so each overload also clears and hides what the other one
// sets.
void ChestBehaviour::Init(bool isBest, int coins) {
  m_isBestReward = isBest;
  m_rewardType = ChestRewardType::SOFTCURRENCY;
  m_coins = coins;
  m_skin = nullptr;
  if (Text* t = m_coinsText.get()) {
    t->SetText(std::to_string(coins));
    t->sceneObject().SetActive(true);
  }
  if (Image* i = m_skinImage.get()) i->sceneObject().SetActive(false);
  Close();
}

void ChestBehaviour::Init(bool isBest, const UnlockableContent& skin) {
  m_isBestReward = isBest;
  m_rewardType = ChestRewardType::ITEM;
  m_coins = 0;
  // Keeps the address only, so the content must outlive this chest's use of it.
  m_skin = &skin;
  if (Image* i = m_skinImage.get()) {
    i->SetSprite(skin.icon);
    i->sceneObject().SetActive(true);
  }
  if (Text* t = m_coinsText.get()) t->sceneObject().SetActive(false);
  Close();
}

// Doesn't guard against a second call, which would replay the effects; callers check revealed()
// first.
void ChestBehaviour::Reveal() {
  m_revealed = true;
  SetInteractable(false);
  if (SceneObject* o = m_closedGO.get()) o->SetActive(false);
  if (SceneObject* o = m_openGO.get()) o->SetActive(true);
  if (SceneObject* o = m_bestGlow.get()) o->SetActive(m_isBestReward);
  if (ParticleSystem* ps = m_openPS.get()) ps->Play();
  m_punch.Kill();
  // A punch killed halfway leaves the scale off 1, and the next punch would then start from that
  // wrong size.
  transform().SetLocalScale(Vector3::one());
  m_punch = Tweens::PunchScale(transform(), {0.25f, 0.25f, 0.25f}, 0.5f, 6, 0.5f);
}

void ChestBehaviour::SetInteractable(bool interactable) {
  if (PushButton* b = m_button.get()) b->SetIsInteractable(interactable);
}

void ChestIntroKey::ResetAll() {
  m_key.Kill();
  m_back.Kill();
  sceneObject().SetActive(false);
  // Zero scale is the starting point for both tweens in Show.
  for (SceneObject* o : {m_keyImg.get(), m_backKeyImg.get()})
    if (o) o->transform().SetLocalScale(Vector3::zero());
  if (ParticleSystem* ps = m_showPS.get()) ps->Stop(true);
}

void ChestIntroKey::Show() {
  sceneObject().SetActive(true);
  if (SceneObject* o = m_keyImg.get()) m_key = Tweens::Scale(o->transform(), 1.0f, 1.0f).SetEase(Ease::OutElastic);
  if (SceneObject* o = m_backKeyImg.get()) m_back = Tweens::Scale(o->transform(), 1.0f, 1.0f).SetEase(Ease::OutBack);
  if (ParticleSystem* ps = m_showPS.get()) ps->Play();
}

void ChestIntroKey::OnDestroy() {
  m_key.Kill();
  m_back.Kill();
}

}  // namespace Nubra
