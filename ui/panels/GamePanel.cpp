/*
 * Runs the panel shown during a level: it sets the level number and gauge, times the idle hint,
 * and routes the level's end to the lose popup or the win panel. OnCreate and OnEnable connect the
 * buttons and events; ShowPanelCR then fills the panel and starts HintSequence, which counts
 * m_tutorialTimer down and shows the hint at zero. Touches and movement put that timer back, and
 * StopHint comes before a new sequence starts so that one routine at a time works on it. CanClick
 * is the lock that keeps a second home press out while a fade is under way.
 */
#include "ui/panels/GamePanel.h"

#include <nlohmann/json.hpp>

#include "app/core/ApplicationManager.h"
#include "gameplay/flow/GameManager.h"
#include "gameplay/flow/Level.h"
#include "gameplay/flow/LevelGaugeProgression.h"
#include "gameplay/input/SlideArea.h"
#include "platform/host/EventsFile.h"
#include "platform/input/Joystick.h"
#include "platform/runtime/Time.h"
#include "ui/framework/AUIManager.h"
#include "ui/main/MainPanel.h"
#include "ui/main/MoneyTopCanvas.h"
#include "ui/panels/LosePopup.h"
#include "ui/panels/WinPanel.h"
#include "ui/widgets/PushButton.h"

namespace Nubra {

using namespace Platform;

void GamePanel::OnCreate() {
  AUIPanel::OnCreate();
  if (PushButton* cam = m_changeCamButton.get()) cam->sceneObject().SetActive(appConfig().enableChangeCamButton);
  if (PushButton* home = m_homeBtn.get()) m_homeClick = ClickSubscription(*home, [this] { OnClickHomeBtn(); });
  m_levelEnd = Listen(GameManager::onLevelEnd, [this](bool win) { OnLevelEnd(win); });
  // A touch anywhere on the play area (the floating joystick's press) resets the idle hint.
  if (m_timeWithoutInputToTutorial != -1 && m_tutorialFade)
    m_pointerDown = Listen(Joystick::onPointerDown(), [this] { OnInputDoneResetTutorialTimer(); });
}

void GamePanel::OnEnable() {
  SetCanClick(true);
  if (PushButton* cam = m_changeCamButton.get()) {
    // OnEnable runs at each activation, so the old handler is dropped before a new one is
    // attached; otherwise one press could advance the camera more than once.
    cam->ResetOnClick();
    m_camClick = ClickSubscription(*cam, [] {
      if (GameManager* g = GameManager::Instance())
        if (Level* l = g->level()) l->NextCam();
    });
  }
}

void GamePanel::OnDestroy() {
  m_homeClick.Reset();
  m_camClick.Reset();
}

void GamePanel::ResetToHiddenValue() {
  SetContainerVisible(false, true);
  if (MoveAndFadeRectTransform* hint = m_tutorialFade.get())
    if (hint->sceneObject().activeSelf()) hint->SetVisible(false, true);
}

// False also when no hint is assigned, so a true answer lets callers use m_tutorialFade without a
// further check.
bool GamePanel::hintVisible() const { return m_tutorialFade && m_tutorialFade->IsVisible(); }

Routine GamePanel::ShowPanelCR(float delay, bool instant) {
  if (UIManager && UIManager->HasTopCanvas(typeid(MoneyTopCanvas))) UIManager->HideTopCanvas<MoneyTopCanvas>();
  if (delay != 0) co_await Wait::Seconds(delay);
  // The count of finished levels plus one is the level being played: 4 done reads LEVEL 5.
  if (Text* t = m_levelText.get()) t->SetText("LEVEL " + std::to_string(gameData().totalLevelDoneCount() + 1));
  OnLevelProgressionUpdate(0);
  SetContainerVisible(true, instant);
  if (MoveAndFadeRectTransform* hint = m_tutorialFade.get(); hint && hint->sceneObject().activeSelf()) {
    // A sequence left from an earlier show would count on the same timer as the new one.
    StopHint();
    if (m_showTutorialOnShowPanel)
      m_tutorialTimer = m_showTutorialDelay;
    else
      m_tutorialTimer = m_timeWithoutInputToTutorial;
    if (m_showTutorialOnShowPanel || m_timeWithoutInputToTutorial != -1)
      m_showTutorialCoroutine = StartRoutine(HintSequence());
  }
  if (!instant) co_await Wait::Seconds(m_showDuration);
  OnShowFinished();
}

Routine GamePanel::HintSequence() {
  while (hintVisible()) co_await Wait::NextFrame();
  for (;;) {
    if (m_tutorialTimer <= 0) {
      if (MoveAndFadeRectTransform* hint = m_tutorialFade.get()) hint->SetVisible(true, false);
      EventsFile::Write("ui_hint", {{"shown", true}});
      co_return;
    }
    GameManager* g = GameManager::Instance();
    // Time runs down only in play: with a 4 second wait, 3 seconds in another state leave the
    // timer at 4.
    if (g && g->gameState() == GameState::InGame) m_tutorialTimer -= Time::deltaTime();
    InputManager* input = InputManager::Instance();
    if (input && input->isMoving()) m_tutorialTimer = m_timeWithoutInputToTutorial;
    co_await Wait::NextFrame();
  }
}

void GamePanel::StopHint() {
  if (m_showTutorialCoroutine) StopRoutine(m_showTutorialCoroutine);
  m_showTutorialCoroutine = {};
}

// Before the hint shows, refreshing the timer is enough, since the running sequence reads it each
// frame. Once the hint is up that sequence has ended, so the hint is hidden and a new sequence
// started, which first waits for the fade-out.
void GamePanel::OnInputDoneResetTutorialTimer() {
  if (!isActiveAndEnabled()) return;
  m_tutorialTimer = m_timeWithoutInputToTutorial;
  if (hintVisible()) {
    m_tutorialFade->SetVisible(false, false);
    StopHint();
    GameManager* g = GameManager::Instance();
    if (g && g->gameState() == GameState::InGame && m_timeWithoutInputToTutorial != -1)
      m_showTutorialCoroutine = StartRoutine(HintSequence());
  }
}

Routine GamePanel::HidePanelCR(float delay, bool instant) {
  SetCanClick(false);
  if (delay != 0) co_await Wait::Seconds(delay);
  SetContainerVisible(false, instant);
  // Stopped first, or the sequence could bring the hint up again on a panel that is closing.
  StopHint();
  if (hintVisible()) m_tutorialFade->SetVisible(false, instant);
  co_await Wait::Seconds(m_hideDuration);
  OnHideFinished();
}

void GamePanel::OnLevelProgressionUpdate(float value) {
  if (LevelGaugeProgression* g = m_levelGaugeProgression.get(); g && g->sceneObject().activeInHierarchy())
    g->UpdateGauge(value);
}

void GamePanel::OnLevelEnd(bool win) {
  // The event can reach a hidden panel too, which must not open anything.
  if (!UIManager || !sceneObject().activeInHierarchy()) return;
  StopHint();
  if (!win) {
    if (LosePopup* p = UIManager->OpenPopup<LosePopup>(0, false)) p->Init(false);
    return;
  }
  // The keys found in a won level were banked when the level was counted as done.
  if (WinPanel* w = UIManager->OpenPanel<WinPanel>(0, false, true, false, false, true)) w->Init();
}

void GamePanel::OnClickHomeBtn() {
  if (!CanClick() || !UIManager) return;
  SetCanClick(false);
  Ref<GamePanel> self = this;
  UIManager->OpenPanelWithFade<MainPanel>([self] {
    if (self) self->OnFadeInComplete();
  });
}

void GamePanel::OnFadeInComplete() {
  // The level is reloaded behind the cover.
  if (GameManager* g = GameManager::Instance()) g->SetTargetLevelAndLoadLevel();
}

void GamePanel::Revive() {
  if (GameManager* g = GameManager::Instance()) g->Revive();
}

bool GamePanel::OnBackAction() {
  PushButton* home = m_homeBtn.get();
  // Back follows the home button's conditions, so it does nothing where a press would not work
  // either.
  if (home && home->sceneObject().activeInHierarchy() && CanClick() && home->isInteractable()) OnClickHomeBtn();
  return false;
}

}  // namespace Nubra
