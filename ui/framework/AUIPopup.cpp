/*
 * Takes a popup from enabling to disabling: both raise static events that AUIManager listens to,
 * and in between ShowPopup and Close run timed routines, each stopping the other. The base
 * routines only block clicks, wait and finish, which leaves the motion to overrides. The confirm
 * popup adds callbacks for its two buttons.
 */
#include "ui/framework/AUIPopup.h"

#include "app/core/ApplicationManager.h"
#include "platform/runtime/World.h"
#include "ui/widgets/PushButton.h"

namespace Nubra {

using namespace Platform;

GameSettings& AUIPopup::gameConfig() { return ApplicationManager::config().game; }
GameAssets& AUIPopup::gameAssets() { return ApplicationManager::assets(); }
GameDatas& AUIPopup::gameData() { return ApplicationManager::datas(); }

void AUIPopup::OnEnable() { onPopupOpened.Invoke(this); }

void AUIPopup::OnDisable() {
  m_showCoroutine = m_hideCoroutine = {};
  // Raised before onClosed, so the manager may already have opened the next queued popup when that
  // action runs.
  onPopupClosed.Invoke(this);
  if (onClosed) {
    // Moved out and emptied before the call, so the action runs once and can set a new onClosed
    // for the next closing.
    auto action = std::move(onClosed);
    onClosed = nullptr;
    action();
  }
}

bool AUIPopup::isHiding() const { return m_hideCoroutine && world().IsRoutineRunning(m_hideCoroutine); }

void AUIPopup::StopSequences() {
  if (m_showCoroutine) StopRoutine(m_showCoroutine);
  if (m_hideCoroutine) StopRoutine(m_hideCoroutine);
  m_showCoroutine = m_hideCoroutine = {};
}

void AUIPopup::ShowPopup(float delay, bool instant) {
  StopSequences();
  if (!isActiveAndEnabled()) return;
  m_showCoroutine = StartRoutine(ShowPopupCR(delay, instant));
}

void AUIPopup::Close(float delay, bool instant) {
  StopSequences();
  if (!isActiveAndEnabled()) return;
  m_hideCoroutine = StartRoutine(HidePopupCR(delay, instant));
}

Routine AUIPopup::ShowPopupCR(float delay, bool instant) {
  SetCanClick(false);
  if (delay != 0) co_await Wait::Seconds(delay);
  if (!instant) co_await Wait::Seconds(m_showDuration);
  OnShowFinished();
}

Routine AUIPopup::HidePopupCR(float delay, bool) {
  SetCanClick(false);
  if (delay != 0) co_await Wait::Seconds(delay);
  co_await Wait::Seconds(m_hideDuration);
  OnHideFinished();
}

void AClosablePopup::OnCreate() {
  AUIPopup::OnCreate();
  if (PushButton* b = m_closeButton.get()) m_closeClick = ClickSubscription(*b, [this] { OnCloseButtonPressed(); });
}

void AConfirmPopup::OnCreate() {
  AClosablePopup::OnCreate();
  if (PushButton* b = m_acceptButton.get()) m_acceptClick = ClickSubscription(*b, [this] { OnAcceptButtonPressed(); });
  if (PushButton* b = m_declineButton.get())
    m_declineClick = ClickSubscription(*b, [this] { OnDeclineButtonPressed(); });
}

void AConfirmPopup::OnDestroy() {
  m_acceptClick.Reset();
  m_declineClick.Reset();
  AClosablePopup::OnDestroy();
}

void AConfirmPopup::OnAcceptButtonPressed() {
  if (onConfirm) {
    // A copy runs, so the action may replace or clear onConfirm meanwhile.
    auto action = onConfirm;
    action();
  }
}

void AConfirmPopup::OnDeclineButtonPressed() {
  if (onDecline) {
    auto action = std::move(onDecline);
    onDecline = nullptr;
    action();
  }
}

void AConfirmPopup::OnHideFinished() {
  // A hide that runs to its end counts as declining while onDecline is still set; after a press of
  // the decline button it is empty, so nothing runs twice.
  OnDeclineButtonPressed();
  AClosablePopup::OnHideFinished();
}

void AConfirmPopup::OnDisable() {
  // Dropped before the base raises its closing event, so callbacks set by a listener that reopens
  // the popup are kept.
  onConfirm = nullptr;
  onDecline = nullptr;
  AClosablePopup::OnDisable();
}

}  // namespace Nubra
