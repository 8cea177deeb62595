/*
 * Offers an item or money, waits for the player's choice, and grants or declines it. Init sets the
 * switches and picks the reward; ShowPopupCR unlocks the clicks; a claim goes straight to
 * GetRewards or, for a video, there by way of ItemUnlockPClaimRV, and claiming and declining both
 * end in Close. CanClick and m_videoPending together keep a reward from being given twice. What
 * GetRewards hands out is read back from the state Init left: the active flag of the money
 * container, then m_unlockableContentId.
 */
#include "ui/panels/ItemUnlockPopup.h"

#include <nlohmann/json.hpp>

#include "app/core/ApplicationManager.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/host/EventsFile.h"
#include "platform/runtime/Time.h"
#include "platform/tween/Tweens.h"
#include "ui/main/MainSceneManager.h"
#include "ui/main/MainSceneUIManager.h"
#include "ui/widgets/CurrencyCounter.h"
#include "ui/widgets/PushButton.h"

namespace Nubra {

using namespace Platform;

namespace {
// Indexed by the numeric value of ClaimType, so the order must follow the enum, and the length
// must match the 7 used in the bounds checks and name arrays.
const char* kTypeNames[] = {"Shop", "RV", "Tournament", "Mission", "4", "5", "WinPanel"};
// Null when the current scene manager is of another type; OnClickClaimBtn then leaves the popup as
// it was.
MainSceneManager* Scene() { return dynamic_cast<MainSceneManager*>(ApplicationManager::currentSceneManager.get()); }
const char* TypeText(UnlockableContentType t) {
  switch (t) {
    case UnlockableContentType::CAR: return "CAR";
    case UnlockableContentType::TYPE2: return "TYPE2";
    case UnlockableContentType::TYPE3: return "TYPE3";
  }
  return "CAR";
}
}  // namespace

// Out-of-range values fall back: 1 gives RV, 6 gives WinPanel, and 7 or -1 gives Shop.
const char* ItemUnlockPopup::ClaimTypeName(int value) { return value >= 0 && value < 7 ? kTypeNames[value] : "Shop"; }

std::string ItemUnlockPopup::ButtonName(ClaimType type, const char* suffix) {
  return std::string("ItemUnlockPopup_") + ClaimTypeName(int(type)) + suffix;
}

void ItemUnlockPopup::OnCreate() {
  AUIPopup::OnCreate();
  if (PushButton* b = m_autoEquipBtn.get()) m_equipClick = ClickSubscription(*b, [this] { OnClickEquipBtn(); });
  if (PushButton* b = m_claimRVBtn.get()) m_claimRVClick = ClickSubscription(*b, [this] { OnClickClaimBtn(); });
  if (PushButton* b = m_simpleClaimBtn.get()) m_simpleClick = ClickSubscription(*b, [this] { OnClickSimpleClaim(); });
  if (PushButton* b = m_loseItBtn.get()) m_loseClick = ClickSubscription(*b, [this] { OnClickLoseBtn(); });
  // The names are built once here and Init picks one by claim type. For index 1 the plain claim
  // button is named ItemUnlockPopup_RVType_SimpleClaimBtn.
  for (int c = 0; c < 7; ++c) {
    std::string base = std::string("ItemUnlockPopup_") + kTypeNames[c];
    m_autoEquipBtnNames[size_t(c)] = base + "Type_autoEquipBtn";
    m_claimBtnNames[size_t(c)] = base + "Type_SimpleClaimBtn";
    m_claimRVBtnNames[size_t(c)] = base + "Type_ClaimBtn_RV";
    m_loseItBtnNames[size_t(c)] = base + "Type_NoThanksBtn";
  }
}

// The click handlers capture this, so they are dropped with the popup; the tweens are killed so
// that they stop driving its parts.
void ItemUnlockPopup::OnDestroy() {
  m_equipClick.Reset();
  m_claimRVClick.Reset();
  m_simpleClick.Reset();
  m_loseClick.Reset();
  m_itemScaleTween.Kill();
  m_modalTween.Kill();
  m_containerTween.Kill();
}

void ItemUnlockPopup::OnEnable() {
  AUIPopup::OnEnable();
  ResetToHiddenValue();
  // The decline button starts hidden at each opening; DeclineDelay is what brings it up.
  if (PushButton* b = m_loseItBtn.get()) b->sceneObject().SetActive(false);
}

void ItemUnlockPopup::OnDisable() {
  // A video answered after the popup left grants nothing.
  m_videoPending = false;
  AUIPopup::OnDisable();
}

void ItemUnlockPopup::ResetToHiddenValue() {
  // Each tween is killed before its value is written, or its next step would overwrite the reset.
  m_modalTween.Kill();
  if (Image* m = m_modalImg.get()) m->SetColor(m_modalClearColor);
  m_containerTween.Kill();
  if (RectTransform* r = m_mainContainerRectTfm.get()) r->transform().SetLocalScale(Vector3::zero());
  m_itemScaleTween.Kill();
  // A punch cut short can leave either reward at an in-between scale, so both go back to one.
  if (SceneObject* s = m_softCurrencyContainer.get()) s->transform().SetLocalScale(Vector3::one());
  if (Image* i = m_icon.get()) i->transform().SetLocalScale(Vector3::one());
}

void ItemUnlockPopup::Init(ClaimType popupType, const UnlockableContent* content, MainSceneUIManager* uiManager,
                           bool isOneTimeOffer, bool isRVClaim, bool showAutoEquip, bool forceAutoEquip) {
  m_uiManager = uiManager;
  m_claimType = popupType;
  m_videoPending = false;
  // A negative value turns into a huge size_t, so this one test catches both ends and falls back
  // to slot 0.
  size_t c = size_t(popupType) < 7 ? size_t(popupType) : 0;
  if (SceneObject* t = m_classicTitleGO.get()) t->SetActive(!isOneTimeOffer);
  if (SceneObject* t = m_oneTimeOfferTitleGO.get()) t->SetActive(isOneTimeOffer);
  GameDatas& d = ApplicationManager::datas();
  if (content) {
    if (Image* i = m_icon.get()) {
      i->sceneObject().SetActive(true);
      i->SetSprite(content->icon);
    }
    // This flag is more than display: offersMoney() reads it, and GetRewards would pay money
    // instead of the item if the container stayed on from an earlier opening.
    if (SceneObject* s = m_softCurrencyContainer.get()) s->SetActive(false);
    m_unlockableContentId = d.GetContentIndex(*content);
    m_unlockItemType = content->unlockableContentType;
  } else {
    if (Image* i = m_icon.get()) i->sceneObject().SetActive(false);
    if (SceneObject* s = m_softCurrencyContainer.get()) s->SetActive(true);
    if (CurrencyCounter* counter = m_softCounter.get())
      counter->SetCurrencyInstant(double(ApplicationManager::config().meta.dailySoftCurrencyGiftValue), "0");
    // GetRewards unlocks only from index 0 up, so -1 keeps an item of an earlier opening from
    // being granted.
    m_unlockableContentId = -1;
  }
  if (PushButton* equip = m_autoEquipBtn.get()) {
    // Money cannot be equipped, so the block needs an item as well as the switch.
    if (SceneObject* block = m_AutoEquipContainer.get()) block->SetActive(showAutoEquip && content);
    equip->sceneObject().SetName(m_autoEquipBtnNames[c]);
    if (SceneObject* tick = m_tickAutoEquipGO.get()) tick->SetActive(forceAutoEquip);
  } else if (SceneObject* block = m_AutoEquipContainer.get()) {
    block->SetActive(false);
  }
  // Without ads a video claim turns into a plain one: the simple button shows, no decline button
  // is offered, and the event below records video as false.
  isRVClaim = isRVClaim && ApplicationManager::config().application.enableAds;
  if (PushButton* b = m_simpleClaimBtn.get()) {
    b->sceneObject().SetActive(!isRVClaim);
    b->sceneObject().SetName(m_claimBtnNames[c]);
  }
  if (PushButton* b = m_claimRVBtn.get()) {
    b->sceneObject().SetActive(isRVClaim);
    b->sceneObject().SetName(m_claimRVBtnNames[c]);
  }
  // A countdown left from the previous opening could reveal the decline button too early, or on an
  // offer that has none.
  if (m_declineDelay) StopRoutine(m_declineDelay);
  m_declineDelay = {};
  if (PushButton* lose = m_loseItBtn.get()) {
    if (SceneObject* block = m_loseItContainer.get()) block->SetActive(isRVClaim);
    lose->sceneObject().SetName(m_loseItBtnNames[c]);
    lose->sceneObject().SetActive(false);
    if (isRVClaim && isActiveAndEnabled()) m_declineDelay = StartRoutine(DeclineDelay());
  } else if (SceneObject* block = m_loseItContainer.get()) {
    block->SetActive(false);
  }
  EventsFile::Write("item_offer",
                    {{"claimType", ClaimTypeName(int(popupType))},
                     {"item", content ? content->icon : ""},
                     {"money", content ? uint64_t(0) : ApplicationManager::config().meta.dailySoftCurrencyGiftValue},
                     {"video", isRVClaim},
                     {"oneTimeOffer", isOneTimeOffer}});
}

Routine ItemUnlockPopup::DeclineDelay() {
  float t = ApplicationManager::config().ui.noThankBtnApparitionDelay;
  // Ends early if the popup is no longer active; a delay of zero or less shows the button at once.
  while (t > 0 && sceneObject().activeInHierarchy()) {
    t -= Time::deltaTime();
    co_await Wait::NextFrame();
  }
  if (PushButton* lose = m_loseItBtn.get()) lose->sceneObject().SetActive(true);
}

Routine ItemUnlockPopup::ShowPopupCR(float delay, bool) {
  if (delay != 0) co_await Wait::Seconds(delay);
  if (Image* m = m_modalImg.get()) {
    Ref<Image> img = m;
    m_modalTween = Tweens::Colour([img] { return img ? img->color() : Color::clear(); },
                                  [img](Color c) {
                                    if (img) img->SetColor(c);
                                  },
                                  m_modalColor, 0.5f)
                       .SetLink(*m);
  }
  if (RectTransform* r = m_mainContainerRectTfm.get()) {
    auto t = Tweens::Scale(r->transform(), 1.0f, m_showDuration);
    // The designer's curve wins; with none set the scale uses OutBack, which overshoots a little
    // before it settles.
    if (!m_showCurve.empty())
      t.SetEase(m_showCurve);
    else
      t.SetEase(Ease::OutBack);
    m_containerTween = t;
  }
  if (ParticleSystem* ps = m_openPS.get()) {
    ps->Stop(true);
    ps->Play();
  }
  // Clicks open as soon as the tweens have started, without waiting for m_showDuration.
  SetCanClick(true);
}

Routine ItemUnlockPopup::HidePopupCR(float delay, bool) {
  SetCanClick(false);
  if (delay != 0) co_await Wait::Seconds(delay);
  // The opening fade may still be running on the same colour, and two tweens would pull it in
  // opposite directions.
  m_modalTween.Kill();
  if (Image* m = m_modalImg.get()) {
    Ref<Image> img = m;
    m_modalTween = Tweens::Colour([img] { return img ? img->color() : Color::clear(); },
                                  [img](Color c) {
                                    if (img) img->SetColor(c);
                                  },
                                  m_modalClearColor, m_hideDuration)
                       .SetLink(*m);
  }
  if (RectTransform* r = m_mainContainerRectTfm.get()) {
    m_containerTween.Kill();
    m_containerTween = Tweens::Scale(r->transform(), 0.0f, m_hideDuration).SetEase(Ease::InQuad);
  }
  co_await Wait::Seconds(m_hideDuration);
  OnHideFinished();
}

void ItemUnlockPopup::OnClickEquipBtn() {
  // Only the tick changes; GetRewards reads it at the moment of the claim.
  if (SceneObject* tick = m_tickAutoEquipGO.get()) tick->SetActive(!tick->activeSelf());
}

void ItemUnlockPopup::OnClickSimpleClaim() {
  if (CanClick() && !m_videoPending) GetRewards();
}

void ItemUnlockPopup::OnClickClaimBtn() {
  if (!CanClick() || m_videoPending) return;
  MainSceneManager* scene = Scene();
  if (!scene) return;
  Ref<ItemUnlockPopup> self = this;
  // A true result locks the popup until the answer comes. On false nothing changes, so the player
  // can press again. The callback holds a Ref because the popup may be gone by then.
  if (scene->ShowRewardedVideo(
          [self](RewardedVideoEvent e) {
            if (self) self->ItemUnlockPClaimRV(e);
          },
          "RV_ItemUnlockPopup_ClaimItem")) {
    m_videoPending = true;
    SetCanClick(false);
  }
}

void ItemUnlockPopup::ItemUnlockPClaimRV(RewardedVideoEvent e) {
  if (!m_videoPending) return;
  // Cleared before the outcome is handled, so a repeated answer is dropped by the check above.
  m_videoPending = false;
  if (e == RewardedVideoEvent::Failed)
    SetCanClick(true);
  else if (e == RewardedVideoEvent::Rewarded)
    GetRewards();
}

void ItemUnlockPopup::GetRewards() {
  SetCanClick(false);
  if (ParticleSystem* ps = m_claimPS.get()) {
    ps->Stop(true);
    ps->Play();
  }
  float closeDelay = 1.0f;
  const Vector3 punch = Vector3::one() * 0.15f;
  if (offersMoney()) {
    uint64_t gift = ApplicationManager::config().meta.dailySoftCurrencyGiftValue;
    ApplicationManager::AddSoftCurrency(gift);
    m_itemScaleTween = Tweens::PunchScale(m_softCurrencyContainer->transform(), punch, 0.5f, 5, 0.5f);
    closeDelay = ApplicationManager::config().ui.defaultCounterGainTimer;
    EventsFile::Write("item_granted",
                      {{"kind", "money"}, {"amount", gift}, {"claimType", ClaimTypeName(int(m_claimType))}});
  } else if (m_unlockableContentId >= 0) {
    GameDatas& d = ApplicationManager::datas();
    d.UnlockContent(m_unlockItemType, m_unlockableContentId);
    bool equip = AutoEquip();
    if (equip) d.SetCurrentUnlockableContent(m_unlockItemType, m_unlockableContentId);
    // One save covers both the unlock and the equip choice.
    ApplicationManager::SaveGameDatas();
    if (Image* i = m_icon.get()) m_itemScaleTween = Tweens::PunchScale(i->transform(), punch, 0.5f, 5, 0.5f);
    EventsFile::Write("item_granted", {{"kind", "item"},
                                       {"itemType", TypeText(m_unlockItemType)},
                                       {"index", m_unlockableContentId},
                                       {"equipped", equip},
                                       {"claimType", ClaimTypeName(int(m_claimType))}});
  }
  Close(closeDelay, false);
}

void ItemUnlockPopup::OnClickLoseBtn() {
  if (!CanClick() || m_videoPending) return;
  SetCanClick(false);
  EventsFile::Write("item_declined", {{"claimType", ClaimTypeName(int(m_claimType))}});
  Close(0, false);
}

}  // namespace Nubra
