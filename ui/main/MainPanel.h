#pragma once
// The main menu: the player's name and rank, the keys owned, the world progress strip, the
// three upgrade cards, and the start, shop and settings buttons; once a day a free item.
// The back key stays here (the manager then asks whether to leave the game). The shop
// and settings open the UI's panel "ShopPanel" and popup "SettingsPopup" when they exist.
#include <vector>

#include "app/core/Enums.h"
#include "platform/math/Color.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Handle.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "sdk/facade/AdTypes.h"
#include "ui/framework/AUIPanel.h"

namespace Platform {
class VirtualCamera;
}

namespace Nubra {

class PushButton;
class LevelProgressionContainer;
using RewardedVideoEvent = Mireo::VidavIzudid::AdsManagement::RewardedVideoEvent;

class MainPanel : public AUIPanel {
 public:
  static inline Platform::Event<UpgradeType> onUpgradeApplied;

  // Designer-set.
  Platform::Ref<Platform::Image> m_modalImg;
  Platform::Ref<Platform::VirtualCamera> m_mainMenuVCam;
  Platform::Ref<Platform::CanvasGroup> m_containerFadeCanvasGroup;
  Platform::Ref<MoveAndFadeRectTransform> m_playerContainerMoveAndFade;
  Platform::Ref<Platform::Text> m_playerNameText, m_playerRankText;
  Platform::Ref<MoveAndFadeRectTransform> m_levelProgressionContainerMoveAndFade;
  Platform::Ref<LevelProgressionContainer> m_levelProgressionContainer;
  std::vector<Platform::Ref<Platform::Image>> m_keyImgArray;
  Platform::Ref<MoveAndFadeRectTransform> m_upgraderMoveAndFade;
  bool m_useSlideAreaToStart = false;
  Platform::Ref<PushButton> m_startBtn, m_shopBtn, m_settingsBtn;

  void OnUpgradeClicked(UpgradeType type, bool isRV);
  void ApplyUpgrade();
  void UpgradeClaimRV(RewardedVideoEvent e);
  void OnClickStartBtn();
  // The level started: the game panel takes over from the menu (once).
  void OnLevelStarted();
  void OnClickShopBtn();
  void OnClickSettingsBtn();
  void LaunchOneTimeOffer();
  void UpdateMainMenuBtns();
  void UpdateCurrentKeys();
  void UpdatePlayerInfos();
  void UpdateNotifications();
  bool OnBackAction() override { return false; }
  bool upgradesShown() const;
  bool videoPending() const { return m_videoPending; }

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void ResetToHiddenValue() override;
  Platform::Routine ShowPanelCR(float delay, bool instant) override;
  Platform::Routine HidePanelCR(float delay, bool instant) override;
  void OnShowFinished() override;

 private:
  bool UpgradesAllowed() const;
  void SetBlocksVisible(bool visible, bool instant);
  void FadeModal(float alpha, float time);

  UpgradeType m_upgradeTypeClicked = UpgradeType::Weapon;
  bool m_upgradeByVideo = false;
  bool m_videoPending = false;
  Platform::Color m_modalColor;
  Platform::Tween m_fadeContainerTween, m_modalTween;
  Platform::ScopedSubscription m_upgradeClicked, m_slideStart, m_levelStart;
  Platform::ClickSubscription m_startClick, m_shopClick, m_settingsClick;
};

}  // namespace Nubra
