/*
 * Runs a panel's show and hide as routines that move its containers, wait for a fixed time and
 * then finish. Starting either one stops the other, so the two never run together. The end of a
 * hide switches the object off and then calls OnCloseAnimationFinishedAction, by which AUIManager
 * can open the next panel.
 */
#include "ui/framework/AUIPanel.h"

#include "app/core/ApplicationManager.h"
#include "platform/runtime/World.h"

namespace Nubra {

using namespace Platform;

GameSettings& AUIPanel::gameConfig() { return ApplicationManager::config().game; }
ApplicationConfig& AUIPanel::appConfig() { return ApplicationManager::config().application; }
GameAssets& AUIPanel::gameAssets() { return ApplicationManager::assets(); }
GameDatas& AUIPanel::gameData() { return ApplicationManager::datas(); }

bool AUIPanel::CanClick() const { return !m_blockClickGO || !m_blockClickGO->activeSelf(); }
void AUIPanel::SetCanClick(bool canClick) {
  if (m_blockClickGO) m_blockClickGO->SetActive(!canClick);
}

void AUIPanel::OnCreate() { ResetToHiddenValue(); }

void AUIPanel::SetContainerVisible(bool visible, bool instant) {
  for (auto& c : m_containerMoveArray)
    if (c && c->sceneObject().activeSelf()) c->SetVisible(visible, instant);
}

bool AUIPanel::isShowing() const { return m_showCoroutine && world().IsRoutineRunning(m_showCoroutine); }
bool AUIPanel::isHiding() const { return m_hideCoroutine && world().IsRoutineRunning(m_hideCoroutine); }

void AUIPanel::StopSequences() {
  if (m_showCoroutine) StopRoutine(m_showCoroutine);
  if (m_hideCoroutine) StopRoutine(m_hideCoroutine);
  m_showCoroutine = m_hideCoroutine = {};
}

void AUIPanel::ShowPanel(float delay, bool instant) {
  StopSequences();
  // An inactive panel starts no routine, so its object must be switched on first.
  if (!isActiveAndEnabled()) return;
  if (!instant) onPanelShown.Invoke(this);
  m_showCoroutine = StartRoutine(ShowPanelCR(delay, instant));
}

void AUIPanel::HidePanel(float delay, bool instant) {
  StopSequences();
  if (!isActiveAndEnabled()) return;
  m_hideCoroutine = StartRoutine(HidePanelCR(delay, instant));
}

Routine AUIPanel::ShowPanelCR(float delay, bool instant) {
  if (delay != 0) co_await Wait::Seconds(delay);
  SetContainerVisible(true, instant);
  if (!instant) co_await Wait::Seconds(m_showDuration);
  OnShowFinished();
}

void AUIPanel::OnShowFinished() { SetCanClick(true); }

Routine AUIPanel::HidePanelCR(float delay, bool instant) {
  SetCanClick(false);
  if (delay != 0) co_await Wait::Seconds(delay);
  SetContainerVisible(false, instant);
  // An instant hide waits too: with the default 0.4 s and a delay of 0.1, the panel is switched
  // off after 0.5 s.
  co_await Wait::Seconds(m_hideDuration);
  OnHideFinished();
}

void AUIPanel::OnHideFinished() {
  sceneObject().SetActive(false);
  if (OnCloseAnimationFinishedAction) {
    // The action may empty the member while it runs, as the one set by AUIManager does, so a copy
    // is called.
    auto action = OnCloseAnimationFinishedAction;
    action();
  }
}

}  // namespace Nubra
