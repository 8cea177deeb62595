/*
 * Pays out the money of a played level and leads on to the next screen. Init reads the level and
 * picks the buttons, then ShowPanelCR reveals the parts in turn; the summary and the buttons
 * follow directly, or after the item gauge reports its end. A click starts a payout routine that
 * goes through Pay and finishes in OpenNextPanel. CanClick, m_videoPending and m_paid together
 * keep one win from being paid twice, so each click handler tests all three before it acts.
 */
#include "ui/panels/WinPanel.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "app/core/ApplicationManager.h"
#include "gameplay/flow/GameManager.h"
#include "gameplay/flow/Level.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/host/EventsFile.h"
#include "platform/runtime/Time.h"
#include "ui/audio/GameSounds.h"
#include "ui/framework/AUIManager.h"
#include "ui/main/MainPanel.h"
#include "ui/main/MainSceneManager.h"
#include "ui/main/MainSceneUIManager.h"
#include "ui/main/MoneyTopCanvas.h"
#include "ui/panels/ItemUnlockGauge.h"
#include "ui/panels/ItemUnlockPopup.h"
#include "ui/panels/RewardGaugeMultiplier.h"
#include "ui/widgets/CurrencyCounter.h"
#include "ui/widgets/PushButton.h"

namespace Nubra {

using namespace Platform;

namespace {
const UISettings& UI() { return ApplicationManager::config().ui; }
const ApplicationConfig& App() { return ApplicationManager::config().application; }
// Null when the current scene manager is of another type, so callers test the result before asking
// for an ad.
MainSceneManager* Scene() { return dynamic_cast<MainSceneManager*>(ApplicationManager::currentSceneManager.get()); }
// Reads the button's own switch, not that of its parents, so the answer does not depend on whether
// the container around it is shown.
bool Active(const Ref<PushButton>& b) { return b && b->sceneObject().activeSelf(); }
void SetActive(const Ref<PushButton>& b, bool v) {
  if (PushButton* p = b.get()) p->sceneObject().SetActive(v);
}
// The float's default text form of an amount (whole numbers without a fraction).
std::string FloatText(double v) {
  // Seven significant digits: 250 gives "250" and 12.5 gives "12.5", while ten million and more
  // switch to the exponent form, as in "1e+07".
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.7g", v);
  return buf;
}
}  // namespace

void WinPanel::OnCreate() {
  AUIPanel::OnCreate();
  SetContainerVisible(false, true);
  if (MoveAndFadeRectTransform* w = m_windowMove.get()) w->SetVisible(false, true);
  if (PushButton* b = m_normalCollectBtn.get()) m_collectClick = ClickSubscription(*b, [this] { OnClickCollect(); });
  if (PushButton* b = m_RVMultiplyCollectBtn.get()) {
    m_multiplyClick = ClickSubscription(*b, [this] { OnClickRVMultiplyCollect(); });
    // While the free button stands in for the video button, changes in the video button's state
    // must not reach the needle, because the free multiply does not depend on a video being ready.
    b->onInteractableChangeAction = [this](bool v) {
      if (!Active(m_FakeRVMultiplyCollectBtn)) OnRVMultiplyInteractableChange(v);
    };
  }
  if (PushButton* b = m_FakeRVMultiplyCollectBtn.get())
    m_fakeMultiplyClick = ClickSubscription(*b, [this] { OnClickFakeRVMultiplyCollect(); });
  if (PushButton* b = m_noThanksBtn.get()) m_noThanksClick = ClickSubscription(*b, [this] { OnClickNoThanks(); });
  if (RewardGaugeMultiplier* needle = m_RVMultiplierManager.get())
    needle->onMultiplierUpdateAction = [this] { OnRVMultiplyIndexUpdate(); };
  // The event belongs to the gauge class and not to one gauge, so the handler ignores it unless
  // this panel is active and enabled.
  m_gaugeFinished = Listen(ItemUnlockGauge::onAnimationFinishAction, [this](bool completed) {
    if (isActiveAndEnabled()) OnUnlockGaugeFinished(completed);
  });
}

// The click handlers and the interactable callback hold a bare this, so they are dropped here
// before the panel goes away.
void WinPanel::OnDestroy() {
  m_collectClick.Reset();
  m_multiplyClick.Reset();
  m_fakeMultiplyClick.Reset();
  m_noThanksClick.Reset();
  if (PushButton* b = m_RVMultiplyCollectBtn.get()) b->onInteractableChangeAction = nullptr;
}

void WinPanel::OnDisable() {
  // A video answered after the panel left pays nothing.
  m_videoPending = false;
}

void WinPanel::ResetToHiddenValue() {
  // The body itself is shown by the appearance sequence, which may already run when Init comes.
  if (MoveAndFadeRectTransform* b = m_btnContainerMove.get()) b->SetVisible(false, true);
  if (MoveAndFadeRectTransform* s = m_summary.get()) s->SetVisible(false, true);
  if (MoveAndFadeRectTransform* g = m_itemUnlockGaugeMoveAndFade.get()) g->SetVisible(false, true);
  // Counters are emptied as well as hidden, so a later showing does not begin with the amounts of
  // the previous level.
  for (auto& c : m_counterDisplayArray)
    if (CurrencyCounter* counter = c.get()) {
      counter->SetVisible(false, true);
      counter->SetCurrencyInstant(0, "0");
    }
  for (auto& o : m_otherContainerDisplayArray)
    if (o) o->SetVisible(false, true);
  if (CurrencyCounter* money = m_currencyGainCounterDisplay.get()) {
    // The gain counter is hidden only when ShowPanelCR will reveal it with its own tween;
    // otherwise that routine shows it instantly along with the body.
    if (m_currencyGainCounterUseTweenInAdditionToAnimatorShow) money->SetVisible(false, true);
    money->SetCurrencyInstant(0, "0");
  }
}

// Alpha 1 darkens the multiplier zone and 0 uncovers it; Init uncovers it for a free multiply, and
// the multiplied payouts uncover it once the reward is due.
void WinPanel::SetVeils(float alpha) {
  for (auto& v : m_RVMultiplierInnerBlackVeilArray)
    if (CanvasGroup* g = v.get()) g->SetAlpha(alpha);
}

bool WinPanel::ItemGaugeActive() const {
  // Looks at the whole hierarchy, so a gauge that is switched on under an inactive parent counts
  // as absent. ShowPanelCR relies on this to decide who starts the buttons.
  return m_itemUnlockManager && m_itemUnlockManager->sceneObject().activeInHierarchy();
}

bool WinPanel::BonusCardsAvailable() const {
  // Until the bonus cards exist in this UI, the win panel behaves as without them.
  return App().enableBonusCardPanel && UIManager && UIManager->FindPanel("BonusCardsPanel");
}

// Puts the panel back to its state before a payout. The order matters: the reward is selected
// before the gauge is switched on or off, and the collected amount is stored before SetCorrectBtns
// writes it on the buttons.
void WinPanel::Init() {
  ResetToHiddenValue();
  SetCanClick(true);
  m_videoPending = false;
  m_paid = false;
  if (UIManager && UIManager->HasTopCanvas(typeid(MoneyTopCanvas))) UIManager->ShowTopCanvas<MoneyTopCanvas>();
  GameDatas& d = gameData();
  GameManager* game = GameManager::Instance();
  Level* level = game ? game->level() : nullptr;
  // Without a level this is false, so the panel falls back to the texts of a missed target.
  bool reached = level && level->peopleKilled >= level->killsNeeded;
  // The level just played (the count of levels done would read 0 after a first level missed).
  if (Text* t = m_levelText.get())
    t->SetText("LEVEL " + std::to_string(PlayedLevelNumber(d.totalLevelDoneCount(), reached)));
  if (Text* t = m_titleText.get()) t->SetText(reached ? "LEVEL COMPLETE!" : "GOOD RUN!");
  // The multiply is free as long as the player has not used it and the configuration allows it.
  // SetCorrectBtns and ButtonSequence work out the same condition again, so a change here has to
  // be made there too.
  bool freeMultiply = !d.fakeRVclaimMultiplierUsed() && App().enableFakeRV;
  SetVeils(freeMultiply ? 0.0f : 1.0f);
  m_collectedCurrency = 0;
  m_hasCollectedRVReward = false;
  m_showChestRoomPanelOnHide = m_showBonusCardPanelOnHide = false;
  SetCurrentUnlockableBonus();
  // The gauge needs all three: content left to unlock, the setting, and a selected reward. The
  // last one also guards the icon access below.
  bool gauge = d.HasWinPanelUnlockableContentRemaining() && App().enableWinPanelUnlockItemGauge &&
               m_currentGaugeUnlockableReward;
  if (ItemUnlockGauge* g = m_itemUnlockManager.get()) {
    g->sceneObject().SetActive(gauge);
    if (gauge) g->SetInstantInitValue(m_currentGaugeUnlockableReward->icon);
  }
  // Clamped at zero, so a negative sum from the level shows and pays nothing.
  m_collectedCurrency = level ? std::max(0, level->softCurrencyCollected) : 0;
  if (CurrencyCounter* money = m_currencyGainCounterDisplay.get())
    money->SetCurrencyInstant(double(m_collectedCurrency), "0");
  SetCorrectBtns();
  EventsFile::Write("win_panel",
                    {{"collected", m_collectedCurrency},
                     {"gauge", gauge},
                     {"gaugeItem", m_currentGaugeUnlockableReward ? m_currentGaugeUnlockableReward->icon : ""},
                     {"freeMultiply", freeMultiply}});
}

// Keeps the reward chosen earlier until it is unlocked, so the gauge works toward the same item
// over several wins. The pointer is not owned, and it becomes null once the chosen source has
// nothing left.
void WinPanel::SetCurrentUnlockableBonus() {
  GameDatas& d = gameData();
  if (m_useWinPanelUnlockList) {
    if (!d.HasWinPanelUnlockableContentRemaining()) {
      m_currentGaugeUnlockableReward = nullptr;
      return;
    }
    if (!m_currentGaugeUnlockableReward || d.IsContentUnlocked(*m_currentGaugeUnlockableReward))
      m_currentGaugeUnlockableReward = d.SelectNextWinPanelUnlockableContent();
  } else {
    if (!d.HasRandomUnlockableContentRemaining()) {
      m_currentGaugeUnlockableReward = nullptr;
      return;
    }
    if (!m_currentGaugeUnlockableReward || d.IsContentUnlocked(*m_currentGaugeUnlockableReward))
      m_currentGaugeUnlockableReward = d.SelectRandomUnlockableContent();
  }
}

// Starts from everything hidden and then switches on what applies. With simple collect or without
// ads, only the plain button remains; otherwise the needle comes with exactly one of the two
// multiply buttons, video or free. The no-thanks button stays hidden here and is brought in by
// NoThanksAppear.
void WinPanel::SetCorrectBtns() {
  std::string amount = std::to_string(m_collectedCurrency);
  for (Ref<PushButton>* b : {&m_normalCollectBtn, &m_RVMultiplyCollectBtn, &m_FakeRVMultiplyCollectBtn})
    if (PushButton* p = b->get()) p->SetText(amount);
  for (Ref<PushButton>* b : {&m_normalCollectBtn, &m_RVMultiplyCollectBtn, &m_FakeRVMultiplyCollectBtn, &m_noThanksBtn})
    SetActive(*b, false);
  if (RewardGaugeMultiplier* needle = m_RVMultiplierManager.get()) needle->sceneObject().SetActive(false);
  if (m_showSimpleCollectOnly || !ApplicationManager::isAdsEnabled()) {
    SetActive(m_normalCollectBtn, true);
    return;
  }
  if (RewardGaugeMultiplier* needle = m_RVMultiplierManager.get()) needle->sceneObject().SetActive(true);
  bool free = !gameData().fakeRVclaimMultiplierUsed() && App().enableFakeRV;
  SetActive(m_RVMultiplyCollectBtn, !free);
  SetActive(m_FakeRVMultiplyCollectBtn, free);
  // The button's callback reports changes only, so the present state is handed to the needle once
  // by hand.
  if (PushButton* b = m_RVMultiplyCollectBtn.get(); b && !free) OnRVMultiplyInteractableChange(b->clickable());
  // Replaces the plain amount on the multiply buttons with the amount at the needle's current
  // multiplier.
  OnRVMultiplyIndexUpdate();
}

// Reveals the panel step by step, each wait coming before the part it delays. Empty arrays skip
// their initial delay as well.
Routine WinPanel::ShowPanelCR(float delay, bool instant) {
  if (UIManager && UIManager->HasTopCanvas(typeid(MoneyTopCanvas))) UIManager->ShowTopCanvas<MoneyTopCanvas>();
  if (delay != 0) co_await Wait::Seconds(delay);
  // The setting places the interstitial either here or in OnClickNoThanks, never in both. When the
  // bonus cards are available, neither place shows it.
  if (App().enableAds && UI().interstitialBeforeWinPanel && !BonusCardsAvailable())
    if (MainSceneManager* scene = Scene()) scene->ShowInterstitial("I_end_game");
  SetContainerVisible(true, instant);
  if (MoveAndFadeRectTransform* w = m_windowMove.get()) w->SetVisible(true, instant);
  // This counter and the gauge each have two ways in: at once with the body, or later with their
  // own tween. The flag picks one, and the later blocks test the opposite value.
  if (CurrencyCounter* money = m_currencyGainCounterDisplay.get();
      money && !m_currencyGainCounterUseTweenInAdditionToAnimatorShow)
    money->SetVisible(true, true);
  if (ItemGaugeActive() && !m_itemGaugeUseTweenInAdditionToAnimatorShow)
    if (MoveAndFadeRectTransform* g = m_itemUnlockGaugeMoveAndFade.get()) g->SetVisible(true, true);
  co_await Wait::Seconds(0.1);
  if (ParticleSystem* ps = m_burstPS.get()) {
    ps->Stop(true);
    ps->Play();
  }
  if (!m_otherContainerDisplayArray.empty()) {
    co_await Wait::Seconds(m_otherContainerDisplayShowDelay);
    for (auto& o : m_otherContainerDisplayArray) {
      if (o) o->SetVisible(true, false);
      co_await Wait::Seconds(m_otherContainerDisplayFrq);
    }
  }
  if (!m_counterDisplayArray.empty()) {
    co_await Wait::Seconds(m_counterDisplayShowDelay);
    for (auto& c : m_counterDisplayArray) {
      if (c) c->SetVisible(true, false);
      co_await Wait::Seconds(m_counterDisplayFrq);
    }
  }
  if (CurrencyCounter* money = m_currencyGainCounterDisplay.get();
      money && m_currencyGainCounterUseTweenInAdditionToAnimatorShow) {
    co_await Wait::Seconds(m_currencyGainCounterShowDelay);
    money->SetVisible(true, false);
  }
  // Without a gauge nothing will report an end, so the summary and buttons start from here. With a
  // gauge, the routine stops after AnimateGauge and OnUnlockGaugeFinished takes over.
  if (!ItemGaugeActive()) {
    ShowSummary();
    m_buttons = StartRoutine(ButtonSequence());
    co_return;
  }
  if (m_itemGaugeUseTweenInAdditionToAnimatorShow) {
    co_await Wait::Seconds(m_itemGaugeShowDelay);
    if (MoveAndFadeRectTransform* g = m_itemUnlockGaugeMoveAndFade.get()) g->SetVisible(true, false);
  }
  co_await Wait::Seconds(m_itemGaugeUpdateDelay);
  if (ItemUnlockGauge* g = m_itemUnlockManager.get()) g->AnimateGauge();
}

// A completed gauge opens the unlock popup and holds the summary back until it closes; if the
// popup cannot be opened, or the gauge is only partly filled, the summary comes at once. The
// button sequence starts in each case and does not wait for the popup.
void WinPanel::OnUnlockGaugeFinished(bool completed) {
  if (completed && m_currentGaugeUnlockableReward && UIManager) {
    if (auto* popup = UIManager->OpenPopup<ItemUnlockPopup>(0, false)) {
      popup->Init(ClaimType::Shop, m_currentGaugeUnlockableReward, dynamic_cast<MainSceneUIManager*>(UIManager), false,
                  true, true, true);
      // The summary follows the close of this opening of the popup, whichever popup closed before.
      Ref<WinPanel> self = this;
      popup->onClosed = [self] {
        if (self && self->isActiveAndEnabled()) self->ShowSummary();
      };
    } else {
      ShowSummary();
    }
  } else {
    ShowSummary();
  }
  if (m_itemGaugeHideOnFinish)
    if (MoveAndFadeRectTransform* g = m_itemUnlockGaugeMoveAndFade.get()) g->SetVisible(false, false);
  m_buttons = StartRoutine(ButtonSequence());
}

void WinPanel::ShowSummary() {
  if (MoveAndFadeRectTransform* s = m_summary.get()) s->SetVisible(true, false);
  EventsFile::Write("win_summary_shown");
}

Routine WinPanel::ButtonSequence() {
  co_await Wait::Seconds(m_btnContainerShowDelay);
  SetCanClick(true);
  if (MoveAndFadeRectTransform* b = m_btnContainerMove.get()) b->SetVisible(true, false);
  bool freeMultiply = !gameData().fakeRVclaimMultiplierUsed() && App().enableFakeRV;
  // No-thanks is offered only beside the video button: a free multiply costs the player nothing,
  // and the simple collect already pays the plain amount.
  if (!freeMultiply && !m_showSimpleCollectOnly && ApplicationManager::isAdsEnabled())
    m_noThanksAppear = StartRoutine(NoThanksAppear());
  // The needle only sweeps when there is a multiply button to stop it with.
  if (Active(m_RVMultiplyCollectBtn) || Active(m_FakeRVMultiplyCollectBtn))
    if (RewardGaugeMultiplier* needle = m_RVMultiplierManager.get()) needle->StartCursorLoop();
}

// With a delay of 3 seconds and a video that locks the clicks after 1 second, the remaining 2
// seconds are counted once the clicks come back.
Routine WinPanel::NoThanksAppear() {
  // Counted only while the panel can be clicked (not during a video or a payout).
  float t = UI().noThankBtnApparitionDelay;
  while (t > 0) {
    if (CanClick()) t -= Time::deltaTime();
    co_await Wait::NextFrame();
  }
  if (!m_paid) SetActive(m_noThanksBtn, true);
}

// Runs on each needle update and writes both labels, whichever button is shown. With 120 collected
// and a multiplier of 3 they read "360".
void WinPanel::OnRVMultiplyIndexUpdate() {
  RewardGaugeMultiplier* needle = m_RVMultiplierManager.get();
  int multiplier = needle ? needle->currentMultiplier : 1;
  std::string text = FloatText(double(m_collectedCurrency) * multiplier);
  if (PushButton* b = m_RVMultiplyCollectBtn.get()) b->SetText(text);
  if (PushButton* b = m_FakeRVMultiplyCollectBtn.get()) b->SetText(text);
}

void WinPanel::OnRVMultiplyInteractableChange(bool v) {
  // A needle that is switched off is left alone, as in the simple collect case.
  if (RewardGaugeMultiplier* needle = m_RVMultiplierManager.get(); needle && needle->sceneObject().activeInHierarchy())
    needle->OnRVMultiplyInteractableChange(v);
}

// The single place where money is added. The amount arrives already multiplied, while the event's
// base stays the plain sum: 120 at multiplier 3 logs base 120 and total 360. The balance is read
// after the addition, so it includes this payout.
void WinPanel::Pay(int amount, const char* source, int multiplier) {
  m_paid = true;
  uint64_t total = uint64_t(std::max(0, amount));
  ApplicationManager::AddSoftCurrency(total);
  ApplicationManager::SaveGameDatas();
  GameSounds::PlayCue(SoundCue::Coin);
  EventsFile::Write("payout", {{"source", source},
                               {"base", m_collectedCurrency},
                               {"multiplier", multiplier},
                               {"total", total},
                               {"balance", gameData().softCurrency()}});
}

void WinPanel::OnClickCollect() {
  if (!CanClick() || m_videoPending || m_paid) return;
  m_payout = StartRoutine(CollectSequence(m_collectedCurrency, m_normalCollectBtn, "win_collect", 1));
}

void WinPanel::OnClickRVMultiplyCollect() {
  if (!CanClick() || m_videoPending || m_paid) return;
  RewardGaugeMultiplier* needle = m_RVMultiplierManager.get();
  // The needle is stopped before the video is requested. OnCollectRV reads currentMultiplier when
  // the answer arrives, so the payout relies on that value staying as it was at the click.
  if (needle) needle->StopLoopOnClick();
  MainSceneManager* scene = Scene();
  Ref<WinPanel> self = this;
  if (scene && scene->ShowRewardedVideo(
                   [self](RewardedVideoEvent e) {
                     if (self) self->OnCollectRV(e);
                   },
                   "RV_WinPanel_GaugeMultiplyReward")) {
    // Clicks are locked only when the request was accepted; after a refusal the panel stays
    // clickable with no video pending.
    m_videoPending = true;
    SetCanClick(false);
  }
}

// The pending flag is cleared before anything else is decided, so a repeated reward answer finds
// no video waiting and pays nothing. A failure gives the clicks back.
void WinPanel::OnCollectRV(RewardedVideoEvent e) {
  if (!m_videoPending) return;  // the panel moved on: nothing more is paid
  m_videoPending = false;
  if (e == RewardedVideoEvent::Failed) {
    SetCanClick(true);
    return;
  }
  if (e != RewardedVideoEvent::Rewarded || m_paid) return;
  m_hasCollectedRVReward = true;
  SetVeils(0);
  RewardGaugeMultiplier* needle = m_RVMultiplierManager.get();
  int multiplier = needle ? needle->currentMultiplier : 1;
  if (needle) needle->alreadyClicked = true;
  m_payout = StartRoutine(
      CollectSequence(m_collectedCurrency * multiplier, m_RVMultiplyCollectBtn, "win_multiply_video", multiplier));
}

void WinPanel::OnClickFakeRVMultiplyCollect() {
  if (!CanClick() || m_videoPending || m_paid) return;
  RewardGaugeMultiplier* needle = m_RVMultiplierManager.get();
  if (needle) needle->StopLoopOnClick();
  // A free multiply counts as a collected reward too, which can suppress the bonus cards in
  // OpenNextPanel.
  m_hasCollectedRVReward = true;
  SetVeils(0);
  int multiplier = needle ? needle->currentMultiplier : 1;
  if (needle) needle->alreadyClicked = true;
  m_payout = StartRoutine(
      CollectSequence(m_collectedCurrency * multiplier, m_FakeRVMultiplyCollectBtn, "win_multiply_free", multiplier));
  // The sequence waits 0.2 seconds before it calls Pay, so the flag is already set when Pay saves
  // the game data.
  gameData().SetFakeRVclaimMultiplierUsed(true);
}

void WinPanel::OnClickNoThanks() {
  if (!CanClick() || m_videoPending || m_paid) return;
  if (!UI().interstitialBeforeWinPanel && !BonusCardsAvailable())
    if (MainSceneManager* scene = Scene()) scene->ShowInterstitial("I_end_game");
  // Marks a plain payout, so a setting that reserves the bonus cards for simple collects still
  // lets them appear.
  m_hasCollectedRVReward = false;
  m_payout = StartRoutine(NoThanksSequence(m_collectedCurrency));
  if (RewardGaugeMultiplier* needle = m_RVMultiplierManager.get()) needle->PauseLoop();
}

Routine WinPanel::CollectSequence(int amount, Ref<PushButton> button, const char* source, int multiplier) {
  SetCanClick(false);
  // Set before the first wait, not only in Pay, so the short delay leaves no gap in which a second
  // click could start another payout.
  m_paid = true;
  float timer = UI().defaultCounterGainTimer;
  float t = timer;
  if (button.get() != m_normalCollectBtn.get()) co_await Wait::Seconds(0.2);
  // Money is added and saved before the countdown, which is only for show. Leaving the panel
  // during the animation therefore does not lose the payout.
  Pay(amount, source, multiplier);
  if (PushButton* b = button.get())
    if (ParticleSystem* ps = b->ParticleSystem()) ps->Play();
  float tick = 0;
  if (PushButton* b = button.get()) b->SetText(FloatText(amount));
  EventsFile::Write("win_countdown", {{"shown", amount}});
  while (t > 0) {
    t -= Time::deltaTime();
    // The count ticks about fifteen times a second.
    if ((tick -= Time::deltaTime()) <= 0) {
      tick = 1.0f / 15.0f;
      GameSounds::PlayCue(SoundCue::PayoutTick);
    }
    // The label falls in proportion to the time left: 300 over 1.5 seconds reads 100 when 0.5
    // seconds remain. A timer of zero skips the loop, and a negative value ends it.
    double shown = timer > 0 ? std::nearbyint(double(amount) * double(std::max(0.0f, t)) / double(timer)) : 0;
    if (shown >= 0) {
      if (PushButton* b = button.get()) b->SetText(FloatText(shown));
    } else {
      t = 0;
    }
    if (t > 0) co_await Wait::NextFrame();
  }
  EventsFile::Write("win_countdown", {{"shown", 0}});
  if (PushButton* b = button.get()) {
    b->SetText("0");
    if (ParticleSystem* ps = b->ParticleSystem()) ps->Stop();
  }
  co_await Wait::Seconds(0.6);
  OpenNextPanel();
}

Routine WinPanel::NoThanksSequence(int amount) {
  SetCanClick(false);
  m_paid = true;
  co_await Wait::Seconds(0.2);
  Pay(amount, "win_no_thanks", 1);
  if (CurrencyCounter* money = m_currencyGainCounterDisplay.get()) money->UpdateDisplay(0, -1, "0");
  GameSounds::PlayCue(SoundCue::PayoutTick);
  // Waits as long as the countdown of CollectSequence lasts, then the same 0.6 seconds, so both
  // ways leave the panel at a similar pace.
  co_await Wait::Seconds(UI().defaultCounterGainTimer);
  co_await Wait::Seconds(0.6);
  OpenNextPanel();
}

// Three or more keys put the chest room first, even if the bonus cards are due as well. If the
// chosen panel is not found, the main panel opens instead; the bonus cards are not tried as a
// substitute for the chest room.
void WinPanel::OpenNextPanel() {
  if (!UIManager) return;
  bool chest = gameData().keyCount() > 2;
  bool bonus = false;
  // The bonus cards are dropped only when a multiplied reward was taken and the setting limits
  // them to simple collects.
  if (App().enableBonusCardPanel) bonus = !(m_hasCollectedRVReward && UI().bonusCardAppearOnlyAfterSimpleCollect);
  m_showChestRoomPanelOnHide = chest;
  m_showBonusCardPanelOnHide = bonus;
  const char* next = chest ? "ChestRoomPanel" : bonus ? "BonusCardsPanel" : nullptr;
  if (AUIPanel* panel = next ? UIManager->FindPanel(next) : nullptr) {
    EventsFile::Write("win_next", {{"panel", next}});
    if (AUIPanel* opened = UIManager->OpenPanel(panel->GetType(), 0, false, true, false, false, false)) opened->Init();
    return;
  }
  EventsFile::Write("win_next", {{"panel", "MainPanel"}});
  Ref<WinPanel> self = this;
  UIManager->OpenPanelWithFade<MainPanel>([self] {
    if (self) self->OnFadeInComplete();
  });
}

void WinPanel::OnFadeInComplete() {
  if (GameManager* g = GameManager::Instance()) g->SetTargetLevelAndLoadLevel();
}

// Clicks are locked before the optional delay, so no payout can start on a panel that is leaving.
// The needle stops even for an instant hide, and OnHideFinished comes last, after 0.7 seconds for
// the moves when they are animated.
Routine WinPanel::HidePanelCR(float delay, bool instant) {
  SetCanClick(false);
  if (delay != 0) co_await Wait::Seconds(delay);
  if (RewardGaugeMultiplier* needle = m_RVMultiplierManager.get()) needle->StopAll();
  if (!instant) {
    if (MoveAndFadeRectTransform* w = m_windowMove.get()) w->SetVisible(false, false);
    if (MoveAndFadeRectTransform* b = m_btnContainerMove.get()) b->SetVisible(false, false);
    SetContainerVisible(false, false);
    co_await Wait::Seconds(0.7);
  }
  OnHideFinished();
}

}  // namespace Nubra
