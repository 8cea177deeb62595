/*
 * Shows one shop item in the state the save data gives it, and turns a press into wearing it or
 * asking for a rewarded video. SetButtonInfo has to come first, since it stores the type and index
 * the other methods work with. An owned item goes to EquipItem; a locked video item goes through
 * OnClickRV to OnRVUnlockSkin, which unlocks it and then plays the unlock sequence or wears it
 * directly. UpdateAllBtnAction makes the buttons reread their state, and SetCanClickAction reports
 * when clicks are blocked or free.
 */
#include "ui/shop/SkinBtn.h"

#include <nlohmann/json.hpp>

#include "app/core/ApplicationManager.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/host/EventsFile.h"
#include "platform/runtime/World.h"
#include "platform/tween/Tweens.h"
#include "ui/main/MainSceneManager.h"
#include "ui/main/MainSceneUIManager.h"
#include "ui/widgets/PushButton.h"

namespace Nubra {

using namespace Platform;
using RewardedVideoEvent = Mireo::VidavIzudid::AdsManagement::RewardedVideoEvent;

namespace {
void SetShown(const Ref<SceneObject>& o, bool shown) {
  if (SceneObject* s = o.get()) s->SetActive(shown);
}
}  // namespace

void SkinBtn::SetButtonInfo(const UnlockableContent& content, MainSceneUIManager* ui) {
  m_content = &content;
  m_UIManager = ui;
  m_type = content.unlockableContentType;
  m_claimType = content.claimType;
  const auto& infos = ApplicationManager::assets().unlockableContentInfoArray;
  if (size_t(m_type) < infos.size()) m_instantiateType = infos[size_t(m_type)].unlockableContentInstantiationType;
  m_itemIndex = GetItemIndex();
  if (PushButton* b = m_pushBtn.get()) {
    b->SetIcon(content.icon);
    b->SetAdButton(m_claimType == ClaimType::RV);
    m_click = ClickSubscription(*b, [this] { OnClickBtn(); });
  }
  m_updateAll = Listen(UpdateAllBtnAction, [this] { UpdateBtnStatus(); });
  UpdateBtnStatus();
}

int SkinBtn::GetItemIndex() const {
  if (!m_content) return 0;
  int i = ApplicationManager::datas().GetContentIndex(*m_content);
  return i < 0 ? 0 : i;
}

bool SkinBtn::IsUnlocked() const { return ApplicationManager::datas().IsContentUnlocked(m_type, m_itemIndex); }
bool SkinBtn::IsEquiped() const {
  return ApplicationManager::datas().GetCurrentUnlockableContentID(m_type) == m_itemIndex;
}

// An owned item shows only the info container; a locked one shows the marker of its claim type.
// The selector is independent of both.
void SkinBtn::UpdateBtnStatus() {
  bool owned = IsUnlocked();
  SetShown(m_infoContainer, owned);
  SetShown(m_lockContainer, !owned && m_claimType == ClaimType::Shop);
  SetShown(m_rvCache, !owned && m_claimType == ClaimType::RV);
  SetShown(m_trophyCache, !owned && m_claimType == ClaimType::Tournament);
  SetShown(m_missionContainer, !owned && m_claimType == ClaimType::Mission);
  SetShown(m_selector, IsEquiped());
}

void SkinBtn::OnClickBtn() {
  // Comes before the return for a worn item, so pressing a worn effect still fires the event. It
  // relies on what UpdateBtnStatus last showed: locked Shop and Mission effects do not fire it.
  if (m_instantiateType == UnlockableContentInstantiationType::FX &&
      (Shown(m_infoContainer) || Shown(m_rvCache) || Shown(m_trophyCache)))
    OnClickFxSkinBtn.Invoke();
  if (IsEquiped()) return;
  if (IsUnlocked()) {
    EquipItem(true);
    return;
  }
  // A press on a locked item of another claim type does nothing more.
  if (m_claimType == ClaimType::RV) OnClickRV();
}

void SkinBtn::EquipItem(bool equip) {
  if (equip) {
    ApplicationManager::datas().SetCurrentUnlockableContent(m_type, m_itemIndex);
    ApplicationManager::SaveGameDatas();
    EventsFile::Write("shop_item_worn", {{"contentType", int(m_type)}, {"index", m_itemIndex}});
  }
  // Sent after the worn index has changed, so that the previously worn item's button also drops
  // its selector. With equip false this refresh is all that happens.
  UpdateAllBtnAction.Invoke();
}

void SkinBtn::OnClickRV() {
  MainSceneManager* scene = m_UIManager ? m_UIManager->mainSceneManager() : nullptr;
  if (!scene) return;
  // The answer may come after this button is gone (a page change cannot happen while the
  // shop is blocked, but a scene change can): it holds the item, not the button.
  Ref<SkinBtn> self = this;
  UnlockableContentType type = m_type;
  int index = m_itemIndex;
  // Clicks are blocked only if the request was accepted; a refused one leaves the shop usable.
  if (scene->ShowRewardedVideo([self, type, index](RewardedVideoEvent e) { OnRVUnlockSkin(self, type, index, e); },
                               "RV_Shop_UnlockItem"))
    SetCanClickAction.Invoke(false);
}

// Takes the item by value because the button may be gone. A failure frees the clicks, a reward
// unlocks the item, and other events leave the click block as it is.
void SkinBtn::OnRVUnlockSkin(Ref<SkinBtn> button, UnlockableContentType type, int index, RewardedVideoEvent e) {
  if (e == RewardedVideoEvent::Failed) {
    SetCanClickAction.Invoke(true);
    return;
  }
  if (e != RewardedVideoEvent::Rewarded) return;
  GameDatas& datas = ApplicationManager::datas();
  // Ownership is saved before the effect starts, so cutting the sequence short cannot lose the
  // item.
  datas.UnlockContent(type, index);
  ApplicationManager::SaveGameDatas();
  EventsFile::Write("shop_item_unlocked", {{"contentType", int(type)}, {"index", index}, {"video", true}});
  if (SkinBtn* b = button.get(); b && b->isActiveAndEnabled()) {
    b->UnlockFxAndEquipNewItem();
    return;
  }
  // With no active button to play the sequence, the item is worn at once and the clicks are freed
  // here instead of at the sequence's end.
  datas.SetCurrentUnlockableContent(type, index);
  ApplicationManager::SaveGameDatas();
  EventsFile::Write("shop_item_worn", {{"contentType", int(type)}, {"index", index}});
  UpdateAllBtnAction.Invoke();
  SetCanClickAction.Invoke(true);
}

void SkinBtn::UnlockFxAndEquipNewItem() {
  if (unlockSequenceRunning()) return;
  m_unlock = StartRoutine(UnlockSequence());
}

bool SkinBtn::unlockSequenceRunning() const { return m_unlock && world().IsRoutineRunning(m_unlock); }

// Runs about 1.5 seconds: the item is worn after 0.7, the punch starts at 1.0, and the effect is
// hidden at 1.5, with clicks freed one frame later.
Routine SkinBtn::UnlockSequence() {
  m_holdsClickBlock = true;
  SetCanClickAction.Invoke(false);
  SetShown(m_unlockFx, true);
  co_await Wait::Seconds(0.7);
  if (ParticleSystem* ps = m_unlockPS.get()) ps->Play();
  EquipItem(true);
  co_await Wait::Seconds(0.3);
  m_punch.Kill();
  // Back to full size first, so the new punch does not build on a scale left by a stopped one.
  transform().SetLocalScale(Vector3::one());
  m_punch = Tweens::PunchScale(transform(), {0.2f, 0.2f, 0.2f}, 0.5f, 3, 0.3f);
  co_await Wait::Seconds(0.5);
  SetShown(m_unlockFx, false);
  co_await Wait::NextFrame();
  // Cleared before the clicks are freed, so OnDestroy does not free them a second time.
  m_holdsClickBlock = false;
  SetCanClickAction.Invoke(true);
}

void SkinBtn::OnDestroy() {
  m_click.Reset();
  m_updateAll.Reset();
  m_punch.Kill();
  if (m_holdsClickBlock) {
    // Cut short: the item is owned already; wear it and give the shop its clicks back.
    m_holdsClickBlock = false;
    // The sequence may have been cut before or after its EquipItem step; only the first case still
    // needs the item put on.
    if (!IsEquiped()) ApplicationManager::datas().SetCurrentUnlockableContent(m_type, m_itemIndex);
    SetCanClickAction.Invoke(true);
  }
}

}  // namespace Nubra
