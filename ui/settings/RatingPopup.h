#pragma once
// The rating prompt in the game's own look: "do you like the game?", then "rate us" with
// bouncing stars. It is the rating-prompt package's alert adapter: the package shows and
// dismisses it, and its buttons answer the package.
#include <functional>
#include <string>
#include <vector>

#include "platform/rating/RatePrompt.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/SceneObject.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "ui/framework/AUIPopup.h"

namespace Platform {
class ParticleSystem;
}

namespace Nubra {

class PushButton;
struct RateBoxSettings;

class RatingPopup : public AUIPopup, public Platform::IRateAlertAdapter {
 public:
  RatingPopup() : AUIPopup(Platform::Steps::Frame) {}

  Platform::Ref<Platform::SceneObject> m_likeLayout;
  Platform::Ref<PushButton> m_yesLikeButton, m_noLikeButton;
  Platform::Ref<Platform::ParticleSystem> m_likeParticles;
  Platform::Ref<Platform::SceneObject> m_rateLayout;
  Platform::Ref<PushButton> m_yesRateButton, m_noRateButton;
  Platform::Ref<Platform::SceneObject> m_topLayout;
  std::string m_storeUrl = "market://details?id=com.nubra.game";

  void OnCreate() override;
  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnFrame() override;

  void OpenRatePanel();
  void YesRateButtonPressed();
  // The back key: "no" on the first question, "later" on the second.
  void OnBack();
  bool likeShown() const { return m_likeLayout && m_likeLayout->activeSelf(); }
  bool rateShown() const { return m_rateLayout && m_rateLayout->activeSelf(); }
  bool starsAnimating() const { return m_seq.IsActive(); }
  size_t starCount() const { return m_stars.size(); }

  // --- The package's alert adapter.
  void SetOnDismiss(std::function<void()> onDismiss) override { m_onDismiss = std::move(onDismiss); }
  void Show() override;
  void Dismiss() override;
  void InvokeNegativeButton() override;
  void InvokeNeutralButton() override;
  void HandleEvent(const std::string&) override {}

  // The package's settings from the configuration: minimum custom-event count =
  // delayFirstShow, postpone cool-down (hours) = minEventCount, delay after install
  // (hours) = delayFirstShow / 60, delay after launch (hours) = delayAfterLaunch / 60.
  static Platform::RatePromptSettings SettingsFrom(const RateBoxSettings& ratebox);

 private:
  void CollectStars();
  Platform::ClickSubscription m_yesLike, m_noLike, m_yesRate, m_noRate;
  std::vector<Platform::Ref<Platform::SceneObject>> m_stars;
  Platform::Tween m_seq;
  std::function<void()> m_onDismiss;
};

}  // namespace Nubra
