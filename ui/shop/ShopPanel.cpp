/*
 * Runs the shop: a tab per content type, pages of item buttons, a random purchase, a video for
 * free money and a turning preview. OnCreate builds the tabs and their content lists; ShowPanelCR
 * and HidePanelCR open and close a visit. Tabs, arrows and purchases set the current tab and page,
 * then call CreateAndShowPage, which rebuilds buttons, prices, arrows and dots from those two
 * indices. Equipping an item comes back as an event from the saved data and refreshes the preview.
 */
#include "ui/shop/ShopPanel.h"

#include <nlohmann/json.hpp>

#include "app/core/ApplicationManager.h"
#include "gameplay/flow/GameFlowSeam.h"
#include "gameplay/input/SlideArea.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/host/EventsFile.h"
#include "platform/runtime/Console.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/EventSystem.h"
#include "sdk/facade/QZSDK.h"
#include "ui/framework/AUIManager.h"
#include "ui/main/MainPanel.h"
#include "ui/main/MainSceneManager.h"
#include "ui/main/MainSceneUIManager.h"
#include "ui/main/MoneyTopCanvas.h"
#include "ui/shop/PagePointManager.h"
#include "ui/shop/ShopPreviewContainer.h"
#include "ui/shop/ShopTabBtn.h"
#include "ui/shop/SkinBtn.h"
#include "ui/widgets/PushButton.h"

namespace Nubra {

using namespace Platform;
using Mireo::VidavIzudid::QZSDK;
using RewardedVideoEvent = Mireo::VidavIzudid::AdsManagement::RewardedVideoEvent;

namespace {

const char* TypeName(int t) {
  static const char* const names[] = {"CAR", "TYPE2", "TYPE3"};
  return t >= 0 && t < 3 ? names[t] : "TYPE";
}

void SetShown(PushButton* b, bool shown) {
  if (b) b->sceneObject().SetActive(shown);
}

// A negative index, one past the end and an empty handle all give null, so callers need a single
// test even where a rig array is shorter than the tab list.
template <class T>
T* At(const std::vector<Ref<T>>& v, int i) {
  return i >= 0 && size_t(i) < v.size() ? v[size_t(i)].get() : nullptr;
}

// Null passes through these helpers, which lets lookups be chained: a missing slot ends as a null
// transform.
Transform* Tf(SceneObject* o) { return o ? &o->transform() : nullptr; }
Transform* Tf(const Ref<SceneObject>& o) { return Tf(o.get()); }
Transform* TfAt(const std::vector<Ref<SceneObject>>& v, int i) { return Tf(At(v, i)); }

// The price of the next random unlock of a type: the first price while only the starting
// item is owned, however the others were obtained.
int PriceOf(int tab) {
  const auto& info = ApplicationManager::assets().unlockableContentInfoArray[size_t(tab)];
  bool first = ApplicationManager::datas().GetUnlockableContentSaveArray(UnlockableContentType(tab)).size() < 2;
  // The floor of 0 matters to the callers, which convert the price to an unsigned 64-bit amount:
  // -1 would turn into a huge one.
  return std::max(0, first ? info.firstBuyPrice : info.classicBuyPrice);
}

}  // namespace

// A tab without an entry counts as ON_CHARACTER, so the callers can ask about an index they have
// not checked.
UnlockableContentInstantiationType ShopPanel::TypeOf(int tab) const {
  const auto& infos = ApplicationManager::assets().unlockableContentInfoArray;
  return tab >= 0 && size_t(tab) < infos.size() ? infos[size_t(tab)].unlockableContentInstantiationType
                                                : UnlockableContentInstantiationType::ON_CHARACTER;
}

// --- Creation and lifecycle ------------------------------------------------------------------

void ShopPanel::OnCreate() {
  AUIPanel::OnCreate();
  ResizePreviewImg();
  if (!m_shopPreviewContainer) m_shopPreviewContainer = world().FindObjectOfType<ShopPreviewContainer>();
  // The rig films only while the shop shows.
  if (ShopPreviewContainer* c = m_shopPreviewContainer.get(); c && !sceneObject().activeInHierarchy())
    c->sceneObject().SetActive(false);
  const auto& infos = ApplicationManager::assets().unlockableContentInfoArray;
  m_skinBtns.clear();
  for (size_t t = 0; t < infos.size(); ++t) {
    SceneObject* o = GameServices::Get().InstantiateLocal(m_shopTabBtnPrefab, Tf(m_tabBtnParent));
    ShopTabBtn* tab = o ? o->GetComponent<ShopTabBtn>() : nullptr;
    if (!tab) {
      Console::Error("ShopPanel: the tab template '" + m_shopTabBtnPrefab.id + "' has no ShopTabBtn");
      if (o) Destroy(o);
      // A failed tab is left out while the others keep their type. From then on a position in
      // m_tabBtns need not equal a type index, which is why UpdateTabBtn compares typeIndex().
      continue;
    }
    o->SetName(std::string("Shop_Tab_") + TypeName(int(t)));
    tab->Init(int(t));
    tab->onClick = [this](int i) { OnClickTabBtn(i); };
    m_tabBtns.push_back(tab);
  }
  // Absent buttons are passed over. The subscriptions gather in m_clicks, and OnDestroy drops them
  // together.
  auto bind = [this](const Ref<PushButton>& b, void (ShopPanel::*handler)()) {
    if (PushButton* p = b.get()) m_clicks.emplace_back(*p, [this, handler] { (this->*handler)(); });
  };
  bind(m_leftArrowBtn, &ShopPanel::OnClickLeftArrow);
  bind(m_rightArrowBtn, &ShopPanel::OnClickRightArrow);
  bind(m_randomBuyBtn, &ShopPanel::OnClickRandomUnlock);
  bind(m_freeMoneyRVBtn, &ShopPanel::OnClickFreeMoneyRV);
  bind(m_homeBtn, &ShopPanel::OnClickHomeBtn);
  if (PushButton* b = m_freeMoneyRVBtn.get())
    b->SetText(std::to_string(ApplicationManager::config().ui.softGainWithFreeRV));

  // One empty slot per type. UpdateInstantiatedPreviewItem indexes this list by tab without a
  // test, so it must have its full length before a page is shown.
  m_notOnCharacterItemPreviewGOArray.assign(infos.size(), {});
  bool ads = ApplicationManager::config().application.enableAds;
  m_shopTabContentArray.assign(infos.size(), {});
  for (size_t t = 0; t < infos.size(); ++t) m_shopTabContentArray[t].InitTabContent(infos[t], m_btnCountPerPage, ads);
  m_currentTabIndex = 0;
  // Read after InitTabContent has filled in the page counts; a shop without tabs counts as one
  // page.
  m_currentTabPageCount = m_shopTabContentArray.empty() ? 1 : m_shopTabContentArray[0].pageCount;
  ResetToHiddenValue();
}

void ShopPanel::OnEnable() {
  if (ApplicationManager::config().application.enableAds) QZSDK::HideBanner();
  // The handle is kept so that OnHideFinished can stop the routine if the shop closes while the
  // tabs are still being laid out.
  m_tabSizeRoutine = StartRoutine(SetTabSizeCR());
  if (ShopPreviewContainer* c = m_shopPreviewContainer.get()) c->sceneObject().SetActive(true);
  SetListening(true);
}

void ShopPanel::OnDisable() { SetListening(false); }

void ShopPanel::OnDestroy() {
  SetListening(false);
  m_clicks.clear();
  m_camPosTween.Kill();
  m_camRotTween.Kill();
}

// Listens only while shown: a closed shop ignores the item buttons' and the saved data's
// events, and a second visit listens afresh.
void ShopPanel::SetListening(bool on) {
  m_listening = on;
  // Switching off may happen several times for one visit, as OnHideFinished, OnDisable and
  // OnDestroy each ask for it.
  if (!on) {
    m_canClickSub.Reset();
    m_fxSub.Reset();
    m_equipSub.Reset();
    return;
  }
  m_canClickSub = Platform::Listen(SkinBtn::SetCanClickAction, [this](bool v) { SetCanClick(v); });
  m_fxSub = Platform::Listen(SkinBtn::OnClickFxSkinBtn, [this] { RestartFxPreview(); });
  m_equipSub = Platform::Listen(GameDatas::onEquipUnlockableContent,
                                [this](const UnlockableContent& c) { OnEquipUpdateInstantiatedPreviewItem(c); });
}

void ShopPanel::ResizePreviewImg() {
  // The height sets the width, which makes the preview image square.
  if (RectTransform* rt = m_rawImgTfm.get()) rt->m_sizeDelta.x = rt->m_sizeDelta.y;
}

Routine ShopPanel::SetTabSizeCR() {
  if (SceneObject* t = m_comingSoonTab.get()) t->SetActive(m_showComingSoonTab);
  LayoutGroup* group = m_horizontalLayoutGroup.get();
  // The group is off while the tabs are reordered, on for one layout in the final order, then off
  // for good. Left on, it would move the open tab whenever UpdateTabBtn changes the sibling order.
  if (group) group->SetEnabled(false);
  co_await Wait::Frames(2);
  // Sending the tabs to the end one after another leaves them in list order; the coming-soon tab
  // follows, so it stands last.
  for (auto& tab : m_tabBtns)
    if (tab) tab->transform().SetAsLastSibling();
  if (m_showComingSoonTab)
    if (SceneObject* t = m_comingSoonTab.get()) t->transform().SetAsLastSibling();
  co_await Wait::Frames(2);
  if (group) group->SetEnabled(true);
  co_await Wait::Frames(2);
  // Laid out before freezing, also where no frame is drawn (headless runs lay out on demand).
  UIEventSystem::LayoutAll();
  if (group) group->SetEnabled(false);
}

Routine ShopPanel::ShowPanelCR(float delay, bool instant) {
  SetCanClick(false);
  // The camera jumps to its place before the container is made visible, so the opening shows no
  // camera travel.
  ReplaceCam(true);
  if (delay != 0) co_await Wait::Seconds(delay);
  SetContainerVisible(true, instant);
  CreateAndShowPage(m_currentTabIndex);
  if (!instant) co_await Wait::Seconds(m_showDuration);
  SetCanClick(true);
}

Routine ShopPanel::HidePanelCR(float delay, bool instant) {
  SetCanClick(false);
  if (delay != 0) co_await Wait::Seconds(delay);
  SetContainerVisible(false, instant);
  if (!instant) co_await Wait::Seconds(m_hideDuration);
  // The clean-up waits for the hide time, so the buttons stay on the page while the panel leaves.
  OnHideFinished();
}

void ShopPanel::OnHideFinished() {
  AUIPanel::OnHideFinished();
  if (ApplicationManager::ShouldShowBannerAd()) QZSDK::ShowBanner();
  if (ShopPreviewContainer* c = m_shopPreviewContainer.get()) c->sceneObject().SetActive(false);
  DestroyBtns();
  if (m_fxRoutine) StopRoutine(m_fxRoutine);
  if (m_tabSizeRoutine) StopRoutine(m_tabSizeRoutine);
  m_fxRoutine = m_tabSizeRoutine = {};
  // A stopped routine does not reach its own exit, where it would clear this flag. Left set, the
  // flag would make the next visit's FX tab reset a timer nobody counts instead of starting the
  // routine.
  m_fxCoroutineActive = false;
  SetListening(false);
}

// --- Tabs and pages --------------------------------------------------------------------------

void ShopPanel::OnClickTabBtn(int tabIndex) {
  if (tabIndex < 0 || tabIndex >= tabCount()) return;
  // Worked out before m_currentTabIndex is overwritten, as it compares the old tab with the new.
  // Between two ON_CHARACTER tabs the camera jumps; other changes make it travel.
  bool instant = TypeOf(tabIndex) == UnlockableContentInstantiationType::ON_CHARACTER &&
                 TypeOf(m_currentTabIndex) == UnlockableContentInstantiationType::ON_CHARACTER;
  // A new tab opens on its first page; the index of the old tab means nothing here.
  m_currentPageIndex = 0;
  m_currentTabIndex = tabIndex;
  m_currentTabPageCount = m_shopTabContentArray[size_t(tabIndex)].pageCount;
  CreateAndShowPage(tabIndex);
  ReplaceCam(instant);
  EventsFile::Write("shop_tab", {{"tab", tabIndex}, {"pages", m_currentTabPageCount}});
}

void ShopPanel::OnClickRightArrow() {
  // Wraps past the end: with 3 pages, page 2 leads to 0. The minimum of 1 keeps the modulo from
  // dividing by zero.
  m_currentPageIndex = (m_currentPageIndex + 1) % std::max(1, m_currentTabPageCount);
  CreateAndShowPage(m_currentTabIndex);
}

void ShopPanel::OnClickLeftArrow() {
  int n = std::max(1, m_currentTabPageCount);
  // The count is added first because -1 % 3 is -1 in C++: from page 0 of 3, (0 - 1 + 3) % 3 gives
  // 2.
  m_currentPageIndex = (m_currentPageIndex - 1 + n) % n;
  CreateAndShowPage(m_currentTabIndex);
}

// Unlike the arrows this neither wraps nor clamps: a page out of range, or a call while clicks are
// blocked, changes nothing and returns false.
bool ShopPanel::ShowPage(int page) {
  if (page < 0 || page >= m_currentTabPageCount || !CanClick()) return false;
  m_currentPageIndex = page;
  CreateAndShowPage(m_currentTabIndex);
  return true;
}

void ShopPanel::CreateAndShowPage(int tabIndex) {
  if (tabIndex < 0 || tabIndex >= tabCount()) return;
  m_currentTabIndex = tabIndex;
  m_currentTabPageCount = m_shopTabContentArray[size_t(tabIndex)].pageCount;
  // The index outlives a closed shop and can be set by several callers, so it is brought into this
  // tab's range: 4 with 3 pages becomes 2.
  m_currentPageIndex = std::clamp(m_currentPageIndex, 0, m_currentTabPageCount - 1);
  // Ends the pause left by an earlier drag, so the preview of the new page turns by itself
  // straight away.
  m_currentBlocRotTimer = 0;
  ResetPreviewRotAndActiveGOs();
  SetCanClick(true);
  CreateSkinButtons();
  UpdateRndBtnStatus();
  UpdateTabBtn();
  UpdatePagePoints();
  EventsFile::Write("shop_page", {{"tab", tabIndex}, {"page", m_currentPageIndex}, {"buttons", m_skinBtns.size()}});
}

void ShopPanel::UpdateTabBtn() {
  for (auto& tab : m_tabBtns) {
    if (!tab) continue;
    bool open = tab->typeIndex() == m_currentTabIndex;
    tab->SetIsInteractable(!open);
    // The last sibling is drawn over its neighbours. The open tab keeps its place in the row
    // because SetTabSizeCR has left the layout group off.
    if (open) tab->transform().SetAsLastSibling();
  }
}

void ShopPanel::UpdatePagePoints() {
  // The left arrow is hidden on the first page and the right one on the last, so a single page
  // shows neither and the wrap in the handlers is not reached from a visible arrow.
  SetShown(m_leftArrowBtn.get(), m_currentPageIndex != 0);
  SetShown(m_rightArrowBtn.get(), m_currentTabPageCount != m_currentPageIndex + 1);
  if (PagePointManager* p = m_pagePointManager.get()) {
    p->SetPageCount(m_currentTabPageCount);
    p->SetPageIndex(m_currentPageIndex);
  }
}

// --- Item buttons ----------------------------------------------------------------------------

SkinBtn* ShopPanel::MakeSkinBtn(const UnlockableContent& content, Transform* parent, const std::string& name) {
  SceneObject* o = GameServices::Get().InstantiateLocal(m_skinBtnPrefab, parent);
  SkinBtn* b = o ? o->GetComponent<SkinBtn>() : nullptr;
  if (!b) {
    Console::Error("ShopPanel: the item template '" + m_skinBtnPrefab.id + "' has no SkinBtn");
    if (o) Destroy(o);
    return nullptr;
  }
  o->SetName(name);
  // The cast gives null when the current manager is of another kind, and the button is then set up
  // with that null.
  b->SetButtonInfo(content, dynamic_cast<MainSceneUIManager*>(UIManager));
  // Being in this list is what gets the button removed with its page by DestroyBtns.
  m_skinBtns.push_back(b);
  return b;
}

void ShopPanel::CreateSkinButtons() {
  DestroyBtns();
  const ShopTabContent& tab = m_shopTabContentArray[size_t(m_currentTabIndex)];
  std::string T = TypeName(m_currentTabIndex);
  int p = m_currentPageIndex;
  // Video items come two to a page. With 3 of them, page 0 shows items 0 and 1, page 1 shows item
  // 2, and on page 2 the row is hidden.
  bool row = ApplicationManager::config().application.enableAds && int(tab.m_RV_Assets.size()) > 2 * p;
  if (row)
    for (int i = 2 * p; i < 2 * p + 2 && i < int(tab.m_RV_Assets.size()); ++i)
      MakeSkinBtn(*tab.m_RV_Assets[size_t(i)], Tf(m_RVSkinBtnParent), "Shop_" + T + std::to_string(i) + "Btn_RV");
  if (SceneObject* line = m_bigSkinBtnLineContainer.get()) line->SetActive(row);
  int per = std::max(1, m_btnCountPerPage);
  // The grid pages separately from the video row, by m_btnCountPerPage: with 6 per page and 8
  // items, page 1 holds items 6 and 7 and page 2 has no grid.
  bool grid = int(tab.m_classic_Assets.size()) > per * p;
  if (SceneObject* g = m_gridSkinBtnParent.get()) g->SetActive(grid);
  if (grid)
    for (int i = per * p; i < per * (p + 1) && i < int(tab.m_classic_Assets.size()); ++i)
      MakeSkinBtn(*tab.m_classic_Assets[size_t(i)], Tf(m_gridSkinBtnParent), "Shop_" + T + std::to_string(i) + "Btn");
}

void ShopPanel::DestroyBtns() {
  for (auto& b : m_skinBtns)
    if (SkinBtn* s = b.get()) {
      // Gone from the page at once: the next page's buttons must not find these.
      s->sceneObject().SetActive(false);
      Destroy(&s->sceneObject());
    }
  m_skinBtns.clear();
}

// --- Random unlock and free money ------------------------------------------------------------

void ShopPanel::UpdateRndBtnStatus() {
  PushButton* buy = m_randomBuyBtn.get();
  PushButton* free = m_freeMoneyRVBtn.get();
  GameDatas& datas = ApplicationManager::datas();
  // With nothing left to draw in this tab there is nothing to save up for, so the video button
  // goes as well as the purchase button.
  if (datas.RandomUnlockableContentRemainingCount(UnlockableContentType(m_currentTabIndex)) <= 0) {
    SetShown(buy, false);
    SetShown(free, false);
    return;
  }
  m_currentPrice = PriceOf(m_currentTabIndex);
  // The whole balance: a 64-bit amount is never read through its low 32 bits.
  bool affordable = datas.softCurrency() >= uint64_t(m_currentPrice);
  if (buy) {
    buy->sceneObject().SetName(std::string("Shop_UnlockRndBtn_") + TypeName(m_currentTabIndex));
    buy->SetText(std::to_string(m_currentPrice));
    SetShown(buy, true);
    // A price out of reach leaves the button visible but dead, so the player still sees what to
    // aim for.
    buy->SetIsInteractable(affordable);
  }
  // A video button has no place while advertisements are off.
  SetShown(free, !affordable && ApplicationManager::config().application.enableAds);
}

void ShopPanel::OnClickRandomUnlock() {
  if (!CanClick()) return;
  GameDatas& datas = ApplicationManager::datas();
  auto type = UnlockableContentType(m_currentTabIndex);
  // Tested before the payment, so no money is taken for a draw from an empty pool.
  if (datas.RandomUnlockableContentRemainingCount(type) <= 0) {
    UpdateRndBtnStatus();
    return;
  }
  // Checked at the moment of purchase, on the whole balance.
  int price = PriceOf(m_currentTabIndex);
  if (datas.softCurrency() < uint64_t(price)) {
    // The money display may not be there, so it is looked up before it is shaken.
    if (UIManager && UIManager->HasTopCanvas(typeid(MoneyTopCanvas)))
      UIManager->GetTopCanvas<MoneyTopCanvas>()->ShakeSoftDisplay();
    UpdateRndBtnStatus();
    return;
  }
  ApplicationManager::RemoveSoftCurrency(uint64_t(price));
  const UnlockableContent* content = datas.UnlockRandomUnlockableContent(type, 0);
  // One save after both steps, so the payment and the new item reach the file together.
  ApplicationManager::SaveGameDatas();
  if (!content) return;
  EventsFile::Write("shop_item_bought",
                    {{"contentType", m_currentTabIndex}, {"index", datas.GetContentIndex(*content)}, {"price", price}});
  const auto& classic = m_shopTabContentArray[size_t(m_currentTabIndex)].m_classic_Assets;
  // The search compares addresses, not contents: it relies on the tab list pointing to the same
  // objects that the draw returns.
  int position = -1;
  for (size_t i = 0; i < classic.size(); ++i)
    if (classic[i] == content) position = int(i);
  if (position < 0) {
    Console::Error("unlockedItem not found in shop's custom lists");
    return;
  }
  // Position 13 with 6 buttons per page lies on page 2.
  m_currentPageIndex = position / std::max(1, m_btnCountPerPage);
  // Buttons exist just for the page on show, so the item's page has to be built before its button
  // can be looked for.
  CreateAndShowPage(m_currentTabIndex);
  SkinBtn* button = nullptr;
  for (auto& b : m_skinBtns)
    if (b && b->CompareItem(*content)) button = b.get();
  if (!button) {
    Console::Error("item not found in page");
    return;
  }
  button->UnlockFxAndEquipNewItem();
  UpdateRndBtnStatus();
}

void ShopPanel::OnClickFreeMoneyRV() {
  if (!CanClick()) return;
  auto* ui = dynamic_cast<MainSceneUIManager*>(UIManager);
  MainSceneManager* scene = ui ? ui->mainSceneManager() : nullptr;
  if (!scene) return;
  // The video can outlast the panel. The callback therefore holds a handle and not the bare
  // pointer, and pays the reward itself if the shop is gone.
  Ref<ShopPanel> self = this;
  scene->ShowRewardedVideo(
      [self](RewardedVideoEvent e) {
        if (ShopPanel* shop = self.get())
          shop->ItemUnlockPClaimRV(e);
        else if (e == RewardedVideoEvent::Rewarded)
          ApplicationManager::AddSoftCurrency(ApplicationManager::config().ui.softGainWithFreeRV);  // never lost
      },
      "RV_ItemUnlockPopup_ClaimItem");
}

// The other outcomes of the video leave the balance as it was.
void ShopPanel::ItemUnlockPClaimRV(RewardedVideoEvent e) {
  if (e == RewardedVideoEvent::Rewarded) GainMoney();
}

void ShopPanel::GainMoney() {
  uint64_t gain = ApplicationManager::config().ui.softGainWithFreeRV;
  ApplicationManager::AddSoftCurrency(gain);
  EventsFile::Write("shop_free_money", {{"amount", gain}});
  // The gain may have made the next unlock affordable, which enables the purchase button and hides
  // the video one.
  UpdateRndBtnStatus();
}

void ShopPanel::OnClickHomeBtn() {
  if (!CanClick() || !UIManager) return;
  UIManager->OpenPanel<MainPanel>(0, false, true, false, false, true);
}

// --- Preview ---------------------------------------------------------------------------------

void ShopPanel::ReplaceCam(bool instant) {
  // A quick second tab change would otherwise leave the old tweens pulling the camera towards the
  // former target.
  m_camPosTween.Kill();
  m_camRotTween.Kill();
  ShopPreviewContainer* rig = m_shopPreviewContainer.get();
  if (!rig) return;
  Transform* cam = Tf(rig->previewCameraTfm);
  Transform* target = TfAt(rig->camTargetTfmArray, m_currentTabIndex);
  if (cam && target) {
    if (instant) {
      cam->SetPositionAndRotation(target->position(), target->rotation());
    } else {
      m_camPosTween = Tweens::Move(*cam, target->position(), rig->camTweenDuration).SetEase(Ease::OutQuad);
      m_camRotTween = Tweens::Rotate(*cam, target->rotation(), rig->camTweenDuration).SetEase(Ease::OutQuad);
    }
  }
  // The rig hears of the new tab even when the camera or its target is missing and nothing was
  // moved.
  rig->OnTabChanged(m_currentTabIndex);
}

void ShopPanel::ResetPreviewRotAndActiveGOs() {
  ShopPreviewContainer* rig = m_shopPreviewContainer.get();
  if (!rig) return;
  for (auto& p : rig->notOnCharacterItemPreviewParentArray)
    if (p) p->SetActive(false);
  auto reset = [](Transform* t) {
    if (t) t->SetLocalRotation(Quaternion::identity());
  };
  if (TypeOf(m_currentTabIndex) != UnlockableContentInstantiationType::ON_CHARACTER) {
    if (SceneObject* p = At(rig->notOnCharacterItemPreviewParentArray, m_currentTabIndex)) p->SetActive(true);
    // This choice decides what TurnPreview and OnFrame rotate from now on: the stand of this tab
    // here, the character in the other branch.
    m_currentRotTfm = At(rig->notOnCharacterItemPreviewRotTfmArray, m_currentTabIndex);
    reset(Tf(rig->charaPreviewRotTfm));
    // The stand in use is left out, so paging within a tab keeps the angle the player gave it,
    // while the others face forward again for their next turn.
    for (int i = 0; i < int(rig->notOnCharacterItemPreviewRotTfmArray.size()); ++i)
      if (i != m_currentTabIndex) reset(TfAt(rig->notOnCharacterItemPreviewRotTfmArray, i));
    // No effect is played, because the item shown was equipped earlier and not just now.
    UpdateInstantiatedPreviewItem(
        ApplicationManager::datas().GetCurrentUnlockableContent(UnlockableContentType(m_currentTabIndex)), false);
  } else {
    m_currentRotTfm = rig->charaPreviewRotTfm;
    for (auto& t : rig->notOnCharacterItemPreviewRotTfmArray) reset(Tf(t));
  }
}

// Movements add up until the next OnFrame, so several in one frame make a single turn.
void ShopPanel::DragPreview(float dx) { m_pendingDrag += dx; }

void ShopPanel::TurnPreview(float amount) {
  Transform* t = Tf(m_currentRotTfm);
  if (!t) return;
  Vector3 e = t->localEulerAngles();
  // The sign turns the item against the amount: 10 at a sensitivity of 0.5 lowers the angle by 5.
  e.y -= amount * m_previewRotSensitivity;
  t->SetLocalEulerAngles(e);
  m_manuallyRotation = {0, -amount * m_previewRotSensitivity, 0};
  // Restarted by each turn, so the automatic rotation waits for the full delay after the last
  // movement.
  m_currentBlocRotTimer = m_autoRotDelay;
}

void ShopPanel::OnFrame() {
  Transform* t = Tf(m_currentRotTfm);
  if (!t) return;
  SlideArea* slide = m_slideAreaPreview.get();
  // One source acts per frame, in this order: gathered drag, finger on the slide area, the pause,
  // the automatic turn. The pause therefore runs down just in frames without a movement.
  if (m_pendingDrag != 0) {
    TurnPreview(m_pendingDrag);
    m_pendingDrag = 0;
  } else if (slide && slide->isMoving()) {
    // Both finger axes turn the item around the vertical axis.
    TurnPreview(slide->pointerDelta.x + slide->pointerDelta.y);
  } else if (m_currentBlocRotTimer > 0) {
    m_currentBlocRotTimer -= Time::deltaTime();
  } else {
    // Scaled by the frame time, so the speed holds per second whatever the frame rate; multiplied
    // on the right, so the turn follows the item's own axes.
    t->SetLocalRotation(t->localRotation() * Quaternion::Euler(m_previewRotationSpeed * Time::deltaTime()));
  }
}

SceneObject* ShopPanel::freeItemPreview(int type) const { return At(m_notOnCharacterItemPreviewGOArray, type); }

void ShopPanel::OnEquipUpdateInstantiatedPreviewItem(const UnlockableContent& content) {
  // An item of another type can be equipped while this tab is open; its preview is built when its
  // own tab is opened.
  if (int(content.unlockableContentType) != m_currentTabIndex) return;
  UpdateInstantiatedPreviewItem(content, true);
}

void ShopPanel::UpdateInstantiatedPreviewItem(const UnlockableContent& content, bool playEquipFX) {
  if (!sceneObject().activeInHierarchy()) return;
  ShopPreviewContainer* rig = m_shopPreviewContainer.get();
  int tab = m_currentTabIndex;
  auto kind = TypeOf(tab);
  if (kind == UnlockableContentInstantiationType::FREE_ITEM && rig) {
    auto& slot = m_notOnCharacterItemPreviewGOArray[size_t(tab)];
    // The old model goes and the slot is emptied before the new one is made, so a failed creation
    // leaves an empty stand and no handle to a destroyed object.
    if (SceneObject* old = slot.get()) Destroy(old);
    slot = {};
    SceneObject* o = GameServices::Get().InstantiateLocal(content.contentToLoad,
                                                          TfAt(rig->notOnCharacterItemPreviewParentArray, tab));
    if (o) {
      ShopPreviewContainer::SetLayerRecursively(*o);
      slot = o;
    }
  } else if (kind == UnlockableContentInstantiationType::FX) {
    // Kept as a pointer and read again at later spawns, so the content passed in must outlive the
    // preview.
    m_currentSelectedFx = &content;
    // One routine serves the whole visit to the tab. If it is already running, a timer of 0 makes
    // it spawn the newly chosen effect without waiting out the interval.
    if (!m_fxCoroutineActive)
      m_fxRoutine = StartRoutine(FxTabCR());
    else
      m_fxTimer = 0;
    return;
  }
  if (playEquipFX)
    if (ParticleSystem* ps = m_equipPS.get()) {
      ps->Stop(true);
      ps->Play();
    }
}

Routine ShopPanel::FxTabCR() {
  m_fxCoroutineActive = true;
  co_await Wait::Seconds(0.3);
  // The first effect comes 0.3 s plus a full interval after the start, unless the timer is set to
  // 0 in between.
  m_fxTimer = m_previewFxSpawnFrq;
  for (;;) {
    // The routine ends itself once another kind of tab is open or the panel is inactive. The flag
    // is cleared on the way out so that the next FX selection can start a new one.
    if (TypeOf(m_currentTabIndex) != UnlockableContentInstantiationType::FX || !sceneObject().activeInHierarchy()) {
      m_fxCoroutineActive = false;
      co_return;
    }
    if (m_fxTimer > 0) {
      m_fxTimer -= Time::deltaTime();
    } else {
      // Despite its name the value is used as an interval in seconds: 2 gives one effect about
      // every two seconds. It is reset even if nothing can be spawned, so a missing rig is tried
      // again one interval later.
      m_fxTimer = m_previewFxSpawnFrq;
      ShopPreviewContainer* rig = m_shopPreviewContainer.get();
      if (rig && m_currentSelectedFx) {
        SceneObject* o = GameServices::Get().InstantiateLocal(
            m_currentSelectedFx->contentToLoad, TfAt(rig->notOnCharacterItemPreviewParentArray, m_currentTabIndex));
        if (o) {
          ShopPreviewContainer::SetLayerRecursively(*o);
          m_lastFxSpawn = o;
        }
      }
    }
    // Gives control back until the next frame; without it the endless loop would hold up the game.
    co_await Wait::NextFrame();
  }
}

}  // namespace Nubra
