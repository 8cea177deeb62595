/*
 * Shows the result of a lost run and carries out what the player picks next. Init plays the kill
 * gauge if there is one and then calls ShowButtons, which chooses the buttons from the kill count,
 * the ad settings and the free try. The handlers do not act themselves: they set
 * m_retryOrReviveValidated or m_skipValidated, or neither, and call Close. HidePopupCR reads those
 * flags, so they must be set before Close. Because the object is reused, OnEnable clears the flags
 * and hides the buttons each time.
 */
#include "ui/panels/LosePopup.h"

#include <nlohmann/json.hpp>

#include "app/core/ApplicationManager.h"
#include "gameplay/flow/GameManager.h"
#include "gameplay/flow/Level.h"
#include "platform/host/EventsFile.h"
#include "platform/runtime/Time.h"
#include "platform/ui/CanvasGroupFade.h"
#include "ui/framework/AUIManager.h"
#include "ui/hud/KillGauge.h"
#include "ui/main/MainPanel.h"
#include "ui/main/MainSceneManager.h"
#include "ui/panels/GamePanel.h"
#include "ui/panels/WinPanel.h"
#include "ui/widgets/PushButton.h"

namespace Nubra {

using namespace Platform;

namespace {
const UISettings& UI() { return ApplicationManager::config().ui; }
const ApplicationConfig& App() { return ApplicationManager::config().application; }
MainSceneManager* Scene() { return dynamic_cast<MainSceneManager*>(ApplicationManager::currentSceneManager.get()); }
}  // namespace

void LosePopup::OnCreate() {
  AClosablePopup::OnCreate();
  // Passes over buttons the designer left out, whose subscriptions then stay empty.
  auto on = [](Ref<PushButton>& b, ClickSubscription& s, auto fn) {
    if (PushButton* button = b.get()) s = ClickSubscription(*button, fn);
  };
  on(m_nextBtn, m_nextClick, [this] { OnClickNoThanks(); });
  on(m_noThanksBtn, m_noThanksClick, [this] { OnClickNoThanks(); });
  on(m_retryRVBtn, m_retryRVClick, [this] { OnClickRetryRV(); });
  // Retry and revive share a handler; m_useReviveNotRetry settles which one it is when the popup
  // closes.
  on(m_reviveRVBtn, m_reviveRVClick, [this] { OnClickRetryRV(); });
  on(m_retryFakeRVBtn, m_retryFakeClick, [this] { OnClickRetryFakeOrVIP(); });
  on(m_reviveFakeRVBtn, m_reviveFakeClick, [this] { OnClickRetryFakeOrVIP(); });
  on(m_skipRVBtn, m_skipRVClick, [this] { OnClickSkipRV(); });
  on(m_skipFakeRVBtn, m_skipFakeClick, [this] { OnClickSkipFakeOrVIP(); });
}

void LosePopup::OnDestroy() {
  for (ClickSubscription* s : {&m_nextClick, &m_noThanksClick, &m_retryRVClick, &m_reviveRVClick, &m_retryFakeClick,
                               &m_reviveFakeClick, &m_skipRVClick, &m_skipFakeClick})
    s->Reset();
  m_fadeTween.Kill();
  AClosablePopup::OnDestroy();
}

void LosePopup::OnEnable() {
  AClosablePopup::OnEnable();
  // The container starts hidden and ShowButtons brings it in, after the gauge when there is one.
  if (MoveAndFadeRectTransform* b = m_btnContainerMove.get()) b->SetVisible(false, true);
  HideAllButtons();
  m_retryOrReviveValidated = m_skipValidated = false;
  m_videoPending = m_buttonsShown = false;
  SetCanClick(true);
}

void LosePopup::OnDisable() {
  // A video answered after the popup left pays nothing.
  m_videoPending = false;
  AClosablePopup::OnDisable();
}

void LosePopup::ResetToHiddenValue() {
  if (CanvasGroup* g = m_fadeGroup.get()) g->SetAlpha(0);
  if (MoveAndFadeRectTransform* w = m_windowMove.get()) w->SetVisible(false, true);
}

Routine LosePopup::ShowPopupCR(float delay, bool instant) {
  if (delay != 0) co_await Wait::Seconds(delay);
  m_fadeTween.Kill();
  if (CanvasGroup* g = m_fadeGroup.get()) {
    if (instant)
      g->SetAlpha(1);
    else
      m_fadeTween = FadeAlpha(*g, 1, 0.3f);
  }
  if (MoveAndFadeRectTransform* w = m_windowMove.get()) w->SetVisible(true, instant);
  if (!instant) co_await Wait::Seconds(m_showDuration);
}

void LosePopup::HideAllButtons() {
  for (Ref<PushButton>* b : {&m_retryRVBtn, &m_retryFakeRVBtn, &m_reviveRVBtn, &m_reviveFakeRVBtn, &m_skipRVBtn,
                             &m_skipFakeRVBtn, &m_noThanksBtn, &m_nextBtn})
    if (PushButton* button = b->get()) button->sceneObject().SetActive(false);
}

void LosePopup::Init(bool showSkipBtnInRV) {
  Ref<LosePopup> self = this;
  if (KillGauge* gauge = m_killGauge.get()) {
    gauge->ResetValues();
    // The buttons wait for the gauge's callback; the Ref covers a popup destroyed in the meantime.
    gauge->Play([self, showSkipBtnInRV] {
      if (self) self->ShowButtons(showSkipBtnInRV);
    });
    return;
  }
  ShowButtons(showSkipBtnInRV);
}

void LosePopup::ShowButtons(bool showSkipBtnInRV) {
  HideAllButtons();
  Level* level = GameManager::Instance() ? GameManager::Instance()->level() : nullptr;
  // Meeting the target is enough: 10 kills with 10 needed count as reached even though the run was
  // lost. Without a level the target counts as missed.
  bool reached = level && level->peopleKilled >= level->killsNeeded;
  auto show = [](Ref<PushButton>& b) {
    if (PushButton* button = b.get()) button->sceneObject().SetActive(true);
  };
  if (Text* t = m_titleText.get()) t->SetText(reached ? "TARGET REACHED!" : "WRECKED!");
  std::string offered;
  // Any one of these leaves only the next button: the designer's switch, ads turned off, or the
  // target reached. The free try is not offered then either.
  if (m_showOnlyNextBtn || !ApplicationManager::isAdsEnabled() || reached) {
    show(m_nextBtn);
    offered = "next";
  } else {
    // The free try lasts until one retry or revive has been used, since HidePopupCR sets the flag
    // for video ones as well.
    bool free = !gameData().fakeRVRetryUsed() && App().enableFakeRV;
    // No thanks comes up after a delay beside the offer; the next branch needs no such countdown,
    // as both buttons run the same handler.
    if (sceneObject().activeInHierarchy()) m_noThanksRoutine = StartRoutine(NoThanksDelay());
    bool revive = m_useReviveNotRetry;
    if (showSkipBtnInRV) {
      show(free ? m_skipFakeRVBtn : m_skipRVBtn);
      offered = free ? "skip_free" : "skip_video";
    } else {
      // The outer choice is revive or retry, the inner one free or video: revive with the free try
      // used shows m_reviveRVBtn and records revive_video.
      show(revive ? (free ? m_reviveFakeRVBtn : m_reviveRVBtn) : (free ? m_retryFakeRVBtn : m_retryRVBtn));
      offered = std::string(revive ? "revive" : "retry") + (free ? "_free" : "_video");
    }
  }
  m_buttonsShown = true;
  EventsFile::Write("lose_popup", {{"offered", offered}, {"targetReached", reached}});
  if (MoveAndFadeRectTransform* b = m_btnContainerMove.get()) b->SetVisible(true, false);
}

// HidePopupCR stops this routine, or a quick choice would let the button appear on a closing
// popup.
Routine LosePopup::NoThanksDelay() {
  co_await Wait::Seconds(UI().noThankBtnApparitionDelay);
  if (PushButton* b = m_noThanksBtn.get()) b->sceneObject().SetActive(true);
}

// One request path serves both videos: skip chooses the handler and the placement text. The popup
// locks only if the scene accepts the request; on false the buttons keep working.
void LosePopup::AskVideo(bool skip) {
  if (!CanClick() || m_videoPending) return;
  MainSceneManager* scene = Scene();
  if (!scene) return;
  Ref<LosePopup> self = this;
  auto answer = [self, skip](RewardedVideoEvent e) {
    if (!self) return;
    if (skip)
      self->OnSkipRV(e);
    else
      self->OnRetryRV(e);
  };
  if (scene->ShowRewardedVideo(answer, skip ? "RV_LosePopUp_Skip" : "RV_LosePopUp_Retry")) {
    m_videoPending = true;
    SetCanClick(false);
  }
}

void LosePopup::OnClickRetryRV() { AskVideo(false); }
void LosePopup::OnClickSkipRV() { AskVideo(true); }

void LosePopup::OnRetryRV(RewardedVideoEvent e) {
  if (!m_videoPending) return;  // the popup left before the answer
  // Clearing the flag first makes a repeated answer fall out at the check above.
  m_videoPending = false;
  if (e == RewardedVideoEvent::Failed) {
    SetCanClick(true);
  } else if (e == RewardedVideoEvent::Rewarded) {
    SetCanClick(false);
    m_retryOrReviveValidated = true;
    Close(0.3f, false);
  }
}

void LosePopup::OnSkipRV(RewardedVideoEvent e) {
  if (!m_videoPending) return;
  m_videoPending = false;
  // A failed video gives the buttons back, so the player can try again or choose another.
  if (e == RewardedVideoEvent::Failed) {
    SetCanClick(true);
  } else if (e == RewardedVideoEvent::Rewarded) {
    SetCanClick(false);
    m_skipValidated = true;
    Close(0.3f, false);
  }
}

void LosePopup::OnClickRetryFakeOrVIP() {
  if (!CanClick() || m_videoPending) return;
  CloseAndRetryOrReviveLevel();
}

void LosePopup::CloseAndRetryOrReviveLevel() {
  SetCanClick(false);
  m_retryOrReviveValidated = true;
  Close(0.3f, false);
}

void LosePopup::OnClickSkipFakeOrVIP() {
  if (!CanClick() || m_videoPending) return;
  CloseAndSkipLevel();
}

void LosePopup::CloseAndSkipLevel() {
  SetCanClick(false);
  m_skipValidated = true;
  Close(0.3f, false);
}

// Sets neither flag, which HidePopupCR takes as moving on.
void LosePopup::OnClickNoThanks() {
  if (!CanClick() || m_videoPending) return;
  SetCanClick(false);
  Close(0.2f, false);
}

Routine LosePopup::HidePopupCR(float delay, bool) {
  SetCanClick(false);
  if (m_noThanksRoutine) StopRoutine(m_noThanksRoutine);
  m_noThanksRoutine = {};
  if (delay != 0) co_await Wait::Seconds(delay);
  GameManager* game = GameManager::Instance();
  if (m_skipValidated) {
    m_skipValidated = false;
    if (game) game->IncreaseLevelDoneCount();
  }
  if (m_retryOrReviveValidated) {
    m_retryOrReviveValidated = false;
    // Recorded and saved before anything is shown or reloaded, so quitting during the transition
    // does not give back the free try.
    gameData().SetFakeRVRetryUsed(true);
    ApplicationManager::SaveGameDatas();
    if (m_useReviveNotRetry) {
      EventsFile::Write("lose_popup_choice", {{"choice", "revive"}});
      if (MoveAndFadeRectTransform* w = m_windowMove.get()) w->SetVisible(false, false);
      m_fadeTween.Kill();
      if (CanvasGroup* g = m_fadeGroup.get()) m_fadeTween = FadeAlpha(*g, 0, 0.25f);
      // The window gets time to fade out before GamePanel::Revive resumes the level, so play does
      // not restart behind it.
      co_await Wait::Seconds(0.25);
      if (MoveAndFadeRectTransform* b = m_btnContainerMove.get()) b->SetVisible(false, false);
      if (UIManager)
        if (GamePanel* panel = UIManager->GetPanel<GamePanel>()) panel->Revive();
      co_await Wait::Seconds(m_hideDuration);
      OnHideFinished();
    } else {
      EventsFile::Write("lose_popup_choice", {{"choice", "retry"}});
      Ref<LosePopup> self = this;
      // The popup stays up until the fade has covered the screen; OnFadeInComplete then turns it
      // off and reloads the level.
      if (UIManager)
        UIManager->OpenPanelWithFade<MainPanel>([self] {
          if (self) self->OnFadeInComplete();
        });
    }
    co_return;
  }
  EventsFile::Write("lose_popup_choice", {{"choice", "next"}});
  // The level is counted (its progression advances only when the kill target was reached).
  if (game) game->IncreaseLevelDoneCount();
  // A lost run that is not retried or revived ends on the win panel too.
  if (UIManager)
    if (WinPanel* w = UIManager->OpenPanel<WinPanel>(0, false, true, false, false, true)) w->Init();
  sceneObject().SetActive(false);
}

void LosePopup::OnFadeInComplete() {
  // The cover hides the popup at this point, so it is switched off without a hide animation.
  sceneObject().SetActive(false);
  // The same level again, behind the main menu.
  if (GameManager* g = GameManager::Instance()) g->SetTargetLevelAndLoadLevel();
}

}  // namespace Nubra
