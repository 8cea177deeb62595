#pragma once
// The one button of every screen. Over the clickable button it adds the studio's
// feedback and rules: press/release bounce, click sound, selection haptic, click
// particles, one "button_clicked" analytics event per click, repeated clicks while held,
// idle bounce and shine loops while clickable (built once per activation, killed when it
// stops being clickable), a veil or grey-scale while not clickable, a badge, the unlock
// animation, a show/hide fade, and the ad button clickable only while a rewarded video is
// available.
#include <functional>
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Routine.h"
#include "platform/runtime/SceneObject.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Platform {
class ParticleSystem;
}

namespace Nubra {

class NubraCanvasGroup;

class PushButton : public Platform::Button {
 public:
  PushButton() : Button(Platform::Steps::Frame) {}

  std::function<void(bool)> onInteractableChangeAction;
  std::function<void()> onUnlockAnimationFinishedAction;
  Platform::Ref<Platform::RectTransform> m_animationTransform;
  Platform::Ref<Platform::CanvasGroup> m_fadeGroup;
  bool m_blackVeilUseNubraCanvas = false;
  Platform::Ref<Platform::SceneObject> m_blackVeilGameObject;
  Platform::Ref<NubraCanvasGroup> m_blackVeilCanvas;
  Platform::Ref<Platform::SceneObject> m_selectedGameObject;
  bool m_playPSOnClick = true;
  Platform::Ref<Platform::ParticleSystem> m_clickParticles;
  std::vector<Platform::Ref<Platform::Text>> m_texts;
  std::vector<Platform::Ref<Platform::Text>> m_tmps;
  std::vector<Platform::Ref<Platform::Image>> m_icons;
  bool m_useNotification = false;
  Platform::Ref<Platform::SceneObject> m_notificationParent;
  Platform::Ref<Platform::Text> m_notificationText;
  bool m_isUnlockable = false;
  Platform::Ref<Platform::SceneObject> m_unlockFXGO;
  Platform::Ref<Platform::ParticleSystem> m_unlockPS;
  bool m_isShining = false;
  Platform::Ref<Platform::Image> m_shineImage;
  float m_shineStartDelay = 0.5f, m_shinePauseDuration = 2.0f, m_shineDuration = 2.0f;
  bool m_isBouncing = false;
  float m_bounceStartDelay = 0.5f, m_bouncePauseDuration = 2.0f, m_bounceDuration = 0.4f;
  bool m_bounceOnClick = true;
  bool m_repeatOnHold = false;
  float m_holdFrequency = 0.1f, m_holdDelay = 0.5f;
  bool m_adButton = false;
  Platform::Ref<Platform::Text> m_reviewModeText;

  // --- Properties.
  bool isInteractable() const { return m_isInteractable; }
  void SetIsInteractable(bool v);
  bool AdButton() const { return m_adButton; }
  void SetAdButton(bool v);
  // Clickable now: interactable and (not an ad button or a video available).
  bool clickable() const { return m_isInteractable && (!m_adButton || m_isAdAvailable); }
  bool isAdAvailable() const { return m_isAdAvailable; }
  bool isHolding() const { return m_isHolding; }
  std::string Text() const;
  void SetText(const std::string& text);
  Platform::Color textColor() const;
  void SetTextColor(Platform::Color c);
  std::string icon() const;
  void SetIcon(const std::string& sprite);
  Platform::Color iconColor() const;
  void SetIconColor(Platform::Color c);
  Platform::ParticleSystem* ParticleSystem() const { return m_clickParticles.get(); }
  Platform::RectTransform* rectTransform() const { return GetComponent<Platform::RectTransform>(); }
  // Idle loops that are built and running now (tests, snapshots).
  bool bounceLoopRunning() const { return m_bounceSequence.IsActive(); }
  bool shineLoopRunning() const { return m_shineSequence.IsActive(); }
  bool veilShown() const;

  // --- Operations.
  void Hide(float fadeTime);
  void Show(float fadeTime);
  void Fade(float alpha, float time);
  void StartBouncing();
  void StopBouncing();
  void StartShining();
  void StopShining();
  void ShowNotification(const std::string& text);
  void HideNotification();
  void SetSelected(bool selected);
  void LaunchUnlockAnimation();
  void ResetOnClick() { onClick.Clear(); }
  void InvokeOnClick() { onClick.Invoke(); }
  void UpdateInteractableState(bool force);
  void UpdateIsAdAvailable();
  // A click as the player makes it (feedback, sound, analytics, subscribers).
  void OnClick();

  void OnCreate() override;
  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnFrame() override;
  void OnApplicationPause(bool paused) override;
  void OnPointerDown(const Platform::PointerEventData& e) override;
  void OnPointerUp(const Platform::PointerEventData& e) override;

 protected:
  void Clicked() override { OnClick(); }

 private:
  void OnInteractableChange(bool clickable);
  void OnRewardedVideoAvailabilityChange(bool available);
  void ActivateBouncing();
  void ActivateShining();
  void EndHold() { m_isHolding = false; }
  Platform::Transform* AnimationTransform() const;
  Platform::Routine UnlockAnimation();

  Platform::Ref<Platform::CanvasGroup> m_canvasGroup;
  Platform::Tween m_shineSequence, m_shineStartDelaySequence, m_bounceSequence, m_bounceSequenceOnPointer,
      m_bounceSequenceOnClick, m_bounceStartDelaySequence, m_fadeTween;
  float m_holdTimer = 0, m_holdFrequencyTimer = 0;
  bool m_isHolding = false;
  bool m_isClicked = false;
  bool m_isInteractable = true;
  bool m_isAdAvailable = false;
  bool m_engineInteractableKnown = false;
  Platform::ScopedSubscription m_availability;
};

}  // namespace Nubra
