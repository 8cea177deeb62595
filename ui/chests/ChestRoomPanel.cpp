/*
 * Runs a visit to the chest room from deal to exit. OnEnable deals the rewards, ShowPanelCR plays
 * the intro and opens the chests to clicks, and each tap goes through ChestBehaviourClicked to
 * ChestRewardSequence and then OnKeyUsed, which lets the player go on, offers the video or quits.
 * CanClick is the gate shared by the handlers: it closes while a reward, a video or the exit is
 * running. Coins wait in m_pendingCoins until PayPendingCoins runs, so leaving early doesn't lose
 * them.
 */
#include "ui/chests/ChestRoomPanel.h"

#include <nlohmann/json.hpp>

#include "app/core/ApplicationManager.h"
#include "gameplay/flow/GameManager.h"
#include "platform/host/EventsFile.h"
#include "platform/runtime/World.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroupFade.h"
#include "ui/chests/RectTweens.h"
#include "ui/chests/RewardDeal.h"
#include "ui/framework/AUIManager.h"
#include "ui/main/MainPanel.h"
#include "ui/main/MainSceneManager.h"
#include "ui/main/MainSceneUIManager.h"
#include "ui/panels/ItemUnlockPopup.h"
#include "ui/widgets/PushButton.h"

namespace Nubra {

using namespace Platform;
using RewardedVideoEvent = Mireo::VidavIzudid::AdsManagement::RewardedVideoEvent;

namespace {
// Vertical slide distance of the groups. The best reward comes from 150 above its rest position;
// the keys and buttons leave to 150 below theirs.
constexpr float kGroupOffset = 150;
}

void ChestRoomPanel::OnCreate() {
  // The rest layout first: hiding moves it.
  if (RectTransform* r = m_chestBannerRctTfm.get()) m_bannerSize = r->m_sizeDelta;
  if (RectTransform* r = m_bestRewardRectTfm.get()) m_bestRewardRest = r->anchoredPosition();
  if (RectTransform* r = m_btnContainerRectTfm.get()) m_btnRest = r->anchoredPosition();
  if (RectTransform* r = m_keyContainerRectTfm.get()) m_keyRest = r->anchoredPosition();
  // ResetToHiddenValue places things relative to the rest values read above, so it skips its
  // layout part until this is set; otherwise it would move everything to zero positions.
  m_layoutRead = true;
  AUIPanel::OnCreate();
  for (auto& c : m_chestBehaviours)
    if (ChestBehaviour* chest = c.get())
      m_chestClicks.push_back(
          Platform::Listen(chest->onClick, [this](ChestBehaviour* b) { ChestBehaviourClicked(b); }));
  if (PushButton* b = m_rewardedKeysButton.get()) m_clicks.emplace_back(*b, [this] { OnRewardedKeysButtonClicked(); });
  if (PushButton* b = m_noThanksBtn.get())
    m_clicks.emplace_back(*b, [this] {
      if (CanClick()) QuitPanel(0);
    });
  // Read once from the config; it is both the amount advertised at the top and the amount in the
  // best chest when no item is left.
  m_chestBiggestGemReward = BiggestChestCoins(ApplicationManager::config().ui.chestSmallCoinsGainArray);
  ResetToHiddenValue();
}

void ChestRoomPanel::OnDestroy() {
  m_chestClicks.clear();
  m_clicks.clear();
  for (auto& t : m_tweens) t.Kill();
  for (auto& t : m_keyTweenerArray) t.Kill();
}

// Starts a fresh visit on each enable, as the panel object is reused. Clicks stay off until
// ShowPanelCR has finished the intro.
void ChestRoomPanel::OnEnable() {
  m_remainingKeys = kKeys;
  m_usedKeys = 0;
  m_canQuit = m_quitting = m_buttonsShown = m_keysShown = m_videoUsed = false;
  m_pendingCoins = 0;
  if (SceneObject* o = m_bestRewardCheck.get()) o->SetActive(false);
  InitChests();
  ResetToHiddenValue();
  SetCanClick(false);
}

// Covers a room that goes away during the half second between a coin chest opening and its
// payment.
void ChestRoomPanel::OnDisable() { PayPendingCoins(); }

// Chooses the prize, fills the header to match, then deals one best chest and small coins for the
// others. The item is the configured first one until that has been won, then a random one; with no
// content remaining the best chest holds the biggest coin amount.
void ChestRoomPanel::InitChests() {
  GameDatas& datas = ApplicationManager::datas();
  const UISettings& ui = ApplicationManager::config().ui;
  const auto& infos = ApplicationManager::assets().unlockableContentInfoArray;
  m_winnable = nullptr;
  if (datas.HasRandomUnlockableContentRemaining()) {
    // The checks for negative indices come first, because a negative int cast to size_t turns into
    // a huge number. The type index must also pass before it is used to look up the inner array.
    bool configured =
        ui.firstChestItemTypeIndex >= 0 && ui.firstChestItemIndex >= 0 &&
        size_t(ui.firstChestItemTypeIndex) < infos.size() &&
        size_t(ui.firstChestItemIndex) < infos[size_t(ui.firstChestItemTypeIndex)].unlockableContentArray.size();
    if (configured && !datas.haveGotFirstChestSkin()) {
      const UnlockableContent& first =
          infos[size_t(ui.firstChestItemTypeIndex)].unlockableContentArray[size_t(ui.firstChestItemIndex)];
      // An item owned already (from another screen) is no prize: pick another.
      m_winnable = datas.IsContentUnlocked(first) ? datas.SelectRandomUnlockableContent() : &first;
    } else {
      m_winnable = datas.SelectRandomUnlockableContent();
    }
  }
  // From here on a null m_winnable means a coin visit, and the header shows exactly one of its two
  // holders.
  m_bestRewardType = m_winnable ? ChestRewardType::ITEM : ChestRewardType::SOFTCURRENCY;
  if (SceneObject* o = m_skinRewardHolder.get()) o->SetActive(m_winnable != nullptr);
  if (SceneObject* o = m_coinsRewardHolder.get()) o->SetActive(m_winnable == nullptr);
  if (m_winnable)
    if (Image* i = m_skinRewardImage.get()) i->SetSprite(m_winnable->icon);
  if (Text* t = m_coinsRewardText.get()) t->SetText(std::to_string(m_chestBiggestGemReward));

  int count = int(m_chestBehaviours.size());
  RandomIndex random = GameRandomIndex();
  // An empty chest list still asks for an index out of 1, so the random source never gets a range
  // of zero.
  int best = random(std::max(1, count));
  // The best chest takes no small amount, so nine chests need eight.
  std::vector<int> coins = DealChestCoins(ui.chestSmallCoinsGainArray, std::max(0, count - 1), random);
  size_t next = 0;
  for (int i = 0; i < count; ++i) {
    ChestBehaviour* chest = m_chestBehaviours[size_t(i)].get();
    if (!chest) continue;
    if (i == best) {
      if (m_winnable)
        chest->Init(true, *m_winnable);
      else
        chest->Init(true, m_chestBiggestGemReward);
    } else {
      // Stays in range even if some chest handles are null: at most count - 1 chests reach this
      // line, and skipped ones only leave amounts unused.
      chest->Init(false, coins[next++]);
    }
    // Locked until the intro ends, when ShowPanelCR unlocks them all.
    chest->SetInteractable(false);
  }
}

void ChestRoomPanel::ResetToHiddenValue() {
  AUIPanel::ResetToHiddenValue();
  if (!m_layoutRead) return;
  // Running tweens must die first, or they would go on writing over the hidden values set below.
  for (auto& t : m_tweens) t.Kill();
  m_tweens.clear();
  for (auto& k : m_introKeyArray)
    if (k) k->ResetAll();
  if (CanvasGroup* g = m_introKeyCanvasGroup.get()) g->SetAlpha(1);
  if (RectTransform* r = m_chestBannerRctTfm.get()) r->SetSizeDelta({m_bannerSize.x, 0});
  if (CanvasGroup* g = m_bestRewardCanvasGroup.get()) g->SetAlpha(0);
  if (RectTransform* r = m_bestRewardRectTfm.get()) r->SetAnchoredPosition(m_bestRewardRest + Vector2{0, kGroupOffset});
  if (CanvasGroup* g = m_keyContainerCanvasGroup.get()) g->SetAlpha(0);
  // Placed at rest, unlike the best reward, so the keys' first appearance is a fade in place. They
  // slide only after ShowGroup has hidden them once. The buttons work the same way.
  if (RectTransform* r = m_keyContainerRectTfm.get()) r->SetAnchoredPosition(m_keyRest);
  // Spent keys were shrunk to zero by UpdateKeyDisplay in the last visit.
  for (auto& k : m_keyRectTfmArray)
    if (k) k->transform().SetLocalScale(Vector3::one());
  if (CanvasGroup* g = m_btnContainerCanvasGroup.get()) {
    g->SetAlpha(0);
    g->SetInteractable(false);
    g->SetBlocksRaycasts(false);
  }
  if (RectTransform* r = m_btnContainerRectTfm.get()) r->SetAnchoredPosition(m_btnRest);
}

// Fades and slides a group in or out over half a second; either part may be null. hiddenOffset is
// used only when hiding: with -150 the rect ends at rest minus 150 in y. Showing starts from
// wherever the rect is now.
void ChestRoomPanel::ShowGroup(CanvasGroup* group, RectTransform* rect, Vector2 rest, bool shown, float delay,
                               float hiddenOffset) {
  if (group) {
    m_tweens.push_back(FadeAlpha(*group, shown ? 1.0f : 0.0f, 0.5f).SetDelay(delay));
    // Input switches at once and not after the fade, so a group that is fading out can't be
    // clicked.
    group->SetInteractable(shown);
    group->SetBlocksRaycasts(shown);
  }
  if (rect)
    m_tweens.push_back(MoveAnchored(*rect, shown ? rest : rest + Vector2{0, hiddenOffset}, 0.5f)
                           .SetDelay(delay)
                           .SetEase(Ease::OutBack));
}

// Despite the parameter's name, false locks every chest, while true unlocks the closed ones and
// locks the opened ones.
void ChestRoomPanel::SetChestsInteractable(bool unrevealedOnly) {
  for (auto& c : m_chestBehaviours)
    if (ChestBehaviour* chest = c.get()) chest->SetInteractable(unrevealedOnly && !chest->revealed());
}

// Plays the intro one step after another. With three intro keys the banner starts to open 0.9 +
// 1.0 = 1.9 seconds after the opening wait, and only then do chests and clicks become active.
Routine ChestRoomPanel::ShowPanelCR(float delay, bool instant) {
  SetContainerVisible(true, instant);
  if (delay != 0)
    co_await Wait::Seconds(delay);
  else
    co_await Wait::NextFrame();
  co_await Wait::NextFrame();
  for (auto& k : m_introKeyArray) {
    if (k) k->Show();
    co_await Wait::Seconds(0.3);
  }
  co_await Wait::Seconds(1.0);
  if (CanvasGroup* g = m_introKeyCanvasGroup.get()) m_tweens.push_back(FadeAlpha(*g, 0, 1.0f).SetDelay(0.5f));
  if (RectTransform* r = m_chestBannerRctTfm.get()) m_tweens.push_back(SizeTo(*r, m_bannerSize, 1.0f));
  SetChestsInteractable(true);
  ShowGroup(m_bestRewardCanvasGroup.get(), m_bestRewardRectTfm.get(), m_bestRewardRest, true, 0, kGroupOffset);
  ShowGroup(m_keyContainerCanvasGroup.get(), m_keyContainerRectTfm.get(), m_keyRest, true, 0, -kGroupOffset);
  m_keysShown = true;
  SetCanClick(true);
  EventsFile::Write("chest_room", {{"keys", m_remainingKeys},
                                   {"best", m_bestRewardType == ChestRewardType::ITEM ? "item" : "coins"},
                                   {"biggestCoins", m_chestBiggestGemReward}});
}

Routine ChestRoomPanel::HidePanelCR(float delay, bool instant) {
  SetCanClick(false);
  if (!instant && delay != 0) co_await Wait::Seconds(delay);
  SetContainerVisible(false, instant);
  // Waited out even for an instant hide, so OnHideFinished always comes after the hide duration.
  co_await Wait::Seconds(m_hideDuration);
  OnHideFinished();
}

void ChestRoomPanel::ChestBehaviourClicked(ChestBehaviour* chest) {
  // An opened chest pays once: tapping it again spends nothing.
  if (!chest || !CanClick() || m_remainingKeys <= 0 || chest->revealed()) return;
  // The key is spent before the reward runs, so the display and the log already show the new
  // count: the first tap goes from 3 to 2.
  --m_remainingKeys;
  ++m_usedKeys;
  UpdateKeyDisplay();
  chest->Reveal();
  if (chest->isBestReward())
    if (SceneObject* o = m_bestRewardCheck.get()) o->SetActive(true);
  int index = 0;
  for (size_t i = 0; i < m_chestBehaviours.size(); ++i)
    if (m_chestBehaviours[i].get() == chest) index = int(i);
  // skin() can be dereferenced in the item case because only the Init overload that takes a skin
  // sets ITEM.
  nlohmann::json reward =
      chest->rewardType() == ChestRewardType::ITEM
          ? nlohmann::json{{"item",
                            {{"contentType", int(chest->skin()->unlockableContentType)},
                             {"index", ApplicationManager::datas().GetContentIndex(*chest->skin())}}}}
          : nlohmann::json{{"coins", chest->coins()}};
  EventsFile::Write(
      "chest_opened",
      {{"index", index}, {"best", chest->isBestReward()}, {"reward", reward}, {"keysLeft", m_remainingKeys}});
  StartRoutine(ChestRewardSequence(chest));
}

// Keys whose index is below the remaining count grow to full size and the others shrink to zero:
// with 2 left, keys 0 and 1 stay and key 2 vanishes. The same call brings all three back after the
// video.
void ChestRoomPanel::UpdateKeyDisplay() {
  for (size_t j = 0; j < m_keyRectTfmArray.size() && j < m_keyTweenerArray.size(); ++j) {
    // Stops the earlier tween of this key, so two tweens never pull its scale in different
    // directions.
    m_keyTweenerArray[j].Kill();
    if (RectTransform* k = m_keyRectTfmArray[j].get())
      m_keyTweenerArray[j] =
          Tweens::Scale(k->transform(), int(j) < m_remainingKeys ? 1.0f : 0.0f, 0.5f).SetEase(Ease::Linear);
  }
}

// Can be called from several places for the same debt: clearing the amount makes later calls do
// nothing.
void ChestRoomPanel::PayPendingCoins() {
  if (m_pendingCoins <= 0) return;
  ApplicationManager::AddSoftCurrency(uint64_t(m_pendingCoins));
  m_pendingCoins = 0;
}

// Hands out one chest's reward and reports to OnKeyUsed, which reopens the clicks. The handle is
// tested again after the wait, since the chest may be gone by then.
Routine ChestRoomPanel::ChestRewardSequence(Ref<ChestBehaviour> chest) {
  SetCanClick(false);
  if (!chest) co_return;
  if (chest->rewardType() == ChestRewardType::SOFTCURRENCY) {
    // Owed from the tap on: paid after the opening, or at once if the room goes first.
    m_pendingCoins += chest->coins();
    // Runs before the wait, so the next chest can be tapped at once. Two coin chests of 50 and 80
    // tapped within half a second are paid together: the first payment adds 130 and the second
    // finds nothing owed.
    OnKeyUsed(false);
    co_await Wait::Seconds(0.5);
    PayPendingCoins();
    co_return;
  }
  co_await Wait::Seconds(1.2);
  if (!chest || !chest->skin()) co_return;
  const UnlockableContent& item = *chest->skin();
  auto* ui = dynamic_cast<MainSceneUIManager*>(UIManager);
  if (ui && ui->HasPopup(typeid(ItemUnlockPopup))) {
    // The unlock popup hands the item out (claimed by a video, or declined); the room goes on
    // when it closes.
    ItemUnlockPopup* popup = ui->OpenPopup<ItemUnlockPopup>(0, false);
    // A weak handle, because the popup may close after the room has been destroyed.
    Ref<ChestRoomPanel> self = this;
    popup->onClosed = [self] {
      if (ChestRoomPanel* room = self.get()) room->OnKeyUsed(true);
    };
    popup->Init(ClaimType::Shop, &item, ui, false, true, true, true);
    // Clicks stay closed here; the popup's onClosed opens them again through OnKeyUsed.
    co_return;
  }
  // No unlock popup in this scene: the item is given as a plain claim.
  GameDatas& datas = ApplicationManager::datas();
  datas.UnlockContent(item);
  datas.SetCurrentUnlockableContent(item);
  ApplicationManager::SaveGameDatas();
  EventsFile::Write(
      "item_unlocked",
      {{"contentType", int(item.unlockableContentType)}, {"index", datas.GetContentIndex(item)}, {"from", "chest"}});
  co_await Wait::Seconds(1.0);
  OnKeyUsed(true);
}

// Decides what follows a reward: more chests while keys remain, then the video offer, then the
// exit. The saved key count goes to 0 with the first opened chest, so keys left unused in the room
// are not kept for later.
void ChestRoomPanel::OnKeyUsed(bool lastChestIsItem) {
  ApplicationManager::datas().SetKeyCount(0);
  ApplicationManager::SaveGameDatas();
  m_canQuit = m_remainingKeys <= 0;
  if (m_remainingKeys > 0) {
    if (!m_keysShown) {
      ShowGroup(m_keyContainerCanvasGroup.get(), m_keyContainerRectTfm.get(), m_keyRest, true, 0, -kGroupOffset);
      m_keysShown = true;
    }
    SetCanClick(true);
    return;
  }
  SetChestsInteractable(false);
  // Three starting keys plus three from the video make six. At 3 used keys the offer appears, at 6
  // the room closes by itself; with ads disabled it closes after the first three.
  if (m_usedKeys > 5 || !ApplicationManager::config().application.enableAds) {
    // After an item the popup or its wait has already taken time, so one second is enough. Coins
    // get the configured counter time plus 0.7 seconds.
    QuitPanel(lastChestIsItem ? 1.0f : ApplicationManager::config().ui.defaultCounterGainTimer + 0.7f);
    return;
  }
  ShowGroup(m_btnContainerCanvasGroup.get(), m_btnContainerRectTfm.get(), m_btnRest, true, 0, -kGroupOffset);
  m_buttonsShown = true;
  if (m_keysShown) {
    ShowGroup(m_keyContainerCanvasGroup.get(), m_keyContainerRectTfm.get(), m_keyRest, false, 0, -kGroupOffset);
    m_keysShown = false;
  }
  SetCanClick(true);
}

// Asks for the video and refills the keys if it pays out. m_videoUsed is set only on a reward, so
// a video that ended without one can be tried again, but a second refill is refused.
void ChestRoomPanel::OnRewardedKeysButtonClicked() {
  if (!CanClick() || m_videoUsed) return;
  auto* ui = dynamic_cast<MainSceneUIManager*>(UIManager);
  MainSceneManager* scene = ui ? ui->mainSceneManager() : nullptr;
  if (!scene) return;
  Ref<ChestRoomPanel> self = this;
  bool accepted = scene->ShowRewardedVideo(
      [self](RewardedVideoEvent e) {
        ChestRoomPanel* room = self.get();
        if (!room) return;
        // Must come before the reward test: without it, a video that pays nothing would leave both
        // buttons dead.
        room->SetCanClick(true);
        if (e != RewardedVideoEvent::Rewarded) return;
        room->m_videoUsed = true;
        // Assigning equals adding here, since the offer appears only at zero keys. m_usedKeys is
        // not reset, so it goes on from 3 to 6.
        room->m_remainingKeys = kKeys;
        room->UpdateKeyDisplay();
        room->SetChestsInteractable(true);
        room->ShowGroup(room->m_btnContainerCanvasGroup.get(), room->m_btnContainerRectTfm.get(), room->m_btnRest,
                        false, 0, -kGroupOffset);
        room->m_buttonsShown = false;
        room->ShowGroup(room->m_keyContainerCanvasGroup.get(), room->m_keyContainerRectTfm.get(), room->m_keyRest, true,
                        0, -kGroupOffset);
        room->m_keysShown = true;
        EventsFile::Write("chest_keys", {{"keys", kKeys}, {"video", true}});
      },
      "RV_ChestRoomPanel_3MoreKeys");
  // A refused request leaves the panel clickable, so the player can still decline.
  if (accepted) SetCanClick(false);
}

// Both the decline button and OnKeyUsed can end here. m_quitting lets only the first call start
// the exit, and OnEnable clears it for the next visit.
void ChestRoomPanel::QuitPanel(float delay) {
  if (m_quitting) return;
  m_quitting = true;
  SetCanClick(false);
  StartRoutine(QuitSequence(delay));
}

Routine ChestRoomPanel::QuitSequence(float delay) {
  if (delay > 0) co_await Wait::Seconds(delay);
  // Settles any coins still owed before the panel change; OnDisable then has nothing left to pay.
  PayPendingCoins();
  EventsFile::Write("chest_room_left", {{"usedKeys", m_usedKeys}});
  if (UIManager)
    UIManager->OpenPanelWithFade<MainPanel>(
        [] {
          if (GameManager* g = GameManager::Instance()) g->SetTargetLevelAndLoadLevel();
        },
        0, false, true);
}

}  // namespace Nubra
