#pragma once
// The end of a level: the money it collected is paid plainly (collect or no-thanks) or
// multiplied by a rewarded video at the zone of the multiplier needle (once per player for
// free). An item gauge advances one step toward an unlockable item; a per-source summary
// counts up; then the next screen: the chest room with three keys, the bonus cards, or the
// main menu behind a fade (which loads the next level). While a video is pending no other
// payout is possible, and an answer that comes after the panel moved on pays nothing.
#include <vector>

#include "platform/runtime/Event.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Routine.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "sdk/facade/AdTypes.h"
#include "ui/framework/AUIPanel.h"

namespace Platform {
class ParticleSystem;
}

namespace Nubra {

class CurrencyCounter;
class ItemUnlockGauge;
class PushButton;
class RewardGaugeMultiplier;
struct UnlockableContent;
using RewardedVideoEvent = Mireo::VidavIzudid::AdsManagement::RewardedVideoEvent;

class WinPanel : public AUIPanel {
 public:
  // Designer-set.
  Platform::Ref<MoveAndFadeRectTransform> m_windowMove;  // the panel body (its show and hide)
  Platform::Ref<Platform::ParticleSystem> m_burstPS;
  Platform::Ref<Platform::Text> m_levelText;
  Platform::Ref<Platform::Text> m_titleText;  // "LEVEL COMPLETE!" or, with the target missed, "GOOD RUN!"
  std::vector<Platform::Ref<MoveAndFadeRectTransform>> m_otherContainerDisplayArray;
  float m_otherContainerDisplayShowDelay = 0.5f, m_otherContainerDisplayFrq = 0.15f;
  std::vector<Platform::Ref<CurrencyCounter>> m_counterDisplayArray;
  float m_counterDisplayShowDelay = 0.5f, m_counterDisplayFrq = 0.15f;
  bool m_currencyGainCounterUseTweenInAdditionToAnimatorShow = false;
  Platform::Ref<CurrencyCounter> m_currencyGainCounterDisplay;
  float m_currencyGainCounterShowDelay = 0.5f;
  bool m_itemGaugeUseTweenInAdditionToAnimatorShow = true;
  Platform::Ref<MoveAndFadeRectTransform> m_itemUnlockGaugeMoveAndFade;
  Platform::Ref<ItemUnlockGauge> m_itemUnlockManager;
  bool m_useWinPanelUnlockList = true;
  float m_itemGaugeShowDelay = 2, m_itemGaugeUpdateDelay = 2;
  bool m_itemGaugeHideOnFinish = true;
  float m_btnContainerShowDelay = 1.5f;
  Platform::Ref<MoveAndFadeRectTransform> m_btnContainerMove;
  bool m_showSimpleCollectOnly = false;
  Platform::Ref<PushButton> m_normalCollectBtn;
  Platform::Ref<PushButton> m_RVMultiplyCollectBtn;
  Platform::Ref<PushButton> m_FakeRVMultiplyCollectBtn;
  Platform::Ref<RewardGaugeMultiplier> m_RVMultiplierManager;
  std::vector<Platform::Ref<Platform::CanvasGroup>> m_RVMultiplierInnerBlackVeilArray;
  Platform::Ref<PushButton> m_noThanksBtn;
  Platform::Ref<MoveAndFadeRectTransform> m_summary;

  void Init() override;
  void OnClickCollect();
  void OnClickRVMultiplyCollect();
  void OnClickFakeRVMultiplyCollect();
  void OnClickNoThanks();
  void OnCollectRV(RewardedVideoEvent e);
  void OnRVMultiplyIndexUpdate();
  void OnRVMultiplyInteractableChange(bool v);
  void OnUnlockGaugeFinished(bool completed);
  void ShowSummary();
  // The chest room with three keys, else the bonus cards, else the main menu (next level).
  // The chest room and the bonus cards open when the UI holds panels of those names.
  void OpenNextPanel();
  void OnFadeInComplete();
  bool OnBackAction() override { return false; }

  int collectedCurrency() const { return m_collectedCurrency; }
  const UnlockableContent* currentGaugeReward() const { return m_currentGaugeUnlockableReward; }
  bool videoPending() const { return m_videoPending; }
  bool paid() const { return m_paid; }
  // The number of the level just played: the count of levels done once it counted as done.
  static int PlayedLevelNumber(int totalLevelDoneCount, bool targetReached) {
    return targetReached ? totalLevelDoneCount : totalLevelDoneCount + 1;
  }

  void OnCreate() override;
  void OnDisable() override;
  void OnDestroy() override;
  void ResetToHiddenValue() override;
  Platform::Routine ShowPanelCR(float delay, bool instant) override;
  Platform::Routine HidePanelCR(float delay, bool instant) override;
  void OnShowFinished() override {}

 private:
  void SetCurrentUnlockableBonus();
  void SetCorrectBtns();
  void SetVeils(float alpha);
  bool ItemGaugeActive() const;
  bool BonusCardsAvailable() const;
  Platform::Routine ButtonSequence();
  Platform::Routine NoThanksAppear();
  Platform::Routine CollectSequence(int amount, Platform::Ref<PushButton> button, const char* source, int multiplier);
  Platform::Routine NoThanksSequence(int amount);
  void Pay(int amount, const char* source, int multiplier);

  const UnlockableContent* m_currentGaugeUnlockableReward = nullptr;
  int m_collectedCurrency = 0;
  bool m_hasCollectedRVReward = false;
  bool m_showChestRoomPanelOnHide = false, m_showBonusCardPanelOnHide = false;
  bool m_videoPending = false, m_paid = false;
  Platform::RoutineHandle m_buttons, m_payout, m_noThanksAppear;
  Platform::ScopedSubscription m_gaugeFinished;
  Platform::ClickSubscription m_collectClick, m_multiplyClick, m_fakeMultiplyClick, m_noThanksClick;
};

}  // namespace Nubra
