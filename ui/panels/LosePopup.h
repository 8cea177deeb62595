#pragma once
// The popup of a level's end: the kills count up on the kill gauge, then, with the kill
// target reached, only "next"; otherwise a retry (or a revive, as the designer chooses)
// for a rewarded video — once per player for free — and, after a delay, "no thanks".
// Closing it without a retry counts the level and opens the win panel.
#include "platform/runtime/Handle.h"
#include "platform/runtime/Routine.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "sdk/facade/AdTypes.h"
#include "ui/framework/AUIPopup.h"
#include "ui/framework/MoveAndFadeRectTransform.h"

namespace Nubra {

class KillGauge;
class PushButton;
using RewardedVideoEvent = Mireo::VidavIzudid::AdsManagement::RewardedVideoEvent;

class LosePopup : public AClosablePopup {
 public:
  // Designer-set.
  Platform::Ref<Platform::CanvasGroup> m_fadeGroup;      // the whole popup with its backdrop
  Platform::Ref<MoveAndFadeRectTransform> m_windowMove;  // the popup body
  Platform::Ref<MoveAndFadeRectTransform> m_btnContainerMove;
  Platform::Ref<PushButton> m_retryRVBtn, m_retryFakeRVBtn;
  bool m_useReviveNotRetry = false;
  Platform::Ref<PushButton> m_reviveRVBtn, m_reviveFakeRVBtn;
  Platform::Ref<PushButton> m_skipRVBtn, m_skipFakeRVBtn;
  Platform::Ref<PushButton> m_noThanksBtn;
  Platform::Ref<PushButton> m_nextBtn;
  Platform::Ref<KillGauge> m_killGauge;
  Platform::Ref<Platform::Text> m_titleText;
  bool m_showOnlyNextBtn = false;

  void Init(bool showSkipBtnInRV);
  void OnClickRetryRV();
  void OnRetryRV(RewardedVideoEvent e);
  void OnClickRetryFakeOrVIP();
  void OnClickSkipRV();
  void OnSkipRV(RewardedVideoEvent e);
  void OnClickSkipFakeOrVIP();
  void OnClickNoThanks();
  void CloseAndRetryOrReviveLevel();
  void CloseAndSkipLevel();
  void OnFadeInComplete();
  // The back key closes it like "no thanks", but never while a video is pending or a
  // choice is being applied.
  bool IsClosable() const override { return CanClick() && !m_videoPending; }
  bool videoPending() const { return m_videoPending; }
  bool buttonsShown() const { return m_buttonsShown; }

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void ResetToHiddenValue() override;
  Platform::Routine ShowPopupCR(float delay, bool instant) override;
  Platform::Routine HidePopupCR(float delay, bool instant) override;

 private:
  void ShowButtons(bool showSkipBtnInRV);
  void HideAllButtons();
  void AskVideo(bool skip);
  Platform::Routine NoThanksDelay();

  bool m_retryOrReviveValidated = false, m_skipValidated = false;
  bool m_videoPending = false, m_buttonsShown = false;
  Platform::Tween m_fadeTween;
  Platform::RoutineHandle m_noThanksRoutine;
  Platform::ClickSubscription m_nextClick, m_noThanksClick, m_retryRVClick, m_reviveRVClick, m_retryFakeClick,
      m_reviveFakeClick, m_skipRVClick, m_skipFakeClick;
};

}  // namespace Nubra
