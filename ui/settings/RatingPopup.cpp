/*
 * Runs a two-step rating prompt: first whether the player likes the game, then a request for a
 * rating above looping stars. A yes to the first question just swaps the layouts; the other
 * answers report to RatePrompt and then go through Dismiss, which closes the popup and calls the
 * stored callback. OnEnable brings the first question back, so a new showing starts from the
 * beginning.
 */
#include "ui/settings/RatingPopup.h"

#include "app/core/ApplicationManager.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/input/Input.h"
#include "platform/tween/Tweens.h"
#include "ui/framework/AUIManager.h"
#include "ui/widgets/PushButton.h"

namespace Nubra {

using namespace Platform;

RatePromptSettings RatingPopup::SettingsFrom(const RateBoxSettings& r) {
  RatePromptSettings s;
  s.minCustomEventCount = r.delayFirstShow;
  s.postponeCooldownHours = float(r.minEventCount);
  // The float divisor keeps fractions: 90 becomes 1.5 and 30 becomes 0.5.
  s.delayAfterInstallHours = float(r.delayFirstShow) / 60.0f;
  s.delayAfterLaunchHours = float(r.delayAfterLaunch) / 60.0f;
  return s;
}

void RatingPopup::OnCreate() {
  AUIPopup::OnCreate();
  if (PushButton* b = m_yesLikeButton.get()) m_yesLike = ClickSubscription(*b, [this] { OpenRatePanel(); });
  if (PushButton* b = m_noLikeButton.get()) m_noLike = ClickSubscription(*b, [this] { InvokeNegativeButton(); });
  if (PushButton* b = m_yesRateButton.get())
    m_yesRate = ClickSubscription(*b, [this] {
      // Counted and saved before the store is asked to open, so the answer is on record even if
      // the player does not come back.
      YesRateButtonPressed();
      RatePrompt::Rate(m_storeUrl);
      Dismiss();
    });
  if (PushButton* b = m_noRateButton.get()) m_noRate = ClickSubscription(*b, [this] { InvokeNeutralButton(); });
  CollectStars();
}

void RatingPopup::OnStart() { CollectStars(); }

void RatingPopup::CollectStars() {
  // Starting from an empty list lets OnCreate and OnStart both collect without listing a star
  // twice.
  m_stars.clear();
  if (SceneObject* top = m_topLayout.get())
    for (Transform* c : top->transform().children())
      if (c->sceneObject().GetComponent<Image>()) m_stars.push_back(&c->sceneObject());
}

void RatingPopup::OnDestroy() {
  // Another popup may have registered itself since; its registration is left alone.
  if (RatePrompt::alertAdapter() == this) RatePrompt::SetAlertAdapter(nullptr);
  m_yesLike.Reset();
  m_noLike.Reset();
  m_yesRate.Reset();
  m_noRate.Reset();
  m_seq.Kill();
}

void RatingPopup::OnEnable() {
  AUIPopup::OnEnable();
  if (SceneObject* o = m_likeLayout.get()) o->SetActive(true);
  if (SceneObject* o = m_rateLayout.get()) o->SetActive(false);
  if (ParticleSystem* ps = m_likeParticles.get()) ps->Play();
}

void RatingPopup::OnDisable() {
  m_seq.Kill(true);
  AUIPopup::OnDisable();
}

void RatingPopup::OpenRatePanel() {
  if (SceneObject* o = m_likeLayout.get()) o->SetActive(false);
  if (SceneObject* o = m_rateLayout.get()) o->SetActive(true);
  if (ParticleSystem* ps = m_likeParticles.get()) ps->Stop();
  m_seq.Kill();
  TweenSequence seq = Tweens::Sequence();
  for (size_t i = 0; i < m_stars.size(); ++i) {
    if (!m_stars[i]) continue;
    Transform& t = m_stars[i]->transform();
    // The stars follow each other by 0.05 s: the third starts to shrink at 0.1, is gone at 0.2 and
    // springs back until 1.7.
    float at = 0.05f * float(i);
    seq.Insert(at, Tweens::Scale(t, 0.0f, 0.1f));
    seq.Insert(at + 0.1f, Tweens::Scale(t, 1.0f, 1.5f).SetEase(Ease::OutElastic, 1.3f));
  }
  // The added second is a rest between two rounds of the endless loop.
  seq.AppendInterval(1.0f).SetLoops(-1).SetLink(*this);
  m_seq = seq;
}

void RatingPopup::YesRateButtonPressed() {
  GameDatas& d = ApplicationManager::datas();
  d.SetRateboxShown(d.rateboxShown() + 1);
  ApplicationManager::SaveGameDatas();
}

void RatingPopup::OnFrame() {
  if (Input::GetKeyDown("Escape")) OnBack();
}

void RatingPopup::OnBack() {
  if (likeShown())
    InvokeNegativeButton();
  else if (rateShown())
    InvokeNeutralButton();
}

void RatingPopup::Show() {
  if (UIManager)
    UIManager->OpenPopup(this, 0, false);
  else
    sceneObject().SetActive(true);
}

void RatingPopup::Dismiss() {
  if (sceneObject().activeSelf()) Close(0, false);
  if (m_onDismiss) {
    // Run from a copy, so the callback may replace m_onDismiss through SetOnDismiss without
    // destroying the function being executed.
    auto f = m_onDismiss;
    f();
  }
}

void RatingPopup::InvokeNegativeButton() {
  RatePrompt::Never();
  Dismiss();
}

void RatingPopup::InvokeNeutralButton() {
  RatePrompt::Later();
  Dismiss();
}

}  // namespace Nubra
