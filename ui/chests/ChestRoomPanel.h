/*
 * Declares the chest room's scene references, its per-visit state and the steps that change it.
 * Taps and the video button enter through public handlers, the private routines carry out the
 * reward and the exit, and the read-only accessors expose the state without changing it. OnEnable
 * resets the counters and flags of a visit, while the rest layout and the biggest coin amount are
 * read once in OnCreate and kept.
 */
#pragma once
// The chest room, opened after a win while the player holds three keys: nine chests, one
// of them the best (an item while content remains, else the biggest coins); each key
// opens one chest; a rewarded video gives three more keys once; then it fades to the
// main menu and loads the next level.
#include <array>
#include <vector>

#include "app/core/GameAssets.h"
#include "platform/math/Vector2.h"
#include "platform/runtime/Handle.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "sdk/facade/AdTypes.h"
#include "ui/chests/ChestBehaviour.h"
#include "ui/framework/AUIPanel.h"

namespace Nubra {

class PushButton;

class ChestRoomPanel : public AUIPanel {
 public:
  // Both the keys a visit starts with and the size of the video refill. It also sizes
  // m_keyTweenerArray, so key images beyond the third would not be animated.
  static constexpr int kKeys = 3;

  Platform::Ref<Platform::CanvasGroup> m_introKeyCanvasGroup;
  std::vector<Platform::Ref<ChestIntroKey>> m_introKeyArray;
  Platform::Ref<Platform::CanvasGroup> m_bestRewardCanvasGroup;
  Platform::Ref<Platform::RectTransform> m_bestRewardRectTfm;
  Platform::Ref<Platform::SceneObject> m_bestRewardCheck;
  Platform::Ref<Platform::SceneObject> m_coinsRewardHolder;
  Platform::Ref<Platform::Text> m_coinsRewardText;
  Platform::Ref<Platform::SceneObject> m_skinRewardHolder;
  Platform::Ref<Platform::Image> m_skinRewardImage;
  Platform::Ref<Platform::RectTransform> m_chestBannerRctTfm;
  std::vector<Platform::Ref<ChestBehaviour>> m_chestBehaviours;
  Platform::Ref<Platform::CanvasGroup> m_keyContainerCanvasGroup;
  Platform::Ref<Platform::RectTransform> m_keyContainerRectTfm;
  std::vector<Platform::Ref<Platform::RectTransform>> m_keyRectTfmArray;
  Platform::Ref<Platform::CanvasGroup> m_btnContainerCanvasGroup;
  Platform::Ref<Platform::RectTransform> m_btnContainerRectTfm;
  Platform::Ref<PushButton> m_rewardedKeysButton;
  Platform::Ref<PushButton> m_noThanksBtn;

  // Called by the win panel right after opening; a visit is dealt when the panel enables.
  void Init() override {}
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  bool OnBackAction() override { return false; }
  void ResetToHiddenValue() override;
  // Must run after OnEnable has dealt the chests, because it is what unlocks them.
  Platform::Routine ShowPanelCR(float delay, bool instant) override;
  Platform::Routine HidePanelCR(float delay, bool instant) override;

  void ChestBehaviourClicked(ChestBehaviour* chest);
  void OnRewardedKeysButtonClicked();
  // Delay in seconds before the exit; calls made after the first one in a visit do nothing.
  void QuitPanel(float delay);

  ChestRewardType bestRewardType() const { return m_bestRewardType; }
  const UnlockableContent* winnable() const { return m_winnable; }
  int remainingKeys() const { return m_remainingKeys; }
  int usedKeys() const { return m_usedKeys; }
  bool canQuit() const { return m_canQuit; }
  bool quitting() const { return m_quitting; }
  bool buttonsShown() const { return m_buttonsShown; }
  int biggestCoins() const { return m_chestBiggestGemReward; }

 private:
  void InitChests();
  void UpdateKeyDisplay();
  // Called once a chest's reward has been dealt with, or for coins as soon as they are owed. The
  // flag only changes how long the exit waits.
  void OnKeyUsed(bool lastChestIsItem);
  Platform::Routine ChestRewardSequence(Platform::Ref<ChestBehaviour> chest);
  Platform::Routine QuitSequence(float delay);
  // The rest position is passed in because the rect's current one may be in the middle of a slide.
  void ShowGroup(Platform::CanvasGroup* group, Platform::RectTransform* rect, Platform::Vector2 rest, bool shown,
                 float delay, float hiddenOffset);
  void SetChestsInteractable(bool unrevealedOnly);
  void PayPendingCoins();

  ChestRewardType m_bestRewardType = ChestRewardType::NONE;
  // Borrowed from the game's content, null on a visit whose best chest holds coins.
  const UnlockableContent* m_winnable = nullptr;
  int m_remainingKeys = kKeys;
  int m_usedKeys = 0;
  bool m_canQuit = false;
  bool m_quitting = false;
  bool m_buttonsShown = false;
  // Remembers whether the key group is on screen, so OnKeyUsed doesn't show or hide it twice.
  bool m_keysShown = false;
  // Limits the refill to one per visit.
  bool m_videoUsed = false;
  bool m_layoutRead = false;
  int m_chestBiggestGemReward = 0;
  // Coins of opened chests not yet added to the player's balance; must be paid before the visit
  // ends.
  int m_pendingCoins = 0;
  // Layout as authored in the scene, the reference for every hide and show.
  Platform::Vector2 m_bannerSize, m_bestRewardRest, m_btnRest, m_keyRest;
  std::array<Platform::Tween, kKeys> m_keyTweenerArray;
  std::vector<Platform::Tween> m_tweens;
  std::vector<Platform::ScopedSubscription> m_chestClicks;
  std::vector<Platform::ClickSubscription> m_clicks;
};

}  // namespace Nubra
