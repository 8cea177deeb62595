/*
 * Declares a panel driven by handlers and coroutines. The public On... handlers take a card or its
 * index, while the private routines run the reveal and claim steps over several frames. The
 * selected card, its item and the two flags are state that lasts between those steps. Scene
 * objects are held through Ref handles, so the panel doesn't own them and each one has to be
 * checked before use.
 */
#pragma once
// The bonus cards, opened after a win when no chest room is due: three face-down cards,
// one turned for free, the two others each for a rewarded video; then it fades to the
// main menu and loads the next level.
#include <vector>

#include "app/core/GameAssets.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Handle.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/chests/BonusCard.h"
#include "ui/framework/AUIPanel.h"

namespace Platform {
class ParticleSystem;
}

namespace Nubra {

class PushButton;

class BonusCardsPanel : public AUIPanel {
 public:
  Platform::Ref<Platform::RectTransform> m_bannerMaskRectTfm;
  std::vector<Platform::Ref<BonusCard>> m_bonusCardArray;
  Platform::Ref<Platform::RectTransform> m_zoomedCardParent;
  Platform::Ref<Platform::Image> m_zoomModal;
  std::vector<Platform::Ref<Platform::ParticleSystem>> m_revealPSArray;
  Platform::Ref<Platform::ParticleSystem> m_claimPS;
  Platform::Ref<Platform::CanvasGroup> m_zoomBtnCanvasGroup;
  Platform::Ref<Platform::RectTransform> m_zoomBtnContainerRect;
  Platform::Ref<PushButton> m_autoEquipBtn;
  Platform::Ref<Platform::SceneObject> m_autoEquipTickGO;
  Platform::Ref<PushButton> m_getBtn;
  Platform::Ref<PushButton> m_continueBtn;
  Platform::Ref<Platform::Text> m_continueBtnText;

  // Empty on purpose of the interface: opening the panel passes no data through here, so a visit's
  // state has to be set by the other overrides.
  void Init() override {}
  void OnCreate() override;
  void OnEnable() override;
  void OnDestroy() override;
  bool OnBackAction() override { return false; }
  void ResetToHiddenValue() override;
  Platform::Routine ShowPanelCR(float delay, bool instant) override;

  void OnFirstChoiceRevealed(int index);
  void OnClickGetFreeRV(BonusCard* card);
  void OnCardZoomFinished(BonusCard* card);
  void OnClickGet();
  void OnClickContinue();

  // Null while no card is selected, and also once the selected card has been destroyed, so callers
  // must test it.
  BonusCard* currentCard() const { return m_currentCardSelected.get(); }
  const UnlockableContent* currentItemReward() const { return m_currentItemReward; }
  bool continueShown() const;
  bool continuing() const { return m_continuing; }

 private:
  void SetCardsValue(int picked);
  Platform::Routine RevealSequence(int picked);
  // Takes a Ref and not a raw pointer because a coroutine spans frames and the card could be
  // destroyed during a wait.
  Platform::Routine GetSequence(Platform::Ref<BonusCard> card);
  void DarkenScreen(bool dark);
  void ShowZoomButtons(bool shown);
  void Claim(BonusCard& card);

  Platform::Ref<BonusCard> m_currentCardSelected;
  // Borrowed pointer, null when there is no item; the panel must not delete it.
  const UnlockableContent* m_currentItemReward = nullptr;
  // Starts as black at 70 percent alpha.
  Platform::Color m_modalColor{0, 0, 0, 0.7f};
  Platform::Vector2 m_zoomBtnRest, m_maskSize;
  bool m_layoutRead = false;
  bool m_continuing = false;
  bool m_freeCardTaken = false;
  std::vector<Platform::Tween> m_tweens;
  std::vector<Platform::ClickSubscription> m_clicks;
  Platform::ScopedSubscription m_revealSub, m_rvSub, m_zoomSub;
};

}  // namespace Nubra
