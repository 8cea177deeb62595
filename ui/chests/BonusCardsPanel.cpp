/*
 * Runs the bonus card screen from the first pick to the return to the main panel. The first pick
 * deals all the cards, turns the others over and zooms the picked one; the get button then claims
 * it, and with ads enabled the remaining cards are offered for a rewarded video before the player
 * continues. Free and video cards share the path Zoom, OnCardZoomFinished, OnClickGet,
 * GetSequence, with m_currentCardSelected naming the card on its way. SetCanClick is closed while
 * a step plays and opened again when the next choice is due.
 */
#include "ui/chests/BonusCardsPanel.h"

#include <nlohmann/json.hpp>

#include "app/core/ApplicationManager.h"
#include "gameplay/flow/GameManager.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/host/EventsFile.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/World.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroupFade.h"
#include "ui/chests/RectTweens.h"
#include "ui/framework/AUIManager.h"
#include "ui/main/MainPanel.h"
#include "ui/main/MainSceneManager.h"
#include "ui/main/MainSceneUIManager.h"
#include "ui/widgets/PushButton.h"

namespace Nubra {

using namespace Platform;
using RewardedVideoEvent = Mireo::VidavIzudid::AdsManagement::RewardedVideoEvent;

namespace {
const char* RewardName(CardReward r) {
  switch (r) {
    case CardReward::ITEM: return "item";
    case CardReward::SMALL_SOFT: return "small_coins";
    case CardReward::BIG_SOFT: return "big_coins";
  }
  return "";
}
// Gives null for a null manager or one of another type, so callers must test the result.
MainSceneManager* SceneOf(AUIManager* ui) {
  auto* m = dynamic_cast<MainSceneUIManager*>(ui);
  return m ? m->mainSceneManager() : nullptr;
}
}  // namespace

void BonusCardsPanel::OnCreate() {
  // The laid-out size, colour and position are kept before any animation changes them.
  // ResetToHiddenValue checks m_layoutRead, as without these values it would write zeros into the
  // layout.
  if (RectTransform* r = m_bannerMaskRectTfm.get()) m_maskSize = r->m_sizeDelta;
  if (Image* m = m_zoomModal.get()) m_modalColor = m->color();
  if (RectTransform* r = m_zoomBtnContainerRect.get()) m_zoomBtnRest = r->anchoredPosition();
  m_layoutRead = true;
  AUIPanel::OnCreate();
  if (PushButton* b = m_getBtn.get()) m_clicks.emplace_back(*b, [this] { OnClickGet(); });
  if (PushButton* b = m_continueBtn.get()) m_clicks.emplace_back(*b, [this] { OnClickContinue(); });
  if (PushButton* b = m_autoEquipBtn.get())
    m_clicks.emplace_back(*b, [this] {
      // The tick's active state is the setting itself: Claim reads it to decide whether to equip
      // the item.
      if (SceneObject* t = m_autoEquipTickGO.get()) t->SetActive(!t->activeSelf());
    });
  // These events are static and come from any card, so each handler checks the index or the card
  // it is given.
  m_revealSub = Platform::Listen(BonusCard::onClickAndRevealAction, [this](int i) { OnFirstChoiceRevealed(i); });
  m_rvSub = Platform::Listen(BonusCard::onTryGetFreeRVAction, [this](BonusCard* c) { OnClickGetFreeRV(c); });
  m_zoomSub = Platform::Listen(BonusCard::onCardZoomFinishedAction, [this](BonusCard* c) { OnCardZoomFinished(c); });
}

void BonusCardsPanel::OnDestroy() {
  m_clicks.clear();
  for (auto& t : m_tweens) t.Kill();
}

// The reset comes first because it kills the old tweens; bobbing started before it would be lost.
// The delays stagger the cards: card 0 starts after 0.1 s, card 2 after 0.4 s. The loops have no
// end and run until the first pick kills them.
void BonusCardsPanel::OnEnable() {
  ResetToHiddenValue();
  m_continuing = m_freeCardTaken = false;
  m_currentItemReward = nullptr;
  // The cards bob one after another while face down.
  for (size_t i = 0; i < m_bonusCardArray.size(); ++i)
    if (BonusCard* c = m_bonusCardArray[i].get())
      m_tweens.push_back(Tweens::PunchScale(c->transform(), {0.05f, 0.05f, 0.05f}, 1.2f, 2, 0.5f)
                             .SetLoops(-1)
                             .SetDelay(0.1f + 0.15f * float(i)));
  SetCanClick(true);
}

void BonusCardsPanel::ResetToHiddenValue() {
  AUIPanel::ResetToHiddenValue();
  if (!m_layoutRead) return;
  for (auto& t : m_tweens) t.Kill();
  m_tweens.clear();
  // Only the height is closed; ShowPanelCR opens it to the full size again.
  if (RectTransform* r = m_bannerMaskRectTfm.get()) r->SetSizeDelta({m_maskSize.x, 0});
  if (PushButton* b = m_continueBtn.get()) b->sceneObject().SetActive(false);
  if (Text* t = m_continueBtnText.get()) t->m_color = Color{1, 1, 1, 0};
  if (Image* m = m_zoomModal.get()) {
    m->m_color = Color{m_modalColor.r, m_modalColor.g, m_modalColor.b, 0};
    m->sceneObject().SetActive(false);
  }
  if (CanvasGroup* g = m_zoomBtnCanvasGroup.get()) {
    g->SetAlpha(0);
    g->sceneObject().SetActive(false);
  }
  m_currentCardSelected = {};
}

Routine BonusCardsPanel::ShowPanelCR(float delay, bool instant) {
  if (delay != 0) co_await Wait::Seconds(delay);
  SetContainerVisible(true, instant);
  if (RectTransform* r = m_bannerMaskRectTfm.get()) m_tweens.push_back(SizeTo(*r, m_maskSize, 1.5f));
  SetCanClick(true);
  EventsFile::Write("bonus_cards", {{"cards", m_bonusCardArray.size()}});
}

void BonusCardsPanel::OnFirstChoiceRevealed(int index) {
  // m_freeCardTaken stays set until the panel is enabled again, so one opening gives one free card
  // even after clicks are allowed again.
  if (!CanClick() || m_freeCardTaken || index < 0 || size_t(index) >= m_bonusCardArray.size()) return;
  m_freeCardTaken = true;
  SetCanClick(false);
  // The endless bobbing has to stop before the cards flip or zoom, which animate the same scale. A
  // killed punch can leave a card between sizes, hence the reset to one.
  for (auto& t : m_tweens) t.Kill();
  m_tweens.clear();
  for (auto& c : m_bonusCardArray)
    if (c) c->transform().SetLocalScale(Vector3::one());
  // The rewards are dealt only now, after the pick, so SetCardsValue has to run before the
  // sequence shows any face.
  SetCardsValue(index);
  m_currentCardSelected = m_bonusCardArray[size_t(index)];
  StartRoutine(RevealSequence(index));
}

// The item is chosen before the deal, because DealCards has to know whether there is one to give.
// With nothing left to unlock, m_currentItemReward stays null and the icon name is empty. Faces
// are handed out only as far as both the cards and the dealt faces reach.
void BonusCardsPanel::SetCardsValue(int picked) {
  GameDatas& datas = ApplicationManager::datas();
  const UISettings& ui = ApplicationManager::config().ui;
  float roll = Random::value(), roll2 = Random::value();
  m_currentItemReward = datas.HasRandomUnlockableContentRemaining() ? datas.SelectRandomUnlockableContent() : nullptr;
  auto faces = DealCards(picked, roll, roll2, m_currentItemReward != nullptr, ui.bonusCardItemDropRate,
                         ui.bonusCardGemBestGemDropRate, ui.bonusCardGemSmallRewardAvailableArray,
                         ui.bonusCardGemBigRewardAvailableArray, GameRandomIndex());
  std::string icon = m_currentItemReward ? m_currentItemReward->icon : "";
  for (size_t i = 0; i < m_bonusCardArray.size() && i < faces.size(); ++i)
    if (BonusCard* c = m_bonusCardArray[i].get()) c->SetFace(faces[i], icon);
}

// With three cards and the first picked, the other two flip at 0 and 0.15 s, and the zoom starts
// at 2 x 0.15 + 0.5 = 0.8 s. The routine ends there; OnCardZoomFinished takes over when the card
// reports back.
Routine BonusCardsPanel::RevealSequence(int picked) {
  if (BonusCard* c = m_bonusCardArray[size_t(picked)].get()) c->Bounce();
  for (size_t i = 0; i < m_bonusCardArray.size(); ++i) {
    if (int(i) == picked) continue;
    if (BonusCard* c = m_bonusCardArray[i].get()) c->Flip();
    co_await Wait::Seconds(0.15);
  }
  co_await Wait::Seconds(0.5);
  DarkenScreen(true);
  if (BonusCard* c = m_bonusCardArray[size_t(picked)].get())
    c->Zoom(m_zoomedCardParent ? &m_zoomedCardParent->transform() : nullptr);
}

void BonusCardsPanel::DarkenScreen(bool dark) {
  Image* m = m_zoomModal.get();
  if (!m) return;
  Ref<Image> ref = m;
  // The image is made active before the fade in, but made inactive only when the fade out has
  // completed, or the fade would not be seen.
  if (dark) m->sceneObject().SetActive(true);
  Color to{m_modalColor.r, m_modalColor.g, m_modalColor.b, dark ? m_modalColor.a : 0.0f};
  m_tweens.push_back(Tweens::Colour([ref] { return ref ? ref->color() : Color::clear(); },
                                    [ref](Color c) {
                                      if (ref) ref->m_color = c;
                                    },
                                    to, 0.5f)
                         .SetLink(*m)
                         .OnComplete([ref, dark] {
                           if (ref && !dark) ref->sceneObject().SetActive(false);
                         }));
}

// Showing is immediate, with a slide from 300 units off the rest position; hiding fades for 0.2 s
// and then deactivates the group.
void BonusCardsPanel::ShowZoomButtons(bool shown) {
  CanvasGroup* g = m_zoomBtnCanvasGroup.get();
  if (!g) return;
  if (shown) {
    g->sceneObject().SetActive(true);
    g->SetAlpha(1);
    if (RectTransform* r = m_zoomBtnContainerRect.get()) {
      r->SetAnchoredPosition(m_zoomBtnRest + Vector2{0, 300});
      m_tweens.push_back(MoveAnchored(*r, m_zoomBtnRest, 0.4f).SetEase(Ease::OutQuad));
    }
    return;
  }
  Ref<CanvasGroup> ref = g;
  m_tweens.push_back(FadeAlpha(*g, 0, 0.2f).OnComplete([ref] {
    if (ref) ref->sceneObject().SetActive(false);
  }));
}

void BonusCardsPanel::OnCardZoomFinished(BonusCard* card) {
  // Only the card this panel is zooming may open the buttons; the report of any other is ignored.
  if (!card || card != m_currentCardSelected.get()) return;
  SetCanClick(true);
  if (size_t(card->rewardType) < m_revealPSArray.size())
    if (ParticleSystem* ps = m_revealPSArray[size_t(card->rewardType)].get()) ps->Play();
  bool item = card->rewardType == CardReward::ITEM;
  // Equipping makes sense for an item only, so coins hide the button. The tick is set again on
  // every reveal, so a choice made for one card does not carry over to the next.
  if (PushButton* b = m_autoEquipBtn.get()) b->sceneObject().SetActive(item);
  if (SceneObject* t = m_autoEquipTickGO.get()) t->SetActive(true);
  ShowZoomButtons(true);
}

void BonusCardsPanel::Claim(BonusCard& card) {
  int index = 0;
  for (size_t i = 0; i < m_bonusCardArray.size(); ++i)
    if (m_bonusCardArray[i].get() == &card) index = int(i);
  nlohmann::json e{{"index", index}, {"reward", RewardName(card.rewardType)}, {"free", !card.isClaimed && index >= 0}};
  // An item reward without a chosen item falls through to the coin branch. There a negative value
  // is raised to 0 before the cast, which would otherwise turn it into a huge unsigned amount.
  if (card.rewardType == CardReward::ITEM && m_currentItemReward) {
    GameDatas& datas = ApplicationManager::datas();
    datas.UnlockContent(*m_currentItemReward);
    if (m_autoEquipTickGO && m_autoEquipTickGO->activeSelf()) datas.SetCurrentUnlockableContent(*m_currentItemReward);
    e["item"] = {{"contentType", int(m_currentItemReward->unlockableContentType)},
                 {"index", datas.GetContentIndex(*m_currentItemReward)}};
  } else {
    ApplicationManager::AddSoftCurrency(uint64_t(std::max(0, card.gemValue)));
    e["coins"] = card.gemValue;
  }
  // Saved at once, before the claim animation, so leaving during the animation does not lose the
  // reward.
  ApplicationManager::SaveGameDatas();
  // GetSequence first shows the continue button after the free card has been claimed, so a hidden
  // button marks this claim as the free one.
  e["free"] = !continueShown();
  EventsFile::Write("bonus_card", e);
}

void BonusCardsPanel::OnClickGet() {
  BonusCard* card = m_currentCardSelected.get();
  // isClaimed stops a second click from paying the same card twice.
  if (!CanClick() || !card || card->isClaimed) return;
  Claim(*card);
  card->isClaimed = true;
  StartRoutine(GetSequence(card));
}

// The card is held as a Ref and tested again after each wait, since it may be gone when the
// routine resumes.
Routine BonusCardsPanel::GetSequence(Ref<BonusCard> card) {
  SetCanClick(false);
  if (card) card->Bounce();
  if (ParticleSystem* ps = m_claimPS.get()) ps->Play();
  co_await Wait::Seconds(0.5);
  DarkenScreen(false);
  ShowZoomButtons(false);
  if (card) card->MoveUp(2200, 0.6f);
  co_await Wait::Seconds(0.35);
  // Without ads there are no videos to offer for the other cards, so the panel is left after the
  // first one.
  if (!ApplicationManager::config().application.enableAds) {
    OnClickContinue();
    co_return;
  }
  // Runs after the free card only: the continue button shown at its end stays active, so later
  // claims skip the block. The rating box is a fallback for when no interstitial was shown, and
  // needs a level progression of 5 or more.
  if (!continueShown()) {
    MainSceneManager* scene = SceneOf(UIManager);
    bool shown = scene && scene->ShowInterstitial("I_first_bonus_card_revealed");
    if (!shown && ApplicationManager::datas().levelProgression() > 4) ApplicationManager::ShowRatebox();
    if (RectTransform* r = m_bannerMaskRectTfm.get())
      m_tweens.push_back(SizeTo(*r, m_maskSize + Vector2{0, 100}, 0.4f).SetEase(Ease::OutQuad));
    for (auto& c : m_bonusCardArray) {
      // Leaves out the card just taken and those already claimed; the rest get their video buttons
      // 0.2 s apart.
      if (!c || c.get() == card.get() || c->isClaimed) continue;
      c->ShowRewardedButton(true, true);
      co_await Wait::Seconds(0.2);
    }
    if (PushButton* b = m_continueBtn.get()) b->sceneObject().SetActive(true);
    if (Text* t = m_continueBtnText.get()) {
      Ref<Text> ref = t;
      m_tweens.push_back(Tweens::Fade([ref] { return ref ? ref->color() : Color::clear(); },
                                      [ref](Color c) {
                                        if (ref) ref->m_color = c;
                                      },
                                      0.7f, 1.0f)
                             .SetEase(Ease::Linear)
                             .SetLink(*t));
    }
  }
  // Once nothing is left to claim, the panel continues by itself; otherwise clicks open again for
  // another video or the continue button. Empty card slots do not hold this up.
  bool all = true;
  for (auto& c : m_bonusCardArray)
    if (c && !c->isClaimed) all = false;
  if (all)
    OnClickContinue();
  else
    SetCanClick(true);
}

bool BonusCardsPanel::continueShown() const {
  PushButton* b = m_continueBtn.get();
  return b && b->sceneObject().activeSelf();
}

void BonusCardsPanel::OnClickGetFreeRV(BonusCard* card) {
  if (!card || card->isClaimed || !CanClick()) return;
  MainSceneManager* scene = SceneOf(UIManager);
  if (!scene) return;
  m_currentCardSelected = card;
  // The answer can come after the panel or card is gone, so the callback holds both as Refs. On
  // failure it opens clicks again; on a reward they stay closed until OnCardZoomFinished opens
  // them for the get button.
  Ref<BonusCardsPanel> self = this;
  Ref<BonusCard> watched = card;
  bool accepted = scene->ShowRewardedVideo(
      [self, watched](RewardedVideoEvent e) {
        BonusCardsPanel* panel = self.get();
        if (!panel) return;
        if (e == RewardedVideoEvent::Failed) {
          panel->SetCanClick(true);
          return;
        }
        if (e != RewardedVideoEvent::Rewarded || !watched) return;
        // The reward lands on the card the video was watched for.
        panel->m_currentCardSelected = watched;
        panel->DarkenScreen(true);
        watched->ShowRewardedButton(false, false);
        watched->Zoom(panel->m_zoomedCardParent ? &panel->m_zoomedCardParent->transform() : nullptr);
      },
      "RV_BonusCardPanel_FreeCard");
  // Continue and the other cards wait for the answer.
  if (accepted) SetCanClick(false);
}

void BonusCardsPanel::OnClickContinue() {
  // Both the button and GetSequence lead here, and the flag lets only the first call through until
  // OnEnable clears it.
  if (m_continuing) return;
  m_continuing = true;
  SetCanClick(false);
  EventsFile::Write("bonus_cards_left");
  if (UIManager)
    UIManager->OpenPanelWithFade<MainPanel>(
        [] {
          if (GameManager* g = GameManager::Instance()) g->SetTargetLevelAndLoadLevel();
        },
        0, false, true);
}

}  // namespace Nubra
