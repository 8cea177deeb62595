#pragma once
// One upgrade card of the main menu (weapon, armour, money earning): the current value
// with its prefix and suffix markup, the price button (soft currency) or, when the player
// cannot afford it and ads are on, the free upgrade by rewarded video; maxed cards show
// so. Affordable cards pulse; the three cards breathe out of step.
#include <cstdint>
#include <string>

#include "app/core/Enums.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Handle.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Nubra {

class PushButton;
struct UpgraderConfig;

class UpgradeContainer : public Platform::Component {
 public:
  static inline Platform::Event<UpgradeType, bool> onUpgradeCLickedAction;  // type, by video

  // Designer-set.
  UpgradeType m_upgradeType = UpgradeType::Weapon;
  Platform::Ref<Platform::Text> m_upgradeValueTMP;
  Platform::Ref<Platform::RectTransform> m_cardParent;
  Platform::Ref<PushButton> m_classicBtn;
  Platform::Ref<Platform::SceneObject> m_classicBtnGFX;
  Platform::Ref<PushButton> m_rvBtn;
  Platform::Ref<Platform::SceneObject> m_rvBtnGFX;
  Platform::Ref<Platform::SceneObject> m_maxReachedGO;
  Platform::Ref<Platform::SceneObject> m_notEnoughGO;
  Platform::Ref<Platform::Text> m_notEnoughPriceTxt;
  bool m_enableBounceLoop = true;

  // The value label: prefix, value (compact notation when configured), suffix; a prefix or
  // suffix with a size is wrapped in "<size=N>...</size>".
  static std::string ApplyPrefixAndSuffixToString(float value, const UpgraderConfig& config);
  std::string ApplyPrefixAndSuffixToString(float value) const;
  void UpdateBtnStatus();
  void PlayBounceLoop();
  void StartBouncing();
  void OnUpgradeApplied(UpgradeType type);
  uint64_t currentPrice() const { return m_currentPrice; }
  float loopDelay() const { return m_loopDelay; }
  bool breathing() const { return m_slowBounceTween.IsActive(); }

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  Platform::Tween m_slowBounceTween, m_clickBounceTween, m_bounce;
  uint64_t m_currentPrice = 0;
  float m_loopDelay = 0;
  Platform::ScopedSubscription m_applied;
  Platform::ClickSubscription m_classicClick, m_rvClick;
};

// The first-upgrade hint over the main menu: shown while the player can afford the first
// upgrade and has never bought one; any upgrade click hides it.
class TutoUpgrade : public Platform::Component {
 public:
  Platform::Ref<Platform::SceneObject> m_alpha, m_tapTuto, m_tapToStart;
  void SetActive(bool v);
  void OnStart() override;
  void OnEnable() override;

 private:
  Platform::ScopedSubscription m_clicked;
};

}  // namespace Nubra
