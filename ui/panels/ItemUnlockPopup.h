/*
 * Declares the popup's scene references, its click and video handlers, and the state that links
 * them. After Init, a claim runs from a click handler to GetRewards, by way of ItemUnlockPClaimRV
 * when a video is asked for. Some scene objects hold state as well as showing it: the money
 * container's flag answers offersMoney() and the tick's answers AutoEquip().
 */
#pragma once
// Hands out one unlockable item (or, when none is given, a money gift) outside the shop:
// a plain claim or a claim by rewarded video, with an optional auto-equip tick and, for
// video claims, a decline button that appears after a delay. One object serves every
// opening; each Init sets its switches afresh.
#include <array>
#include <string>

#include "app/core/Enums.h"
#include "platform/math/Color.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Routine.h"
#include "platform/tween/Curve.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "sdk/facade/AdTypes.h"
#include "ui/framework/AUIPopup.h"

namespace Platform {
class ParticleSystem;
}

namespace Nubra {

class CurrencyCounter;
class MainSceneUIManager;
class PushButton;
struct UnlockableContent;
using RewardedVideoEvent = Mireo::VidavIzudid::AdsManagement::RewardedVideoEvent;

class ItemUnlockPopup : public AUIPopup {
 public:
  // Designer-set.
  Platform::Ref<Platform::Image> m_modalImg;
  Platform::Ref<Platform::RectTransform> m_mainContainerRectTfm;
  // Left empty, the opening scale uses a built-in ease instead.
  Platform::Curve m_showCurve;
  Platform::Ref<Platform::ParticleSystem> m_openPS;
  Platform::Ref<Platform::SceneObject> m_classicTitleGO, m_oneTimeOfferTitleGO;
  Platform::Ref<Platform::Image> m_icon;
  // Its active flag decides whether GetRewards pays money, so leave it as Init set it until the
  // claim is done.
  Platform::Ref<Platform::SceneObject> m_softCurrencyContainer;
  Platform::Ref<CurrencyCounter> m_softCounter;
  Platform::Ref<Platform::ParticleSystem> m_claimPS;
  Platform::Ref<PushButton> m_autoEquipBtn;
  Platform::Ref<Platform::SceneObject> m_tickAutoEquipGO;
  Platform::Ref<PushButton> m_claimRVBtn;
  Platform::Ref<PushButton> m_simpleClaimBtn;
  Platform::Ref<PushButton> m_loseItBtn;
  Platform::Ref<Platform::SceneObject> m_AutoEquipContainer, m_loseItContainer;
  // Both are black, so the fade between them moves only the alpha, from 0 to 0.7 and back.
  Platform::Color m_modalColor{0, 0, 0, 0.7f}, m_modalClearColor{0, 0, 0, 0};

  // "ItemUnlockPopup_" + the claim type's name + the suffix.
  static std::string ButtonName(ClaimType type, const char* suffix);
  static const char* ClaimTypeName(int value);

  // A null content means the money gift. Call this once the popup is active, since the decline
  // button's countdown starts only then.
  void Init(ClaimType popupType, const UnlockableContent* content, MainSceneUIManager* uiManager, bool isOneTimeOffer,
            bool isRVClaim, bool showAutoEquip, bool forceAutoEquip);
  virtual void GetRewards();
  virtual void OnClickLoseBtn();
  void OnClickEquipBtn();
  void OnClickClaimBtn();
  void OnClickSimpleClaim();
  void ItemUnlockPClaimRV(RewardedVideoEvent e);
  // Reads the tick itself. Where there is an equip button, Init sets the tick from forceAutoEquip
  // even if showAutoEquip is false, so an item can be equipped without the player being offered
  // the choice.
  bool AutoEquip() const { return m_tickAutoEquipGO && m_tickAutoEquipGO->activeSelf(); }
  bool offersMoney() const { return m_softCurrencyContainer && m_softCurrencyContainer->activeSelf(); }
  bool videoPending() const { return m_videoPending; }

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void ResetToHiddenValue() override;
  Platform::Routine ShowPopupCR(float delay, bool instant) override;
  Platform::Routine HidePopupCR(float delay, bool instant) override;

 private:
  Platform::Routine DeclineDelay();

  ClaimType m_claimType = ClaimType::Shop;
  int m_unlockableContentId = -1;
  UnlockableContentType m_unlockItemType = UnlockableContentType::CAR;
  // Set only when a video request was accepted; while it is true the claim and decline handlers
  // return at once.
  bool m_videoPending = false;
  MainSceneUIManager* m_uiManager = nullptr;
  // One name per claim type, indexed by its numeric value.
  std::array<std::string, 7> m_claimBtnNames, m_claimRVBtnNames, m_loseItBtnNames, m_autoEquipBtnNames;
  Platform::Tween m_itemScaleTween, m_modalTween, m_containerTween;
  Platform::RoutineHandle m_declineDelay;
  Platform::ClickSubscription m_equipClick, m_claimRVClick, m_simpleClick, m_loseClick;
};

}  // namespace Nubra
