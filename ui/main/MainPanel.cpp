/*
 * Runs the main menu: it shows the player's state, sells upgrades for money or a video, and leads
 * to play, shop and settings. OnCreate wires the buttons and events, and OnEnable refreshes what
 * is displayed from the game data. The show and hide coroutines fade the same set of elements in
 * opposite directions and switch clicking on at the end of one and off at the start of the other.
 * Click handlers test CanClick first, and a pending video also blocks starting and upgrading. A
 * paid and a video upgrade both end in ApplyUpgrade.
 */
#include "ui/main/MainPanel.h"

#include <nlohmann/json.hpp>

#include "app/core/ApplicationManager.h"
#include "gameplay/flow/GameManager.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/host/EventsFile.h"
#include "platform/input/Joystick.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroupFade.h"
#include "ui/framework/AUIManager.h"
#include "ui/main/LevelProgressionContainer.h"
#include "ui/main/MainSceneManager.h"
#include "ui/main/MainSceneUIManager.h"
#include "ui/main/MoneyTopCanvas.h"
#include "ui/main/UpgradeContainer.h"
#include "ui/panels/GamePanel.h"
#include "ui/panels/ItemUnlockPopup.h"
#include "ui/widgets/PushButton.h"

namespace Nubra {

using namespace Platform;

namespace {
// Gives null when the current scene manager is of another type, so callers must test the result.
MainSceneManager* Scene() { return dynamic_cast<MainSceneManager*>(ApplicationManager::currentSceneManager.get()); }
const char* UpgradeName(UpgradeType t) {
  switch (t) {
    case UpgradeType::Weapon: return "Weapon";
    case UpgradeType::Armour: return "Armour";
    case UpgradeType::MoneyEarning: return "MoneyEarning";
  }
  return "Weapon";
}
}  // namespace

// The config switch is required, plus one sign of earlier play: an upgrade bought, a level
// finished or an attempt made. A brand new player therefore sees no upgrade cards.
bool MainPanel::UpgradesAllowed() const {
  const GameDatas& d = gameData();
  return appConfig().enableUpgraders &&
         (d.HasUpgradedAtLeastOneTime() || d.totalLevelDoneCount() != 0 || d.currentLevelAttemps() != 0);
}

bool MainPanel::upgradesShown() const {
  return m_upgraderMoveAndFade && m_upgraderMoveAndFade->sceneObject().activeSelf();
}

void MainPanel::OnCreate() {
  if (MoveAndFadeRectTransform* u = m_upgraderMoveAndFade.get()) u->sceneObject().SetActive(UpgradesAllowed());
  m_upgradeClicked =
      Listen(UpgradeContainer::onUpgradeCLickedAction, [this](UpgradeType t, bool rv) { OnUpgradeClicked(t, rv); });
  if (Image* m = m_modalImg.get()) {
    // In slide mode the full-screen image takes the pointer and the start button is hidden;
    // otherwise it is the other way round.
    m->m_raycastTarget = m_useSlideAreaToStart;
    // Remembers the designed colour before a fade changes it, as FadeModal computes its targets
    // from this value.
    m_modalColor = m->color();
  }
  if (PushButton* b = m_startBtn.get()) {
    b->sceneObject().SetActive(!m_useSlideAreaToStart);
    m_startClick = ClickSubscription(*b, [this] { OnClickStartBtn(); });
  }
  // Play may start without the button (scripts, the autopilot): the menu leaves for the game panel all the same.
  m_levelStart = Listen(GameManager::onLevelStart, [this] { OnLevelStarted(); });
  if (PushButton* b = m_shopBtn.get()) m_shopClick = ClickSubscription(*b, [this] { OnClickShopBtn(); });
  if (PushButton* b = m_settingsBtn.get()) m_settingsClick = ClickSubscription(*b, [this] { OnClickSettingsBtn(); });
  AUIPanel::OnCreate();
}

void MainPanel::OnDestroy() {
  m_startClick.Reset();
  m_shopClick.Reset();
  m_settingsClick.Reset();
  m_fadeContainerTween.Kill();
  m_modalTween.Kill();
}

void MainPanel::OnEnable() {
  // Checked again at each enabling, since a level attempted since creation can unlock the cards.
  if (MoveAndFadeRectTransform* u = m_upgraderMoveAndFade.get()) u->sceneObject().SetActive(UpgradesAllowed());
  if (LevelProgressionContainer* p = m_levelProgressionContainer.get(); p && p->sceneObject().activeInHierarchy())
    p->UpdateProgress();
  UpdateMainMenuBtns();
  UpdateCurrentKeys();
  UpdatePlayerInfos();
  UpdateNotifications();
}

// Stops a press elsewhere from starting a game while the menu is inactive; OnShowFinished
// subscribes again.
void MainPanel::OnDisable() { m_slideStart.Reset(); }

void MainPanel::UpdateMainMenuBtns() {
  const GameDatas& d = gameData();
  if (PushButton* b = m_shopBtn.get())
    b->sceneObject().SetActive(appConfig().enableShop &&
                               (d.currentLevelAttemps() != 0 || d.totalLevelDoneCount() != 0));
  if (PushButton* b = m_settingsBtn.get()) b->sceneObject().SetActive(appConfig().enableSettings);
}

void MainPanel::UpdateCurrentKeys() {
  int keys = gameData().keyCount();
  // Image i stands for key i + 1: with 2 keys, images 0 and 1 are enabled and the rest disabled.
  for (size_t i = 0; i < m_keyImgArray.size(); ++i)
    if (Image* img = m_keyImgArray[i].get()) img->SetEnabled(keys >= int(i) + 1);
}

void MainPanel::UpdatePlayerInfos() {
  // A container that is set but inactive skips the update; with no container set, the texts are
  // still filled.
  if (m_playerContainerMoveAndFade && !m_playerContainerMoveAndFade->sceneObject().activeInHierarchy()) return;
  if (Text* t = m_playerNameText.get()) t->SetText(gameData().playerName());
  if (Text* t = m_playerRankText.get()) t->SetText("RANK " + std::to_string(gameData().levelProgression()));
}

void MainPanel::UpdateNotifications() {
  PushButton* shop = m_shopBtn.get();
  if (!shop) return;
  if (gameData().HasShopPurchaseAvailable())
    shop->ShowNotification("!");
  else
    shop->HideNotification();
}

void MainPanel::FadeModal(float alpha, float time) {
  m_modalTween.Kill();
  Image* m = m_modalImg.get();
  if (!m) return;
  Color target = m_modalColor;
  // The parameter is a fraction of the designed alpha, not an absolute one: with a designed 0.6,
  // passing 1 gives 0.6 and 0.5 gives 0.3.
  target.a = m_modalColor.a * alpha;
  if (time <= 0) {
    // With no duration the colour is set directly, which the instant show, the instant hide and
    // the reset rely on.
    m->SetColor(target);
    return;
  }
  Ref<Image> img = m;
  m_modalTween = Tweens::Colour([img] { return img ? img->color() : Color::clear(); },
                                [img](Color c) {
                                  if (img) img->SetColor(c);
                                },
                                target, time)
                     .SetEase(Ease::Linear)
                     .SetLink(*m);
}

// Inactive blocks are skipped, so showing the menu does not bring back upgrade cards that
// UpgradesAllowed switched off.
void MainPanel::SetBlocksVisible(bool visible, bool instant) {
  for (Ref<MoveAndFadeRectTransform>* b :
       {&m_levelProgressionContainerMoveAndFade, &m_playerContainerMoveAndFade, &m_upgraderMoveAndFade})
    if (MoveAndFadeRectTransform* m = b->get(); m && m->sceneObject().activeSelf()) m->SetVisible(visible, instant);
}

// Puts every element in its hidden state without animation, so that a following show has something
// to fade in from.
void MainPanel::ResetToHiddenValue() {
  FadeModal(0, 0);
  SetContainerVisible(false, true);
  m_fadeContainerTween.Kill();
  if (CanvasGroup* g = m_containerFadeCanvasGroup.get(); g && g->sceneObject().activeSelf()) g->SetAlpha(0);
  SetBlocksVisible(false, true);
}

Routine MainPanel::ShowPanelCR(float delay, bool instant) {
  // Set before the delay; OnClickStartBtn refuses to start from another state.
  if (GameManager* g = GameManager::Instance()) g->SetGameState(GameState::InMenu);
  if (delay != 0) co_await Wait::Seconds(delay);
  if (UIManager && UIManager->HasTopCanvas(typeid(MoneyTopCanvas))) UIManager->ShowTopCanvas<MoneyTopCanvas>();
  FadeModal(1, instant ? 0 : 0.5f);
  // Raised above other cameras while the menu is up; HidePanelCR drops it back to 0.
  if (VirtualCamera* cam = m_mainMenuVCam.get()) cam->SetPriority(100);
  SetContainerVisible(true, instant);
  m_fadeContainerTween.Kill();
  if (CanvasGroup* g = m_containerFadeCanvasGroup.get()) {
    if (instant)
      g->SetAlpha(1);
    else
      m_fadeContainerTween = FadeAlpha(*g, 1, 0.3f).SetEase(Ease::Linear);
  }
  SetBlocksVisible(true, instant);
  // Waits as long as the longest fade started here, the 0.5 s of the modal, before clicks are
  // accepted. An instant show goes straight on.
  if (!instant) co_await Wait::Seconds(0.5);
  OnShowFinished();
}

void MainPanel::OnShowFinished() {
  // The menu is the root of the history (it is the current panel once shown).
  if (UIManager && UIManager->currentPanel() == this) UIManager->SetCurrentPanelAsRoot();
  GameDatas& d = gameData();
  // Like the shop and the upgrades, the daily gift waits until a first level was tried: the
  // very first launch goes straight to play.
  bool triedOnce = d.currentLevelAttemps() != 0 || d.totalLevelDoneCount() != 0 || d.totalGameDoneCount() != 0;
  if (appConfig().enableDailyGift && triedOnce && d.hasDailyGiftAvailable()) {
    // The gift is marked as used and saved before the popup opens, so quitting while it is on
    // screen does not earn a second one that day.
    d.UpdateLastDailyGiftDate();
    ApplicationManager::SaveGameDatas();
    LaunchOneTimeOffer();
  }
  // Subscribed once per showing: a second show replaces the listener, never adds one.
  if (m_useSlideAreaToStart) m_slideStart = Listen(Joystick::onPointerDown(), [this] { OnClickStartBtn(); });
  SetCanClick(true);
}

Routine MainPanel::HidePanelCR(float delay, bool instant) {
  // Comes before the delay, so a second tap cannot act on a menu that is already leaving.
  SetCanClick(false);
  if (delay != 0) co_await Wait::Seconds(delay);
  FadeModal(0, instant ? 0 : 0.3f);
  if (VirtualCamera* cam = m_mainMenuVCam.get()) cam->SetPriority(0);
  SetContainerVisible(false, instant);
  m_fadeContainerTween.Kill();
  if (CanvasGroup* g = m_containerFadeCanvasGroup.get()) {
    if (instant)
      g->SetAlpha(0);
    else
      m_fadeContainerTween = FadeAlpha(*g, 0, 0.3f).SetEase(Ease::Linear);
  }
  SetBlocksVisible(false, instant);
  // This wait applies to an instant hide too, so OnHideFinished comes after m_hideDuration in both
  // cases.
  co_await Wait::Seconds(m_hideDuration);
  OnHideFinished();
}

void MainPanel::LaunchOneTimeOffer() {
  if (!UIManager || !UIManager->HasPopup(typeid(ItemUnlockPopup))) return;
  GameDatas& d = gameData();
  // The content is null when nothing is left to unlock, and the popup is then initialised with
  // that null.
  const UnlockableContent* content =
      d.HasRandomUnlockableContentRemaining() ? d.SelectRandomUnlockableContent() : nullptr;
  if (ItemUnlockPopup* p = UIManager->OpenPopup<ItemUnlockPopup>(0, false))
    p->Init(ClaimType::Shop, content, dynamic_cast<MainSceneUIManager*>(UIManager), true, false, true, true);
}

void MainPanel::OnClickStartBtn() {
  if (!CanClick() || !UIManager || m_videoPending) return;
  GameManager* game = GameManager::Instance();
  // Ignores a press while a game is already under way or still loading. Without a game manager the
  // menu can still hand over to the game panel.
  if (game && (game->gameState() != GameState::InMenu || game->inLoading())) return;
  m_slideStart.Reset();
  EventsFile::Write("ui_start_game");
  // The panel change comes before StartGame. If onLevelStart then calls OnLevelStarted again, its
  // checks turn the second call away once this panel is hiding or no longer current.
  OnLevelStarted();
  if (game) game->StartGame();
}

void MainPanel::OnLevelStarted() {
  // Reached from both the button and the level start event, so it acts only while the menu is the
  // current, active panel and is not already hiding.
  if (!UIManager || UIManager->currentPanel() != this || !sceneObject().activeInHierarchy() || isHiding()) return;
  m_slideStart.Reset();
  if (UIManager->HasPanel(typeid(GamePanel)))
    UIManager->OpenPanel<GamePanel>(0, false, true, false, false, true);
  else
    Close(0, false);
}

void MainPanel::OnClickShopBtn() {
  if (!CanClick() || !UIManager) return;
  // Looked up by name, so this panel needs no knowledge of the shop's type; an absent shop is only
  // logged and the menu stays open.
  AUIPanel* shop = UIManager->FindPanel("ShopPanel");
  if (!shop) {
    EventsFile::Write("ui_missing", {{"screen", "ShopPanel"}});
    return;
  }
  HidePanel(0.5f, true);
  UIManager->OpenPanel(shop->GetType(), 0, false, true, true, false, true);
}

void MainPanel::OnClickSettingsBtn() {
  if (!CanClick() || !UIManager) return;
  AUIPopup* settings = UIManager->FindPopup("SettingsPopup");
  if (!settings) {
    EventsFile::Write("ui_missing", {{"screen", "SettingsPopup"}});
    return;
  }
  UIManager->OpenPopup(settings, 0, false);
}

void MainPanel::OnUpgradeClicked(UpgradeType type, bool isRV) {
  if (!CanClick() || m_videoPending) return;
  // Kept in a member because the video's result arrives later, and ApplyUpgrade reads the type
  // from here on both routes.
  m_upgradeTypeClicked = type;
  UpdateNotifications();
  GameDatas& d = gameData();
  if (d.IsUpgradeMaxed(type)) return;
  if (isRV) {
    MainSceneManager* scene = Scene();
    // The video can outlast the menu, so the callback holds a reference it can test instead of a
    // bare pointer.
    Ref<MainPanel> self = this;
    if (scene && scene->ShowRewardedVideo(
                     [self](RewardedVideoEvent e) {
                       if (self) self->UpgradeClaimRV(e);
                     },
                     "RV_FreeUpgrade")) {
      // Reached only when the video was accepted; a refusal leaves the menu clickable and changes
      // nothing.
      m_videoPending = true;
      SetCanClick(false);
    }
    return;
  }
  // The balance is checked now, whatever the button showed: money never goes below zero.
  uint64_t price = d.GetCurrentUpgradePrice(type);
  // The price is unsigned, so this test must come before the subtraction. An exact balance is
  // enough: 100 buys an upgrade priced 100.
  if (d.softCurrency() < price) {
    EventsFile::Write("upgrade_refused",
                      {{"kind", UpgradeName(type)}, {"price", price}, {"balance", d.softCurrency()}});
    if (UIManager)
      if (auto* top =
              UIManager->HasTopCanvas(typeid(MoneyTopCanvas)) ? UIManager->GetTopCanvas<MoneyTopCanvas>() : nullptr)
        top->ShakeSoftDisplay();
    return;
  }
  // Taken before the event is written, so the logged balance is what remains. The level is not
  // raised until ApplyUpgrade, hence the + 1 in the event.
  ApplicationManager::RemoveSoftCurrency(price);
  m_upgradeByVideo = false;
  EventsFile::Write("upgrade_purchase", {{"kind", UpgradeName(type)},
                                         {"level", d.GetUpgradeLevel(type) + 1},
                                         {"price", price},
                                         {"by", "money"},
                                         {"balance", d.softCurrency()}});
  ApplyUpgrade();
}

void MainPanel::UpgradeClaimRV(RewardedVideoEvent e) {
  // Accepts one result per video: the flag is cleared by the first, so a repeated reward cannot
  // grant a second level.
  if (!m_videoPending) return;
  m_videoPending = false;
  if (e == RewardedVideoEvent::Failed) {
    SetCanClick(true);
  } else if (e == RewardedVideoEvent::Rewarded) {
    GameDatas& d = gameData();
    // Tested again because the result comes after the click; a maxed upgrade gets no further level
    // and the menu becomes clickable again.
    if (d.IsUpgradeMaxed(m_upgradeTypeClicked)) {
      SetCanClick(true);
      return;
    }
    m_upgradeByVideo = true;
    EventsFile::Write("upgrade_purchase", {{"kind", UpgradeName(m_upgradeTypeClicked)},
                                           {"level", d.GetUpgradeLevel(m_upgradeTypeClicked) + 1},
                                           {"price", 0},
                                           {"by", "video"},
                                           {"balance", d.softCurrency()}});
    ApplyUpgrade();
  }
}

// Raises the level by one for the stored type. Callers must have settled payment and the maximum
// beforehand, as neither is checked here.
void MainPanel::ApplyUpgrade() {
  SetCanClick(true);
  GameDatas& d = gameData();
  d.SetUpgradeLevel(m_upgradeTypeClicked, d.GetUpgradeLevel(m_upgradeTypeClicked) + 1);
  // Saved before listeners are told, so the new level is already stored when they react.
  ApplicationManager::SaveGameDatas();
  onUpgradeApplied.Invoke(m_upgradeTypeClicked);
}

}  // namespace Nubra
