/*
 * Holds one card's look and movement, while the decisions are left to whoever listens to its
 * static events. A click on the back only reports the card's index; the listener then gives it a
 * reward with SetFace and turns it with Flip or Zoom, and both of these call ShowFront at the
 * moment the card has no width. Those events are shared by all cards, so a listener has to tell
 * from the argument which card spoke. OnEnable puts everything back for the next round.
 */
#include "ui/chests/BonusCard.h"

#include "platform/tween/Tweens.h"
#include "ui/chests/RectTweens.h"
#include "ui/widgets/PushButton.h"

namespace Nubra {

using namespace Platform;

void BonusCard::OnCreate() {
  if (PushButton* b = m_mainCardPushBtn.get())
    m_mainClick = ClickSubscription(*b, [this] {
      if (!isClaimed && !m_faceUp) onClickAndRevealAction.Invoke(m_btnIndex);
    });
  if (PushButton* b = m_AnotherCardFreeRVBtn.get()) {
    m_rvClick = ClickSubscription(*b, [this] {
      if (!isClaimed) onTryGetFreeRVAction.Invoke(this);
    });
    // The rest position is read once, before any slide has moved the button; later positions are
    // all worked out from it.
    if (RectTransform* r = b->rectTransform()) m_rvRest = r->anchoredPosition();
    m_restRead = true;
  }
}

void BonusCard::OnDestroy() {
  m_mainClick.Reset();
  m_rvClick.Reset();
  KillTweens();
}

void BonusCard::KillTweens() {
  // Dropping the handles is not enough: each tween is killed first, so that none goes on changing
  // a card that has been reset.
  for (auto& t : m_tweens) t.Kill();
  m_tweens.clear();
}

void BonusCard::OnEnable() {
  KillTweens();
  isClaimed = false;
  m_faceUp = false;
  if (RectTransform* card = m_cardTfm.get()) {
    // Zoom may have moved the card under another parent, so it is brought home before its position
    // and scale are reset.
    if (RectTransform* home = m_cardParentRect.get()) card->transform().SetParent(&home->transform(), false);
    card->SetAnchoredPosition({0, 0});
    card->transform().SetLocalScale(Vector3::one());
  }
  if (PushButton* b = m_mainCardPushBtn.get()) b->sceneObject().SetActive(true);
  for (auto& f : m_frontFaceGOArray)
    if (f) f->SetActive(false);
  ShowRewardedButton(false, false);
}

// Only stores and fills in the face; nothing becomes visible until ShowFront, which picks the face
// by rewardType and so needs this call first.
void BonusCard::SetFace(CardFace face, const std::string& itemIcon) {
  rewardType = face.reward;
  gemValue = face.value;
  if (Image* i = m_itemImg.get()) i->SetSprite(itemIcon);
  for (auto& t : m_gemValueTxtArray)
    if (t) t->SetText("+" + std::to_string(face.value));
}

void BonusCard::ShowFront() {
  m_faceUp = true;
  for (size_t i = 0; i < m_frontFaceGOArray.size(); ++i)
    if (m_frontFaceGOArray[i]) m_frontFaceGOArray[i]->SetActive(int(i) == int(rewardType));
  if (PushButton* b = m_mainCardPushBtn.get()) b->sceneObject().SetActive(false);
}

void BonusCard::Flip() {
  RectTransform* card = m_cardTfm.get();
  if (!card) {
    ShowFront();
    return;
  }
  // Half a turn edge-on, the face, the other half.
  Transform& t = card->transform();
  // The callbacks run later, so they hold a Ref and test it in case the card is gone by then.
  Ref<BonusCard> self = this;
  m_tweens.push_back(Tweens::Sequence()
                         .Append(Tweens::Scale(t, Vector3{0, 1, 1}, 0.15f).SetEase(Ease::InQuad))
                         .AppendCallback([self] {
                           if (self) self->ShowFront();
                         })
                         .Append(Tweens::Scale(t, Vector3::one(), 0.15f).SetEase(Ease::OutQuad))
                         .SetLink(*card));
}

// The move lasts 1 s and the two scalings 0.5 s each, so the card arrives as it reaches full size.
// The face is swapped at 0.5 s, when the x scale is 0. A card already turned by Flip can be zoomed
// too, since a second ShowFront changes nothing.
void BonusCard::Zoom(Transform* zoomParent) {
  RectTransform* card = m_cardTfm.get();
  Ref<BonusCard> self = this;
  auto finished = [self] {
    if (!self) return;
    self->ShowRewardedButton(false, false);
    onCardZoomFinishedAction.Invoke(self.get());
    self->Bounce();
  };
  // Without a card transform there is nothing to animate, but the end is still reported, so a
  // listener waiting for it can go on.
  if (!card) {
    ShowFront();
    finished();
    return;
  }
  if (zoomParent) card->transform().SetParent(zoomParent, false);
  Transform& t = card->transform();
  m_tweens.push_back(MoveAnchored(*card, {0, 0}, 1.0f).SetEase(Ease::OutQuad));
  m_tweens.push_back(Tweens::Sequence()
                         .Append(Tweens::Scale(t, Vector3{0, 1.3f, 1}, 0.5f).SetEase(Ease::InQuad))
                         .AppendCallback([self] {
                           if (self) self->ShowFront();
                         })
                         .Append(Tweens::Scale(t, Vector3{1.35f, 1.35f, 1}, 0.5f).SetEase(Ease::OutBack))
                         .AppendCallback(finished)
                         .SetLink(*card));
}

void BonusCard::Bounce() {
  if (RectTransform* card = m_cardTfm.get())
    m_tweens.push_back(Tweens::PunchScale(card->transform(), {0.08f, 0.08f, 0.08f}, 0.4f, 6, 0.5f));
}

void BonusCard::MoveUp(float y, float duration) {
  if (RectTransform* card = m_cardTfm.get())
    m_tweens.push_back(MoveAnchored(*card, {card->anchoredPosition().x, y}, duration).SetEase(Ease::InSine));
}

void BonusCard::ShowRewardedButton(bool shown, bool animated) {
  PushButton* b = m_AnotherCardFreeRVBtn.get();
  if (!b) return;
  b->sceneObject().SetActive(shown);
  RectTransform* r = b->rectTransform();
  // Until OnCreate has read the rest position there is no base for an offset, so only the active
  // state changes.
  if (!r || !m_restRead) return;
  if (!shown || !animated) {
    r->SetAnchoredPosition(shown ? m_rvRest : m_rvRest + Vector2{0, 100});
    return;
  }
  // Starts 100 units off the rest position and slides back to it in 0.4 s.
  r->SetAnchoredPosition(m_rvRest + Vector2{0, 100});
  m_tweens.push_back(MoveAnchored(*r, m_rvRest, 0.4f).SetEase(Ease::OutQuad));
}

}  // namespace Nubra
